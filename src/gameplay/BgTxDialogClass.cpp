/*
 * Makes a bare node that the autorelease pool will release.
 */
#include "gameplay/BgTxDialogClass.h"

BgTxDialogClass* BgTxDialogClass::create() {
    auto* n = new BgTxDialogClass();
    n->autorelease();
    return n;
}
