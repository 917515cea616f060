/*
 * Hands out one manager, created on first use and kept for the whole run.
 */
#include "gameplay/TopBarManagerClass.h"

#include "gameplay/TopBarLayerClass.h"

TopBarManagerClass* TopBarManagerClass::getInstance() {
    static TopBarManagerClass* instance = new TopBarManagerClass();
    return instance;
}

eng::Vec2 TopBarManagerClass::getGoldIconGlobalPos_fuc() const { return eng::Vec2(); }
