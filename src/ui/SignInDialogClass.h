#pragma once
// The seven-day sign-in dialog of the home scene. It shows the coin schedule of the cycle
// (50, 100, 150, 200, 300, 600, 1200 for days 1 to 7): the days already collected checked,
// today's tile highlighted (with a turning glow and sparkles while its reward waits) and day 7 as
// a wide tile. While today's reward waits it offers "collect" and "watch a video for twice as
// much"; once it is collected it offers only a close button. Where the player stands in the
// cycle and whether today's reward waits are the game state's (getCurSignInDay_fuc,
// getSignInState_fuc).
//
// Built when it enters the stage, laid out in window coordinates (add it at (0, 0)); blocks the
// screen below with the modal mask "mBgLayer"; unschedules everything when it leaves the stage,
// which also ends a pending video check. Main thread only.
#include <functional>

#include "core/Node.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Event;
class Sprite;
class Touch;
}  // namespace eng
class MySprite;

class SignInDialogClass : public eng::Node, public tukCanvasLayout {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// Coins of day index 0 to 6 of the cycle.
    static constexpr int kSchedule[7] = {50, 100, 150, 200, 300, 600, 1200};

    /// A new autoreleased dialog; never null.
    static SignInDialogClass* create();

    /// Run (with nullptr) when the dialog closes, before the new-star callback.
    void setFinishCallback(Callback fn) { finish_ = std::move(fn); }
    const Callback& getFinishCallback() const { return finish_; }
    /// Run (with nullptr) after the finish callback; an empty function keeps the one set before.
    void setNewStarAtcCallback(Callback fn) {
        if (fn) newStar_ = std::move(fn);
    }

    /// Coins of today's reward (doubled once the video was watched).
    int getDayReward() const { return dayReward_; }
    /// True from the moment the reward is being collected: both buttons are inert.
    bool isCollecting() const { return collecting_; }
    /// Whether today's reward was waiting when the dialog was built.
    bool isRewardWaiting() const { return rewardWaiting_; }

    /// Builds the view on the first entry.
    void onEnter() override;
    /// Unschedules every pending call (the video check, the payment, the closing).
    void onExit() override;

    /// Collects today's reward (doubled: twice the coins): check mark and flash on today's tile,
    /// the payment after 0.3 s on day 7 and 0.5 s on the others. Nothing when already collecting or
    /// when the panel or today's tile is missing.
    void addBtnCallBack_fuc(bool doubled);
    /// The payment: the coins to the store, the payout animation from today's tile, today marked
    /// collected and the cycle moved on; the dialog closes 1 s after the animation's delay
    /// (1 s when flag is true, else 0).
    void addGold_fuc(bool flag);

  protected:
    SignInDialogClass() = default;

    /// The backdrop over the canvas, the panel at its place above the middle (its state kept).
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    void initView_fuc();
    void addDayTile(eng::Node* panel, int index, int today);
    void addButtons(eng::Node* panel);
    eng::Sprite* makeButton(eng::Node* panel, const char* picture, const char* name, const eng::Vec2& pos,
                            void (SignInDialogClass::*action)());
    void onCollectTapped();
    void onVideoTapped();
    void checkVideo(float dt);
    void close();
    eng::Node* todayTile() const;

    Callback finish_;
    int dayReward_ = 0;
    bool collecting_ = false;
    bool rewardWaiting_ = false;
    Callback newStar_;
    int today_ = 0;
    bool built_ = false;
    eng::Size canvas_;  // the canvas the panel stands on
    bool closed_ = false;
};
