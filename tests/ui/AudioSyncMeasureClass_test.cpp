// The calibration's arithmetic on a steady beat: which taps count, the median offset and the
// spread, and when a measurement is too uneven to keep.
#include "ui/AudioSyncMeasureClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// 28 beats 0.6 s apart after a rest beat, like the shipped click track.
std::vector<double> beats() {
    std::vector<double> b;
    for (int k = 0; k < 28; ++k) b.push_back(0.6 + 0.6 * k);
    return b;
}

// Taps `offsetMs(k)` after beat k for the beats from..to-1; answers how many counted.
int tapBeats(AudioSyncMeasureClass& m, int from, int to, const std::function<double(int)>& offsetMs) {
    int counted = 0;
    for (int k = from; k < to; ++k) counted += m.addTap(0.6 + 0.6 * k + offsetMs(k) / 1000.0) ? 1 : 0;
    return counted;
}

TEST(AudioSyncMeasure, OffsetIsTheMedianAndUnevenTapsAreNotSteady) {
    struct Case {
        std::string name;
        std::function<double(int)> offsetMs;
        double offset, spread;
        bool steady;
    };
    const std::vector<Case> cases = {
        {"late by 60", [](int) { return 60.0; }, 60.0, 0.0, true},
        {"early by 30", [](int) { return -30.0; }, -30.0, 0.0, true},
        {"10 ms of jitter around 25", [](int k) { return 25.0 + (k % 2 ? 10.0 : -10.0); }, 25.0, 10.0, true},
        {"one stray tap does not move the median", [](int k) { return k == 7 ? 140.0 : 20.0; }, 20.0, 29.05, true},
        {"80 ms of jitter", [](int k) { return 20.0 + (k % 2 ? 80.0 : -80.0); }, 20.0, 80.0, false},
        {"just over the limit", [](int k) { return k % 2 ? 41.0 : -41.0; }, 0.0, 41.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSyncMeasureClass m(beats());
        EXPECT_EQ(tapBeats(m, 4, 20, c.offsetMs), 16);
        EXPECT_TRUE(m.isComplete());
        EXPECT_NEAR(m.getOffsetMs(), c.offset, 1e-6);
        EXPECT_NEAR(m.getSpreadMs(), c.spread, 0.01);
        EXPECT_EQ(m.isSteady(), c.steady);
    }
}

TEST(AudioSyncMeasure, WarmUpFarTapsSecondTapsAndExtraTapsDoNotCount) {
    AudioSyncMeasureClass m(beats());
    EXPECT_TRUE(m.hasEnoughBeats());
    EXPECT_NEAR(m.getMeasureStart(), 0.6 + 0.6 * 4 - 0.15, 1e-9);
    EXPECT_EQ(tapBeats(m, 0, 4, [](int) { return 0.0; }), 0) << "the warm-up beats";
    const struct {
        double at;
        bool counts;
    } taps[] = {
        {3.0 + 0.151, false},  // beat 4 is at 3.0: just outside the window
        {3.0 - 0.150, true},   // the window's edge
        {3.0 + 0.010, false},  // beat 4 again
        {3.3, false},          // half-way between two beats
        {3.6 + 0.149, true},
        {NAN, false},
    };
    for (const auto& t : taps) EXPECT_EQ(m.addTap(t.at), t.counts) << t.at;
    EXPECT_EQ(m.getCountedTaps(), 2);
    EXPECT_NEAR(m.getOffsetMs(), (-150.0 + 149.0) / 2, 1e-6) << "an even count takes the middle two";
    EXPECT_EQ(tapBeats(m, 6, 28, [](int) { return 5.0; }), 14) << "no more than 16 in all";
    EXPECT_TRUE(m.isComplete());

    m.reset();
    EXPECT_EQ(m.getCountedTaps(), 0);
    EXPECT_TRUE(m.addTap(3.0)) << "the beats are free again after a reset";

    AudioSyncMeasureClass few({0.6, 1.2, 1.8, 2.4, 3.0});
    EXPECT_FALSE(few.hasEnoughBeats());
    AudioSyncMeasureClass none;
    EXPECT_FALSE(none.addTap(1.0));
    EXPECT_EQ(none.getOffsetMs(), 0.0);
    EXPECT_TRUE(std::isinf(none.getMeasureStart()));
}

}  // namespace
