/*
 * Creates an autoreleased node whose coin flag drives nothing but its own visibility.
 */
#include "gameplay/TopBarLayerClass.h"

TopBarLayerClass* TopBarLayerClass::create() {
    auto* bar = new TopBarLayerClass();
    bar->autorelease();
    return bar;
}

void TopBarLayerClass::setShowRewardCoins_fuc(bool show) { setVisible(show); }

void TopBarLayerClass::updateView_fuc() {}
