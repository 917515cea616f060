#pragma once
// The rating dialog: five stars, a rate button that stays disabled until a star is chosen, and a
// close button. Five stars open the store page through the platform and mark the game as rated
// ("IsRate"); fewer stars end on a thank-you panel and nothing is stored or sent.
//
// A full-window layer built when it enters the stage; its panel is laid out in window
// coordinates, so it is added at (0, 0). Like every full-window layer it is placed by its corner
// whatever anchor a caller gives it (callers centre its anchor at (0, 0) and mean the whole
// window). It blocks the screen below with the modal mask "mBgLayer". Main thread only.
#include <functional>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

class MySprite;

class EvaluationDialog : public eng::Layer, public tukCanvasLayout {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased dialog; never null.
    static EvaluationDialog* create();
    /// Run once, with no node (nullptr), when the dialog closes by any of its buttons.
    void setFinishCallback(Callback fn) { finish_ = std::move(fn); }
    const Callback& getFinishCallback() const { return finish_; }

    /// 0 until a star is tapped, then the stars chosen (1 to 5).
    int getRating() const { return rating_; }

    /// Builds the view on the first entry.
    void onEnter() override;
    /// Kept at (0, 0): the dialog always covers the window from its position (see above).
    void setAnchorPoint(const eng::Vec2& anchor) override;

    /// A star button (tag 1 to 5) was tapped: the rating, its text, colour and star pictures.
    void onGetFiveStarCallback(MySprite* star);
    /// The rate button: store page and close for 5 stars, the thanks panel for fewer.
    void onEvaluationCallback(MySprite* sender);
    /// The close and OK buttons: the finish callback, then the dialog removes itself.
    void onQuitCallback(MySprite* sender);

  protected:
    EvaluationDialog() = default;

    /// The rating panel and its thanks panel keep their places around the canvas's middle.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    void initView_fuc();
    void close();

    Callback finish_;
    int rating_ = 0;
    bool built_ = false;
    bool closed_ = false;
    eng::Size canvas_;  // the canvas the panels stand on
};
