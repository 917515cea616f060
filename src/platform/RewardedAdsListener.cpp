/*
 * Holds one unowned receiver pointer; a receiver must be unset before it is destroyed.
 */
#include "platform/RewardedAdsListener.h"

namespace {
RewardedAdsListener* g_listener = nullptr;
}  // namespace

void RewardedAdsListener::setCurrent(RewardedAdsListener* listener) { g_listener = listener; }
RewardedAdsListener* RewardedAdsListener::current() { return g_listener; }
