/*
 * Boxes an int in a reference-counted object already handed to autorelease.
 */
#include "core/Integer.h"

namespace eng {

Integer* Integer::create(int v) {
    auto* i = new Integer(v);
    i->autorelease();
    return i;
}

}  // namespace eng
