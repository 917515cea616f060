#pragma once
// Bridge to the Java toolkit's rewarded-advert library: requests, load checks and shows rewarded
// videos, and runs the matching callback when the library reports a video loaded, viewed,
// clicked or canceled. It installs itself as the RewardedAdsListener on creation. Main thread.
#include <functional>
#include <string>

#include "core/Ref.h"
#include "platform/RewardedAdsListener.h"

class CAdsDelegateClass : public eng::Ref, public RewardedAdsListener {
  public:
    using Callback = std::function<void()>;

    /// The one bridge (function-local static, lives until process exit).
    static CAdsDelegateClass* getInstance();
    ~CAdsDelegateClass() override;

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// True while a rewarded video requested by a screen is on (set by showReardedAd).
    virtual bool getIsCurrentSceneActive() const { return IsCurrentSceneActive; }
    virtual void setIsCurrentSceneActive(bool v) { IsCurrentSceneActive = v; }
    virtual bool getIsCurrentDialogActive() const { return IsCurrentDialogActive; }
    virtual void setIsCurrentDialogActive(bool v) { IsCurrentDialogActive = v; }

    /// Java "requestAds" ()V / "startLoadAds" ()V (nothing when missing).
    void requestAds();
    void startLoadAds();
    /// Java "isRewardedAdLoaded" (I)Z for the advert kind; false when missing.
    bool isRewardedAdLoaded(int kind);
    /// Sets IsCurrentSceneActive, then Java "showReardedAd" (I)V.
    void showReardedAd(int kind);

    /// Callbacks run by the reports below (empty clears). A callback may clear or replace itself.
    void setLoadedCallback(Callback fn) { loadedCallback_ = std::move(fn); }
    void setViewedCallback(Callback fn) { viewedCallback_ = std::move(fn); }
    void setClickedCallback(Callback fn) { clickedCallback_ = std::move(fn); }
    void setCanceledCallback(Callback fn) { canceledCallback_ = std::move(fn); }
    bool hasLoadedCallback() const { return static_cast<bool>(loadedCallback_); }

    // Reports of the Java side (RewardedAdsListener): each runs its callback when set.
    void onRewardedAdLoaded() override;
    void onRewardedAdViewed() override;
    void onRewardedAdClicked() override;
    void onRewardedAdCanceled() override;
    /// Clears the viewed, clicked, canceled and loaded callbacks.
    void cleanRewardedCallbacks();

  private:
    CAdsDelegateClass();
    static void runCallback(const Callback& slot);

    Callback loadedCallback_;
    Callback viewedCallback_;
    Callback clickedCallback_;
    Callback canceledCallback_;
    std::string classPath_;
    bool loaded_ = true;  // kept for the slot layout; nothing reads it
    bool IsCurrentSceneActive = false;
    bool IsCurrentDialogActive = false;
};
