#pragma once
// Runs the main loop (Director::step at 60 fps, with a short real sleep so worker threads get
// on) until done() holds or maxFrames frames have passed; answers done().
#include <chrono>
#include <thread>

#include "core/Director.h"

namespace trevalon_test {

template <class F>
bool pumpUntil(F done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        eng::Director::getInstance()->step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return done();
}

}  // namespace trevalon_test
