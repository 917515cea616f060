#pragma once
// Shows an interstitial behind a touch-blocking "dialog_banLayer" on the running scene and calls
// the caller back when it is over (or at once, 0.1 s later, when none is ready or it is skipped).
// The blocker reports after 5 s at the latest, so a close report that never comes cannot leave
// the screen blocked. Main thread only.
#include <functional>

#include "core/Ref.h"

class FullAdsHandler : public eng::Ref {
  public:
    using Callback = std::function<void()>;

    /// The one handler (created on first use, never freed).
    static FullAdsHandler* getInstance();

    const Callback& getFullCancelCallback() const { return FullCancelCallback; }
    void setFullCancelCallback(Callback fn) { FullCancelCallback = std::move(fn); }
    const Callback& getOnPopSceneCallback() const { return OnPopSceneCallback; }
    void setOnPopSceneCallback(Callback fn) { OnPopSceneCallback = std::move(fn); }

    /// Puts up the blocker and shows the ready interstitial; callback runs when it has closed.
    /// Without a ready interstitial, or with skip true, callback runs 0.1 s later.
    void showFull(Callback callback, bool skip);
    /// Shows the interstitial the platform reports ready; its close ends the step.
    void showAvailableFull();
    /// Ends the step: removes "dialog_banLayer" and runs the kept callback once.
    void afterCallAdsCanceld();
    /// Puts up the blocker and, 0.1 s later, removes it and runs callback.
    void onPopScene(Callback callback);
    /// Cancels a step without running its callback: clears both callbacks, stops both timers and
    /// the platform's interstitial-closed callback.
    void cleanFullCallbacks();

  private:
    FullAdsHandler() = default;
    void putUpBlocker();

    Callback FullCancelCallback;
    Callback OnPopSceneCallback;
};
