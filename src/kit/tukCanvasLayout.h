#pragma once
// Screens, bars and dialogs laid out on the canvas (the Director's visible size) place their
// nodes in one layout function, run when they are built and again, on the nodes already there,
// whenever the canvas changes shape under them (a resized window): the screen keeps its state
// and looks as if it had been built on the new canvas. Main thread only.
#include "core/Types.h"

namespace eng {
class Node;
}

class tukCanvasLayout {
  public:
    virtual ~tukCanvasLayout() = default;
    /// Places the node's content for canvas (the visible size now in force).
    virtual void layoutForCanvas_fuc(const eng::Size& canvas) = 0;
};

/// Runs layoutForCanvas_fuc on root and on every node under it that has one, each parent before
/// its children (a parent's layout may add or drop children; the ones there after it are visited).
void tuk_LayoutTreeForCanvas_fuc(eng::Node* root, const eng::Size& canvas);

/// Moves node (null: nothing) by now - was, the change of its place from one canvas to the next:
/// a move under way keeps going from where it is carried to (moves stack).
void tuk_FollowPlace_fuc(eng::Node* node, const eng::Vec2& was, const eng::Vec2& now);

/// The middle of canvas.
inline eng::Vec2 tuk_CanvasCentre_fuc(const eng::Size& canvas) {
    return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.5f);
}
