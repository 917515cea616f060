/*
 * Holds one finger's position history: construction sets all three points alike, and each move
 * shifts the current point into previous.
 */
#include "core/Touch.h"

namespace eng {

Touch::Touch(int id, const Vec2& location, double timestamp)
    : id_(id), location_(location), previous_(location), start_(location), timestamp_(timestamp),
      startTimestamp_(timestamp) {}

void Touch::moveTo(const Vec2& location, double timestamp) {
    previous_ = location_;
    location_ = location;
    timestamp_ = timestamp;
}

}  // namespace eng
