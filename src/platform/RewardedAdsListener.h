#pragma once
// Receiver of the rewarded-advert reports that the Java rewarded-advert library sends through
// its native callbacks. The rewarded-advert bridge installs itself here; with none installed the
// reports are dropped (nothing is waiting for them).

class RewardedAdsListener {
public:
    virtual ~RewardedAdsListener() = default;
    virtual void onRewardedAdLoaded() = 0;
    virtual void onRewardedAdViewed() = 0;
    virtual void onRewardedAdClicked() = 0;
    virtual void onRewardedAdCanceled() = 0;

    /// Installs the receiver (not owned; null removes it).
    static void setCurrent(RewardedAdsListener* listener);
    /// The installed receiver, or null.
    static RewardedAdsListener* current();
};
