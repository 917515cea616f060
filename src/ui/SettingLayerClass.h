#pragma once
// The settings screen the home scene puts over itself: a close button and three rows in a
// vertical list (language, which opens the language screen through the language callback;
// rating, which opens the rating dialog above the rows at z-order 999; and the game's name with
// the app's version, which does nothing). The rows slide in from the right one after another.
// The screen claims every touch (nothing of the home screen below can be touched) and shows the
// banner advert while it is on the stage. Built when it enters the stage. Main thread only.
#include <functional>

#include "core/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
class ScrollView;
}  // namespace eng

class SettingLayerClass : public eng::Layer {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased screen; never null.
    static SettingLayerClass* create();
    /// Run with the screen when its close button is tapped, just before it removes itself.
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }
    /// Run with the screen when the language row is tapped.
    void setLanguageCallback_fuc(Callback fn) { language_ = std::move(fn); }

    /// The list the rows scroll in (null before the screen is built; not retained for the caller).
    eng::ScrollView* getRowList() const { return list_; }
    /// The node holding the three rows (null before the screen is built).
    eng::Node* getRowContainer() const { return container_; }

    /// Builds the view on the first entry; shows the banner.
    void onEnter() override;
    /// Hides the banner and drops the screen's touch listener.
    void onExit() override;

  protected:
    SettingLayerClass() = default;

  private:
    void initView_fuc();
    void onClose();
    void openRating();

    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    Callback back_;
    Callback language_;
    eng::Node* container_ = nullptr;
    eng::ScrollView* list_ = nullptr;
};
