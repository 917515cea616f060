#pragma once
// The board with the time of each scheduled frame update (BlocksLayerClass::updateOne_fuc with
// the music's step) and the music clock right after it recorded, for benchmarks and sync tests.
#include <chrono>
#include <vector>

#include "gameplay/BlocksLayerClass.h"
#include "services/AudioEngine.h"

namespace board_test {

class TimedBoard : public BlocksLayerClass {
  public:
    /// An autoreleased 720 x 1280 board with 4 lanes and 4 visible rows, or null.
    static TimedBoard* create() {
        auto* b = new TimedBoard();
        if (!b->initBoard(720, 1280, 4, 4)) {
            delete b;
            return nullptr;
        }
        b->autorelease();
        return b;
    }
    void update(float dt) override {
        const auto t0 = std::chrono::steady_clock::now();
        BlocksLayerClass::update(dt);
        lastUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        updateUs.push_back(lastUs);
        // The music clock as the frame's tiles were placed (not after the rest of the frame, which
        // a descheduled process may stretch).
        clockAtUpdate = eng::AudioEngine::getInstance()->getMusicPosition();
        ++updates;
    }
    /// Microseconds of every frame update so far, and of the last one.
    std::vector<double> updateUs;
    double lastUs = 0;
    /// The music position right after the last frame update, seconds; frame updates so far.
    double clockAtUpdate = 0;
    long updates = 0;
};

}  // namespace board_test
