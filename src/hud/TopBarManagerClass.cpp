/*
 * Keeps one manager for the whole process, made on first use, and locates the registered bar's
 * gold icon.
 */
#include "hud/TopBarManagerClass.h"

#include "hud/TopBarLayerClass.h"
#include "render/Sprite.h"

TopBarManagerClass* TopBarManagerClass::getInstance() {
    static TopBarManagerClass* instance = new TopBarManagerClass();
    return instance;
}

eng::Vec2 TopBarManagerClass::getGoldIconGlobalPos_fuc() const {
    if (bar_ == nullptr) return eng::Vec2();
    eng::Sprite* icon = bar_->getGoldIcon();
    if (icon == nullptr) return eng::Vec2();
    // A 60 x 60 icon gives the local point (30, 30), its centre.
    const eng::Size s = icon->getContentSize();
    return icon->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}
