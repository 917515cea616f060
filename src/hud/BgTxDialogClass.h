#pragma once
// A slow drift of texture pictures behind the play and home backgrounds: window-sized blocks
// of 14 to 20 scattered pictures that sink from above the window to far below it over a minute
// or more, a new block following before the last one has gone. Starts on entering the stage;
// leaving the stage stops the rescheduling.
#include "core/Node.h"

class BgTxDialogClass : public eng::Node {
  public:
    /// A new autoreleased drift layer; never null.
    static BgTxDialogClass* create();

    /// A new autoreleased node of window size holding 14 to 20 texture pictures ("wenli_1" and
    /// "wenli_2", at most half of them of kind 1) in two staggered columns; never null.
    static eng::Node* addTxBlockNode();
    /// Sends one block down from the top of the window and schedules the next one.
    void addNodeAtcion(float dt);

    void onEnter() override;
    void onExit() override;

  protected:
    BgTxDialogClass() = default;

  private:
    // Adds block at start, waits 0..1 s, sinks it to 1.5 window heights below the bottom over
    // seconds, then removes it.
    void sink(eng::Node* block, const eng::Vec2& start, float seconds);
};
