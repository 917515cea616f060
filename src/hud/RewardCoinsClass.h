#pragma once
// The advert coin reward: a small panel offering 200 coins for watching a rewarded video
// (placement "Coins"). A release outside the panel closes it once it has popped in and while no
// coins are flying; a rewarded video pays through CollectRewardDialogClass and the panel closes
// itself when the coins land. Banner adverts are on while it is on the stage.
#include "core/Node.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng
class MySprite;

class RewardCoinsClass : public eng::Node, public tukCanvasLayout {
  public:
    /// Coins a rewarded video pays.
    static constexpr int kVideoCoins = 200;

    /// A new autoreleased offer (built when it enters the stage); never null.
    static RewardCoinsClass* create();

    /// The panel and the get button once built (owned by the dialog), else null.
    eng::Sprite* getPanel() const { return panel_; }
    MySprite* getGetButton() const { return getButton_; }
    /// True once the panel has popped in.
    bool isReady() const { return ready_; }
    /// True from a rewarded video until the dialog closes.
    bool isCollecting() const { return collecting_; }

    /// Get button: "Player_Click_AD_Award_Dailog_GetBtn", then a "Coins" video when the video
    /// overlay can go up (the outcome is polled every 0.5 s).
    void onGetButton_fuc();
    /// One poll of the video outcome: 4 stops polling (the panel stays), 3 pays 200 coins.
    void checkVideo_fuc(float dt);

    void onEnter() override;
    void onExit() override;

  protected:
    RewardCoinsClass() = default;

    /// The panel at its place on the canvas, a little above the middle.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    void initView_fuc();
    void onTouchEnded(eng::Touch* touch);
    void close();

    eng::Sprite* panel_ = nullptr;
    eng::Size canvas_;  // the canvas the panel stands on
    MySprite* getButton_ = nullptr;
    bool ready_ = false;
    bool collecting_ = false;
};
