#pragma once
// The first scene: a loading screen with a headphone hint and a progress bar. All one-time
// loading happens inside its first frame; the bar then runs one percent a frame to 100, and the
// frame after that opens the home scene, or for a player still in the first-game phase the
// first song (through its download screen when its audio is not on the device yet). The Back
// key is ignored while it runs.
#include <string>

#include "kit/CSceneExClass.h"

namespace eng {
class Label;
}
class tukUIProgressBarClass;

class SplashSceneClass : public CSceneExClass {
  public:
    /// A new autoreleased splash; its view is built when it enters the stage. Never null.
    static SplashSceneClass* create();

    /// Chains to the base, then builds the view (initView_fuc).
    void onEnter() override;
    /// Stops the per-frame progress, then the base exit.
    void onExit() override;
    /// Ignored, so Back does nothing during the splash.
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void onkeyBack() override;

    /// Background, headphone hint, progress bar and label; schedules updateProgress_fuc.
    void initView_fuc();
    /// Once a frame: loads everything on the first call, then advances the bar one percent;
    /// once the bar shows 100 (and loading is done) the next call runs startGame_fuc.
    void updateProgress_fuc(float dt);
    /// All one-time loading, in start-up order (the texture argument of the engine's image
    /// callback is not used; pass null).
    void loadedCallback_fuc(void* texture);
    /// Sets the store's video-adverts-started flag when it is clear.
    void startLoadAds_fuc();
    /// Leaves the splash: the first song for a first-game player, else the home scene.
    void startGame_fuc(float dt);
    /// With true: the catalogue's first song that can be played (its download screen at z-order
    /// 10000 when its audio is missing, else its run); the home scene when there is none.
    void addFirstBegin_fuc(bool start);

    /// Progress in percent (0..100) and whether loading has run.
    float getProgress() const { return progress_; }
    bool getIsLoaded() const { return loaded_; }

  protected:
    SplashSceneClass() = default;

  private:
    void openHome();

    float progress_ = 0.0f;
    bool loaded_ = false;
    bool leaving_ = false;
    tukUIProgressBarClass* progressBar_ = nullptr;
    eng::Label* progressLabel_ = nullptr;
};
