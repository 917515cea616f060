#pragma once
// A boxed bool for callbacks that carry one value as a Ref.
#include "core/Ref.h"

namespace eng {

class Bool : public Ref {
  public:
    /// A new autoreleased box holding v.
    static Bool* create(bool v);
    bool getValue() const { return value_; }

  private:
    explicit Bool(bool v) : value_(v) {}
    bool value_;
};

}  // namespace eng
