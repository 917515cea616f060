/*
 * Hands out records already autoreleased, so a caller keeping one must retain it.
 */
#include "state/GetStartAtcData.h"

GetStartAtcData* GetStartAtcData::create() {
    auto* record = new GetStartAtcData();
    record->autorelease();
    return record;
}
