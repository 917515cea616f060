#include "core/Scene.h"

#include "core/Director.h"

namespace eng {

Scene::Scene() {
    // A scene made after the window changed shape is laid out on the window's new canvas.
    Director::getInstance()->adoptNextSceneDesignResolution();
    setContentSize(Director::getInstance()->getVisibleSize());
}

Scene* Scene::create() {
    auto* s = new Scene();
    s->autorelease();
    return s;
}

}  // namespace eng
