#pragma once
// Base of the game's framed dialogs: on entering the stage it puts up an empty background node
// of the background size at 0.54 of the window height (with a small overshoot), a close button
// of the cancel picture in its top-right corner, lets the subclass fill it (initView_fuc) and
// swallows every touch. Subclasses set the background size (and maybe another cancel picture)
// before the dialog enters the stage.
#include <functional>
#include <string>

#include "core/Layer.h"
#include "core/Types.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace eng
class MySprite;

class NinePNGBaseDialog : public eng::Layer, public tukCanvasLayout {
  public:
    using DialogCallback = std::function<void(NinePNGBaseDialog*)>;

    /// An autoreleased dialog without content (tests and plain uses).
    static NinePNGBaseDialog* create();
    ~NinePNGBaseDialog() override;

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// Builds the subclass's content (usually on getBgNode()); empty here.
    virtual void initView_fuc() {}
    /// Background panel size in points.
    virtual const eng::Size& getBgSize() const { return bgSize_; }
    virtual void setBgSize(const eng::Size& size) { bgSize_ = size; }
    /// Picture of the close button ("" for none).
    virtual const std::string& getCancelPNG() const { return cancelPNG_; }
    virtual void setCancelPNG(const std::string& png) { cancelPNG_ = png; }
    /// Without a confirm callback: nothing. Else calls it with the dialog, then removes the dialog.
    virtual void onConfirmClick(eng::Node* sender);
    /// Calls the dismiss callback (when set) with the dialog, then removes the dialog.
    virtual void onCancelClick(eng::Node* sender);
    /// Back reached the dialog (it is the topmost that takes Back): here, what the close button
    /// does while it is shown; without one the dialog stays. True: the key is taken.
    virtual bool onBackKey_fuc();

    void setDismissCallback(DialogCallback fn) { dismissCallback_ = std::move(fn); }
    void setConfirmCallback(DialogCallback fn) { confirmCallback_ = std::move(fn); }
    /// The background panel and the close button once on the stage (not retained), else null.
    eng::Sprite* getBgNode() const { return bgNode_; }
    MySprite* getCloseButton() const { return closeButton_; }

    void onEnter() override;
    /// The background panel at 0.54 of the canvas height, across its middle. Subclasses that
    /// place more on the canvas add theirs and call this one.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    NinePNGBaseDialog() = default;
    /// The stored callbacks, for subclasses that run them on their own terms (may be empty).
    const DialogCallback& getDismissCallback() const { return dismissCallback_; }
    const DialogCallback& getConfirmCallback() const { return confirmCallback_; }

  private:
    eng::Size bgSize_;
    std::string cancelPNG_ = "sorvak/language/guanbi.png";
    bool unusedFlag_ = true;  // kept for the slot layout; nothing reads it
    eng::Sprite* bgNode_ = nullptr;
    MySprite* closeButton_ = nullptr;
    DialogCallback dismissCallback_;
    DialogCallback confirmCallback_;
    /// The touch blocker bound on the first entry (owned by the dispatcher).
    eng::EventListenerTouchOneByOne* blocker_ = nullptr;
};
