#pragma once
// The seven-day sign-in dialog. Placeholder shape: the full dialog replaces it.
#include "core/Node.h"

class SignInDialogClass : public eng::Node {
  public:
    /// A new autoreleased dialog; never null.
    static SignInDialogClass* create();

  protected:
    SignInDialogClass() = default;
};
