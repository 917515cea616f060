#pragma once
// A slow drift of texture pictures behind the play and home backgrounds. Placeholder shape.
#include "core/Node.h"

class BgTxDialogClass : public eng::Node {
  public:
    /// A new autoreleased drift layer; never null.
    static BgTxDialogClass* create();

  protected:
    BgTxDialogClass() = default;
};
