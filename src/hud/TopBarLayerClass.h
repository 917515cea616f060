#pragma once
// The bar at the top of the play and home screens: the player's total stars and coins, and the
// coin button that opens the free-coins offer. Every bar refreshes its labels on "gold_up" and
// "star_up"; a non-template bar registers with TopBarManagerClass when it enters the stage so
// that coin flights can aim at its gold icon.
#include "core/Node.h"
#include "core/Types.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class MySprite;

class TopBarLayerClass : public eng::Node, public tukCanvasLayout {
  public:
    /// Bar height in points (its width is the window's).
    static constexpr float kBarHeight = 56.0f;

    /// A new autoreleased bar with its view built; never null.
    static TopBarLayerClass* create();
    ~TopBarLayerClass() override;

    /// Stores the flag and shows (true) or hides (false) the bar with it; a hidden bar's coin
    /// button ignores taps.
    void setShowRewardCoins_fuc(bool show);
    bool getShowRewardCoins() const { return showRewardCoins_; }
    /// Coin label = "%d" of the player's coins.
    void updateView_fuc();
    /// "gold_up": coin label = the player's coins.
    void onGoldUpdated_fuc();
    /// "star_up": star label = the player's total stars.
    void updateStarCount();
    /// Node visibility plus enabling (shown) or disabling (hidden) the coin button.
    void setVisible(bool visible) override;

    /// The container holding every bar item (anchor middle-left; owned by the bar).
    eng::Node* getgoldBg_n() const { return container_; }
    void setgoldBg_n(eng::Node* n) { container_ = n; }
    /// The gold icon (target of coin flights) or null; owned by the bar.
    eng::Sprite* getGoldIcon() const { return goldIcon_; }
    void setGoldIcon(eng::Sprite* s) { goldIcon_ = s; }
    eng::Sprite* getStarIcon() const { return starIcon_; }
    void setStarIcon(eng::Sprite* s) { starIcon_ = s; }
    /// Position of the star icon in the container, points.
    eng::Vec2 getStarIconPos() const;
    /// The coin and star labels and the coin button (owned by the bar; null before the view).
    eng::Label* getGoldLabel() const { return goldLabel_; }
    eng::Label* getStarLabel() const { return starLabel_; }
    MySprite* getCoinButton() const { return coinButton_; }
    bool getIsOnEntered() const { return entered_; }
    void setIsOnEntered(bool e) { entered_ = e; }
    /// A template bar never registers with the manager.
    bool getIsTemplateTopbar() const { return template_; }
    void setIsTemplateTopbar(bool t) { template_ = t; }

    /// Coin button tap: opens the free-coins offer ("coins", z 110) on the running scene unless
    /// the bar is hidden or the offer is already open.
    void onCoinButton_fuc();

    void onEnter() override;
    void onExit() override;

  protected:
    TopBarLayerClass() = default;
    void initView_fuc();
    /// The bar spans the canvas width, its counters a fixed share in from the left edge.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    eng::Node* container_ = nullptr;
    eng::Sprite* starIcon_ = nullptr;
    eng::Label* starLabel_ = nullptr;
    eng::Sprite* starBackdrop_ = nullptr;
    eng::Sprite* goldIcon_ = nullptr;
    eng::Label* goldLabel_ = nullptr;
    MySprite* coinButton_ = nullptr;
    eng::Sprite* plus_ = nullptr;
    bool showRewardCoins_ = true;
    bool entered_ = false;
    bool template_ = false;
};
