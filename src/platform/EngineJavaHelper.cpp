/*
 * Passes a touch index to the host's Java helper as an explicit 32-bit int, matching the
 * signature's I.
 */
#include "platform/EngineJavaHelper.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

void EngineJavaHelper::setTouchIndex(int index) {
    platform::PlatformBridge::callOr(platform::kEngineHelperClass, "setTouchIndex", "(I)V", {int32_t{index}},
                                     {});
}
