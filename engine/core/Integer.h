#pragma once
// A boxed int for callbacks that carry one value as a Ref.
#include "core/Ref.h"

namespace eng {

class Integer : public Ref {
  public:
    /// A new autoreleased box holding v.
    static Integer* create(int v);
    int getValue() const { return value_; }

  private:
    explicit Integer(int v) : value_(v) {}
    int value_;
};

}  // namespace eng
