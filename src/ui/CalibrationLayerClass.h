#pragma once
// The audio-sync calibration the settings screen opens: a full-screen layer that plays the click
// track (SongManagerClass::kClickTrackMusic, through the songs' music path, so its beats are read
// on the same music clock as a song's tiles) and measures how late the player hears it.
//
// The player taps anywhere on each click; a ring pulses on every beat for those who hear badly.
// After the warm-up beats the taps are matched to the beats (AudioSyncMeasureClass); a tap is
// placed on the music clock by its event time (core/Touch.h), not by the frame that handles it.
// The proposal is the offset in force while measuring plus the median of (tap - beat); a spread
// above the limit, or a track that ends before enough taps, asks to try again. Then:
//   Apply   stores the proposal as "audio_offset_ms" (AudioEngine::kAudioOffsetKey) and closes;
//   Check   plays the clicks again with the proposal applied and tiles falling onto a line in
//           time with them, to be judged by eye (Apply and Try again stay);
//   Reset   forgets the stored offset (the device's default returns) and closes;
//   Back    (the close button or the Back key) closes and changes nothing.
// On closing, the engine goes back to the stored offset (an offset pinned for the run wins), and
// the click track stops. With the sound switched off nothing plays and the screen says so.
// Built when it enters the stage. Main thread only.
#include <functional>
#include <vector>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"
#include "ui/AudioSyncMeasureClass.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng

class MultiLangLabelTTF;
class MySelfLabelTTF;
class MySprite;

class CalibrationLayerClass : public eng::Layer, public tukCanvasLayout {
  public:
    using Callback = std::function<void(eng::Node*)>;
    enum class Phase {
        SoundOff,     ///< the sound switch is off: nothing to measure
        Unavailable,  ///< the click track cannot be read or played
        Listening,    ///< the warm-up beats
        Measuring,    ///< taps count
        TooFew,       ///< the track ended before enough taps
        Uneven,       ///< the taps spread too far: try again
        Result,       ///< a steady measurement: Apply, Check, Try again
        Checking,     ///< tiles on the beat with the proposal applied
    };
    /// Layout of the buttons (design points from the bottom of the window; x in window widths).
    static constexpr float kLowerButtonsY = 150.0f;
    static constexpr float kUpperButtonsY = 280.0f;
    static constexpr float kLeftButtonX = 0.27f;
    static constexpr float kRightButtonX = 0.73f;

    /// A new autoreleased screen; never null.
    static CalibrationLayerClass* create();
    /// Run with the screen when it closes (Back, Apply or Reset), just before it removes itself;
    /// by then the click track has stopped and the stored offset is in force again.
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }

    Phase getPhase() const { return phase_; }
    const AudioSyncMeasureClass& getMeasure() const { return measure_; }
    /// The offset Apply stores, whole milliseconds (clamped into what --audio-offset accepts).
    int getProposedOffsetMs() const;

    /// Builds the view on the first entry and starts the clicks.
    void onEnter() override;
    /// Stops the clicks and puts the stored offset back in force.
    void onExit() override;
    /// Follows the music clock: the ring, the warm-up and the end of the track, the check's tiles.
    void update(float dt) override;
    /// Places the close button, the texts (where the phase wants them), the ring, the check's
    /// line and the buttons on canvas; the check's tiles follow the canvas each frame.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    CalibrationLayerClass() = default;

  private:
    void initView_fuc();
    MySprite* addButton(const char* name, const char* picture, const char* textKey,
                        void (CalibrationLayerClass::*action)());
    void start();
    void finish();
    void showPhase(Phase phase);
    void stopClicks();
    bool onTap(eng::Touch* touch);
    void pulse(double musicTime);
    void moveTiles(double musicTime);
    void onApply();
    void onReset();
    void onRetry();
    void onCheck();
    void onClose();

    Callback back_;
    Phase phase_ = Phase::Listening;
    AudioSyncMeasureClass measure_;
    double offsetWhileMeasuringMs_ = 0.0;
    MultiLangLabelTTF* hint_ = nullptr;
    MySelfLabelTTF* status_ = nullptr;
    MySelfLabelTTF* spread_ = nullptr;
    eng::Sprite* ring_ = nullptr;
    eng::Sprite* dot_ = nullptr;
    eng::Sprite* line_ = nullptr;
    std::vector<eng::Sprite*> tiles_;
    bool built_ = false;
};
