// Progress bars in every direction and radial rings, driven by percentages and progress actions.
#include "render/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestWorld.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "render/Sprite.h"

using namespace eng;

namespace {

// Sets a percentage on a 200 x 40 progress timer and checks the shape it would draw. Bar and ring
// tests go through bounds, which reads the generated triangles directly, so no renderer is
// involved. The action test instead puts the timer into a running scene and lets the app's clock
// change the percentage. Coordinates are in node space with y pointing up, so the top half of the
// picture is y 20 to 40.
class ProgressTimerTest : public rendertest::RenderWorld {
protected:
    ProgressTimer* timer() {
        return ProgressTimer::create(Sprite::create(solid("bar.png", 200, 40, Color4B::WHITE)));
    }
    // Bounds of the visible shape (node space) and its area.
    static Rect bounds(ProgressTimer* t, float* area = nullptr) {
        // With no vertices the result is Rect::ZERO and the caller's area stays untouched.
        std::vector<RenderVertex> v;
        std::vector<int> idx;
        t->buildGeometry(v, idx);
        if (v.empty()) return Rect::ZERO;
        float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0, a = 0;
        for (const auto& p : v) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // Each index triple is a triangle, and half the absolute cross product is its area
        // whichever way it winds. For (0,0), (100,0), (100,40) that is 100 * 40 / 2 = 2000.
        // Overlapping triangles would count twice, so the area also shows up overlaps.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const auto &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        if (area) *area = a;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

// The rate picks the axis that shrinks and the midpoint the place that stays put. At 50 percent a
// horizontal bar is 100 wide and starts at midpoint.x * (200 - 100): 0, 100 or 50 for midpoints 0,
// 1 and 0.5.
TEST_F(ProgressTimerTest, BarsFillFromTheirMidpointAlongTheirRate) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        Rect at50;
    };
    // The four directions of the game's bar widget, and a bar growing from its middle.
    const Case cases[] = {
        {"left to right", Vec2(0, 0), Vec2(1, 0), Rect(0, 0, 100, 40)},
        {"right to left", Vec2(1, 0), Vec2(1, 0), Rect(100, 0, 100, 40)},
        {"top to bottom", Vec2(0, 1), Vec2(0, 1), Rect(0, 20, 200, 20)},
        {"bottom to top", Vec2(0, 0), Vec2(0, 1), Rect(0, 0, 200, 20)},
        {"from the middle", Vec2(0.5f, 0.5f), Vec2(1, 0), Rect(50, 0, 100, 40)},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer();
        t->setType(ProgressTimer::Type::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(50);
        EXPECT_EQ(bounds(t), c.at50) << c.what;
        // The texture follows the shape: the left-to-right half shows the picture's left half.
        if (c.midpoint == Vec2(0, 0) && c.rate == Vec2(1, 0)) {
            std::vector<RenderVertex> v;
            std::vector<int> idx;
            t->buildGeometry(v, idx);
            for (const auto& p : v) EXPECT_NEAR(p.u, p.x / 200, 1e-5f);
        }
        t->setPercentage(0);
        // The shape must have no vertices at all here: a bar squeezed to zero width at its right
        // edge would report x = 200 instead of Rect::ZERO.
        EXPECT_EQ(bounds(t), Rect::ZERO) << c.what;
        t->setPercentage(100);
        EXPECT_EQ(bounds(t), Rect(0, 0, 200, 40)) << c.what;
    }
}

// No type or midpoint is set, so this relies on a new timer being a ring around the picture's
// centre.
TEST_F(ProgressTimerTest, RadialRingsSweepFromTwelveOClock) {
    struct Case {
        float percent;
        bool reverse;
        Rect shape;
        float areaFraction;
    };
    // The sweep follows the picture's proportions, not true angles: 12.5 percent ends at the
    // corner (200, 40), and the triangle from the centre (100, 20) through (100, 40) has area
    // 1000, an eighth of 8000. A true 45 degree ray would leave at (120, 40) and cover only 200.
    const Case cases[] = {
        {25, false, Rect(100, 20, 100, 20), 0.25f},  // the top-right quarter
        {25, true, Rect(0, 20, 100, 20), 0.25f},     // anticlockwise: the top-left quarter
        {50, false, Rect(100, 0, 100, 40), 0.5f},
        {75, true, Rect(0, 0, 200, 40), 0.75f},
        {12.5f, false, Rect(100, 20, 100, 20), 0.125f},
        {100, false, Rect(0, 0, 200, 40), 1.0f},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer();
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        float area = 0;
        const Rect got = bounds(t, &area);
        EXPECT_NEAR(got.getMinX(), c.shape.getMinX(), 0.01f) << c.percent << (c.reverse ? " reversed" : "");
        EXPECT_NEAR(got.getMaxX(), c.shape.getMaxX(), 0.01f) << c.percent << (c.reverse ? " reversed" : "");
        EXPECT_NEAR(got.getMinY(), c.shape.getMinY(), 0.01f) << c.percent << (c.reverse ? " reversed" : "");
        EXPECT_NEAR(got.getMaxY(), c.shape.getMaxY(), 0.01f) << c.percent << (c.reverse ? " reversed" : "");
        // Bounds alone cannot tell 75 percent from 100, as both span the whole picture.
        EXPECT_NEAR(area, 200 * 40 * c.areaFraction, 1.0f) << c.percent;
    }
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage) {
    ProgressTimer* t = timer();
    t->setPercentage(-5);
    EXPECT_EQ(t->getPercentage(), 0);
    t->setPercentage(250);
    EXPECT_EQ(t->getPercentage(), 100);
    // NaN fails every comparison, so a plain clamp could let it through; it has to end up as 0.
    t->setPercentage(NAN);
    EXPECT_EQ(t->getPercentage(), 0);

    Scene* scene = Scene::create();
    scene->addChild(t);
    // Actions advance only while their node is in the running scene.
    Director::getInstance()->runWithScene(scene);
    t->runAction(ProgressFromTo::create(1.0f, 20, 80));
    app_->step(0.5f);
    // The value moves 60 points per second, so the tolerance of 1.5 allows for 0.025 s of frame
    // timing.
    EXPECT_NEAR(t->getPercentage(), 50, 1.5f);
    // Goes past the 1 second length to 1.1 s, so the action has to stop exactly on 80 and not
    // overshoot.
    app_->step(0.6f);
    EXPECT_FLOAT_EQ(t->getPercentage(), 80);
    t->runAction(ProgressTo::create(0.5f, 0));
    app_->step(0.6f);
    EXPECT_FLOAT_EQ(t->getPercentage(), 0);

    // A timer without a sprite has nothing to shape, yet it must accept a percentage and build
    // empty geometry.
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    empty->setPercentage(50);
    EXPECT_EQ(bounds(empty), Rect::ZERO);
}

}  // namespace
