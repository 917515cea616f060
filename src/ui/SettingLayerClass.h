#pragma once
// The settings screen the home scene puts over itself: a close button and rows in a vertical
// list. From the top: the sound switch ("voice_enable"; off silences music and effects at once),
// the vibration switch ("EnableShake"; only where the device can vibrate), the music volume
// slider ("music_volume", 0 to 100 %, applied as it moves), audio sync (shows the offset in
// force in ms and opens the calibration, CalibrationLayerClass), then the three rows every build
// had, in the same places of the list: language, which opens the language screen through the
// language callback; rating, which opens the rating dialog above the rows at z-order 999; and the
// game's name with the app's version, which does nothing. The rows slide in from the right one
// after another, top first; the list scrolls when they do not fit. The screen claims every touch
// (nothing of the home screen below can be touched) and shows the banner advert while it is on
// the stage. Built when it enters the stage. Main thread only.
#include <functional>
#include <vector>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class EventListenerTouchOneByOne;
class ScrollView;
}  // namespace eng

class SettingItemClass;

class SettingLayerClass : public eng::Layer, public tukCanvasLayout {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased screen; never null.
    static SettingLayerClass* create();
    /// Run with the screen when its close button is tapped, just before it removes itself.
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }
    /// Run with the screen when the language row is tapped.
    void setLanguageCallback_fuc(Callback fn) { language_ = std::move(fn); }
    /// Run with the screen when the music below should play again: the sound was switched back
    /// on, or the calibration (which plays its own clicks) closed.
    void setMusicCallback_fuc(Callback fn) { music_ = std::move(fn); }

    /// The list the rows scroll in (null before the screen is built; not retained for the caller).
    eng::ScrollView* getRowList() const { return list_; }
    /// The node holding the rows (null before the screen is built).
    eng::Node* getRowContainer() const { return container_; }
    /// The height of the rows' container: the top row's place in it plus one row step.
    static float containerHeight(int newRows) { return kLanguageRowY + kRowStep * static_cast<float>(newRows + 1); }
    /// Where the language row sits in the container and how far apart the rows stand.
    static constexpr float kLanguageRowY = 500.0f;
    static constexpr float kRowStep = 135.0f;

    /// Turns the sound / vibration switch over, as a tap on its row does.
    void toggleSound();
    void toggleVibration();
    /// Opens the calibration over the rows (they hide until it closes); nothing when it is open.
    void openSync();

    /// Builds the view on the first entry; shows the banner.
    void onEnter() override;
    /// Hides the banner and drops the screen's touch listener.
    void onExit() override;
    ~SettingLayerClass() override;

  protected:
    SettingLayerClass() = default;

    /// The close button by the top-right corner, the rows' list from the bottom margin up to
    /// under it, scrolled as far from its top as before. Run when built and on each new canvas.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    /// The height of the rows' list on canvas.
    static float listHeightFor(const eng::Size& canvas);
    /// Where the rows' list starts above the bottom edge.
    static float listBottom();
    void initView_fuc();
    void onClose();
    void openRating();
    void addSoundRows(std::vector<SettingItemClass*>* rows);
    void refreshValues();
    void setSwitch(const char* row, bool on);

    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    Callback back_;
    Callback language_;
    Callback music_;
    eng::Node* container_ = nullptr;
    eng::ScrollView* list_ = nullptr;
    eng::Node* close_ = nullptr;
};
