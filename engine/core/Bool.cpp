/*
 * Boxes a bool in an autoreleased Ref; retain it to keep it.
 */
#include "core/Bool.h"

namespace eng {

Bool* Bool::create(bool v) {
    auto* b = new Bool(v);
    b->autorelease();
    return b;
}

}  // namespace eng
