#include "ui/LanguageSetSceneClass.h"

LanguageSetSceneClass* LanguageSetSceneClass::create() {
    auto* l = new LanguageSetSceneClass();
    l->autorelease();
    return l;
}
