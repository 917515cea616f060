/*
 * Builds autoreleased root nodes, sized at construction.
 */
#include "core/Scene.h"

#include "core/Director.h"

namespace eng {

Scene::Scene() {
    setContentSize(Director::getInstance()->getVisibleSize());
}

Scene* Scene::create() {
    auto* s = new Scene();
    // Unless retained, the scene dies at the next drain.
    s->autorelease();
    return s;
}

}  // namespace eng
