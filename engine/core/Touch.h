#pragma once
// One finger's touch, in design coordinates (points, y up), with the time of its latest event.
//
// Timestamps are seconds on the input clock (EventDispatcher::getInputTime): the moment the
// backend saw the event, not the frame that handles it (on the desktop SDL's event time, whole
// milliseconds; in a headless run the driver's time, exact). The input clock and the music clock
// (AudioEngine::getMusicPosition) are different clocks that both run at real speed, so a touch is
// placed on the music clock through the time since it happened, read on both clocks at once:
//
//     music time of the event = getMusicPosition() - (dispatcher->getInputTime() - touch->getTimestamp())
//
// read while the event is handled (the two reads a few microseconds apart). What the listener
// heard at that moment is what the music clock says then, so a tap on a beat it heard lands on
// the beat's time.
#include "core/Ref.h"
#include "core/Types.h"

namespace eng {

class Touch : public Ref {
  public:
    /// A new touch with count 1 owned by the caller (the dispatcher); timestamp in seconds on
    /// the input clock.
    Touch(int id, const Vec2& location, double timestamp = 0.0);

    int getId() const { return id_; }
    /// Where the touch is now / was at the previous event / began.
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    /// location - previous location.
    Vec2 getDelta() const { return location_ - previous_; }
    /// When the latest event of this touch happened / when it began, seconds on the input clock.
    double getTimestamp() const { return timestamp_; }
    double getStartTimestamp() const { return startTimestamp_; }
    /// Moves the touch (previous location = current one) at the event time `timestamp`.
    void moveTo(const Vec2& location, double timestamp);

  private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    double timestamp_;
    double startTimestamp_;
};

}  // namespace eng
