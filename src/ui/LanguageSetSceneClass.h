#pragma once
// The language screen: a header with the title and a close button over the list of the
// languages the app offers (LanguageListItemClass rows in a tukUITableViewClass). The list tells
// a scroll from a tap by the rows' rule: a move of more than LanguageListItemClass::kTapSlop
// points is a drag of the list and no tap of a row. Only the header claims touches of its own.
// Shows the banner advert while it is on the stage. Built when it enters the stage. Main thread
// only.
#include <functional>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class EventListenerTouchOneByOne;
class Scale9Sprite;
}  // namespace eng
class tukUITableViewClass;

class LanguageSetSceneClass : public eng::Layer, public tukCanvasLayout {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased screen; never null.
    static LanguageSetSceneClass* create();
    /// Run with the screen when its close button is tapped, just before it removes itself.
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }

    /// The list of languages (null before the screen is built; not retained for the caller).
    tukUITableViewClass* getLanguageList() const { return list_; }

    void onEnter() override;
    void onExit() override;
    /// The header across the top edge, the close button in the top right corner, the list from
    /// under the header down, its rows as wide as it: for the canvas, keeping the rows in sight.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    LanguageSetSceneClass() = default;

  private:
    void initView_fuc();
    void fillCell();
    void onClose();

    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    eng::Scale9Sprite* header_ = nullptr;
    tukUITableViewClass* list_ = nullptr;
    float rowWidth_ = 0.0f;
    Callback back_;
};
