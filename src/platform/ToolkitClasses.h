#pragma once
// Class paths of the device's Java toolkit (fixed by the Java side; used by both the JNI calls
// and the desktop toolkit that answers for them).

namespace platform {

inline constexpr const char* kFunctionLibraryClass = "cn/quorvel/toolkits/FunctionLibrary";
inline constexpr const char* kAnalyticsLibraryClass = "cn/quorvel/toolkits/FirebaseAnalyticsLibrary";
inline constexpr const char* kRemoteConfigLibraryClass = "cn/quorvel/toolkits/RemoteConfigLibrary";
inline constexpr const char* kDeviceLibraryClass = "cn/quorvel/toolkits/DeviceLibrary";
inline constexpr const char* kRewardedAdsLibraryClass = "cn/quorvel/toolkits/RewardedAdsLibrary";
inline constexpr const char* kBannerLibraryClass = "cn/quorvel/toolkits/AdmobBannerLibrary";
inline constexpr const char* kNativeAdsLibraryClass = "cn/quorvel/toolkits/AdmobNativeUtils";
/// The engine's own Java helper (touch bookkeeping of the host activity).
inline constexpr const char* kEngineHelperClass = "cn/quorvel/engine/EngineHelper";

}  // namespace platform
