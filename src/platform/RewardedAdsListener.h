#pragma once
// Receiver of the rewarded-advert reports that the Java rewarded-advert library sends through
// its native callbacks. The rewarded-advert bridge installs itself here; with none installed the
// reports are dropped (nothing is waiting for them).

class RewardedAdsListener {
  public:
    virtual ~RewardedAdsListener() = default;
    /// A rewarded video finished loading.
    virtual void onRewardedAdLoaded() = 0;
    /// The player watched the video to the end (reward earned).
    virtual void onRewardedAdViewed() = 0;
    /// The player tapped the advert.
    virtual void onRewardedAdClicked() = 0;
    /// The video was closed before its end (no reward).
    virtual void onRewardedAdCanceled() = 0;

    /// Installs the receiver (not owned; null removes it).
    static void setCurrent(RewardedAdsListener* listener);
    /// The installed receiver, or null.
    static RewardedAdsListener* current();
};
