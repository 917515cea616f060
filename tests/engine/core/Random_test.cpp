// The shared generator: inclusive whole numbers, half-open reals, repeatable with a seed.
#include "core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using eng::Random;

namespace {

// Draws 500 numbers for each pair of bounds and keeps them in a set, so one test shows both that
// no value leaves the range and that every whole number in it turns up. The fixed seed makes the
// outcome repeatable.
TEST(RandomTest, WholeNumbersCoverBothEnds) {
    Random& r = Random::shared();
    r.seed(1);
    struct Case {
        int a, b;
    };
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 5}, Case{3, 0}}) {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int v = r.intIn(c.a, c.b);
            ASSERT_GE(v, std::min(c.a, c.b));
            ASSERT_LE(v, std::max(c.a, c.b));
            seen.insert(v);
        }
        // Both ends count: {-2, 2} must give 2 - (-2) + 1 = 5 distinct values and {5, 5} just one.
        // The reversed {3, 0} gives 4, so the bounds may come in either order.
        EXPECT_EQ(seen.size(), static_cast<size_t>(std::abs(c.b - c.a) + 1)) << c.a << ".." << c.b;
    }
}

TEST(RandomTest, RealsStayBelowTheUpperEnd) {
    Random& r = Random::shared();
    r.seed(2);
    // A range so narrow that rounding to float would often hit the upper end.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    for (int i = 0; i < 1000; ++i) {
        // No float lies between lo and hi, so only lo itself can pass both checks.
        float v = r.realIn(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        double w = r.realInD(0.0, 1.0);
        ASSERT_GE(w, 0.0);
        ASSERT_LT(w, 1.0);
    }
    EXPECT_EQ(r.realIn(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
    auto draw = [] {
        std::vector<double> v;
        // Even turns draw a real and odd turns a whole number, so both kinds must follow the seed.
        for (int i = 0; i < 20; ++i)
            v.push_back(i % 2 ? Random::shared().intIn(0, 1000) : Random::shared().realIn(0, 1));
        return v;
    };
    Random::shared().seed(42);
    auto first = draw();
    Random::shared().seed(42);
    EXPECT_EQ(draw(), first);
    Random::shared().seed(43);
    EXPECT_NE(draw(), first);
}

}  // namespace
