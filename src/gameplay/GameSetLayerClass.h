#pragma once
// The pause layer of the play scene: a dark mask ("mBgLayer", z 1000 on the running scene) that
// claims every touch, with "Continue" (back to the stopped board) and "game_over" (end the run
// and go to the settlement through the home callback). The layer itself stays on the scene
// until the scene is replaced; its mask goes with either button.
#include <functional>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

class MySprite;

class GameSetLayerClass : public eng::Layer, public tukCanvasLayout {
  public:
    using HomeCallback = std::function<void(eng::Node* sender)>;

    /// A new autoreleased pause layer; builds its mask and buttons on the running scene at once
    /// (nothing when there is no running scene). Never null.
    static GameSetLayerClass* create();
    /// What "game_over" calls at its end, with the layer (the play scene ends the run there).
    void setHomeCallback_fuc(HomeCallback fn) { home_ = std::move(fn); }

    /// "Continue": banner off, button sound, removes the running scene's "mBgLayer".
    void onJixuCallback_fuc(MySprite* sender);
    /// "game_over": what "Continue" does, then the music pauses, the run is finished (0 tiles),
    /// the home callback runs, and the first-game phase and its analytics flag end.
    void onBackCallback_fuc(MySprite* sender);
    /// True while its mask and buttons are on the running scene (neither button pressed yet).
    bool isShowing() const;

    ~GameSetLayerClass() override;
    /// "Continue" and "game_over" at 60 % and 40 % of the canvas height, across its middle.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    GameSetLayerClass() = default;
    void initView_fuc();

  private:
    HomeCallback home_;
    eng::Node* mask_ = nullptr;  // retained: it lives on the running scene, not in this layer
};
