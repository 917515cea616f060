/*
 * Makes a bare node, owned by the autorelease pool until it is added.
 */
#include "ui/RewardCoinsClass.h"

RewardCoinsClass* RewardCoinsClass::create() {
    auto* n = new RewardCoinsClass();
    n->autorelease();
    return n;
}
