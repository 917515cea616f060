#pragma once
// The exit question of the home scene's Back key. Placeholder shape: the full dialog replaces it.
#include "core/Node.h"

class ExitDialogClass : public eng::Node {
  public:
    /// A new autoreleased dialog; never null.
    static ExitDialogClass* create();

  protected:
    ExitDialogClass() = default;
};
