#pragma once
// The bar at the top of the play and home screens: total stars and coins, and the coin button
// that opens the free-coins offer. Placeholder shape: the full bar replaces it.
#include "core/Node.h"

namespace eng {
class Sprite;
}

class TopBarLayerClass : public eng::Node {
  public:
    /// A new autoreleased bar; never null.
    static TopBarLayerClass* create();
    /// Stores the flag and shows or hides the bar with it.
    void setShowRewardCoins_fuc(bool show);
    /// Coin label = the player's coins.
    void updateView_fuc();
    /// The gold icon (target of coin flights) or null.
    eng::Sprite* getGoldIcon() const { return goldIcon_; }
    bool getIsTemplateTopbar() const { return template_; }
    void setIsTemplateTopbar(bool t) { template_ = t; }

  protected:
    TopBarLayerClass() = default;

  private:
    eng::Sprite* goldIcon_ = nullptr;
    bool template_ = false;
};
