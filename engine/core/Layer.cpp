/*
 * Builds layers that read the Director's visible size once, in the constructor.
 */
#include "core/Layer.h"

#include "core/Director.h"

namespace eng {

Layer::Layer() { setContentSize(Director::getInstance()->getVisibleSize()); }

Layer* Layer::create() {
    auto* l = new Layer();
    l->autorelease();
    return l;
}

}  // namespace eng
