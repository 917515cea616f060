#include "ui/SettingLayerClass.h"

SettingLayerClass* SettingLayerClass::create() {
    auto* l = new SettingLayerClass();
    l->autorelease();
    return l;
}
