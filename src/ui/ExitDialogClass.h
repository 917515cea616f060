#pragma once
// The quit question of the home scene's Back key: "yes" ends the program (the settings store is
// flushed first), "no" and the close button remove the dialog. Built when it enters the stage
// (laid out in window coordinates, so it is added at (0, 0)); the banner advert is shown while it
// is on the stage. It blocks the screen below with the modal mask "mBgLayer". Main thread only.
#include "core/Node.h"
#include "kit/tukCanvasLayout.h"

class MySprite;

class ExitDialogClass : public eng::Node, public tukCanvasLayout {
  public:
    /// A new autoreleased dialog; never null.
    static ExitDialogClass* create();

    /// Builds the view on the first entry and shows the banner.
    void onEnter() override;
    /// Hides the banner and unschedules everything.
    void onExit() override;

    /// "No" and the close button: the button sound (when sound effects are on), then the dialog
    /// removes itself.
    void onNo_fuc(MySprite* sender);
    /// "Yes": flushes the settings store and ends the application (Director::end).
    void onYes_fuc(MySprite* sender);

  protected:
    ExitDialogClass() = default;

    /// The backdrop over the canvas, the panel at its middle.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  private:
    void initView_fuc();
    bool built_ = false;
    eng::Size canvas_;  // the canvas the panel stands on
};
