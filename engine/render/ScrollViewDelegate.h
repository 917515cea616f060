#pragma once
// Told when a scroll view's content moves.
namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// The content offset changed (drag, deceleration, bounce or setContentOffset).
    virtual void scrollViewDidScroll(ScrollView* view) {}
    /// Kept for owners that answer it; zooming is not supported, so it is never called.
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

}  // namespace eng
