#pragma once
// The native banner of the Java banner libraries. Missing methods do nothing / give 0.
#include <functional>

class NativeAdsDelegate {
  public:
    /// The one instance, created on first use and never freed.
    static NativeAdsDelegate* getInstance();

    /// Gravity flags of the banner view as the Java side defines them.
    void setVerticalGravity(int gravity);
    void showNativeBanner(bool flag);
    void hideNativeBanner();
    /// Height of the native banner in pixels; 0 when the method is missing.
    float getBannerHeight();

    /// Kept until the Java side reports the banner measured, then run once and cleared.
    void setHeightMeasuredCallback(std::function<void()> callback) { heightMeasured_ = std::move(callback); }
    /// The Java side measured the banner: runs the callback if set, then clears it.
    void onBannerHeightMeasured();

  private:
    NativeAdsDelegate() = default;
    std::function<void()> heightMeasured_;
};
