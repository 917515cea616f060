#include "ui/HomeSceneClass.h"

HomeSceneClass* HomeSceneClass::create() {
    auto* s = new HomeSceneClass();
    s->autorelease();
    return s;
}
