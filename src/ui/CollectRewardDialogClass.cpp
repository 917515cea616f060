/*
 * Creates the payout dialog, fills in its type and count, and autoreleases it.
 */
#include "ui/CollectRewardDialogClass.h"

CollectRewardDialogClass* CollectRewardDialogClass::create(int type, int count) {
    auto* d = new CollectRewardDialogClass();
    d->setRewardType(type);
    d->setRewardCount(count);
    d->autorelease();
    return d;
}
