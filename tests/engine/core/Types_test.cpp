// The affine transform algebra the scene graph is built on.
#include "core/Types.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Compares with a small tolerance because sine and cosine leave rounding errors.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(TypesTest, MultiplyAppliesTheRightHandSideFirst) {
    AffineTransform t = AffineTransform::translation(10, 0);
    AffineTransform s = AffineTransform::scale(2, 2);
    // Scaling first takes (1, 1) to (2, 2) and then to (12, 2). The other way round it moves to
    // (11, 1) and then doubles to (22, 2).
    expectNear(t.multiply(s).apply({1, 1}), {12, 2});
    expectNear(s.multiply(t).apply({1, 1}), {22, 2});
}

TEST(TypesTest, InverseUndoesTheTransformTable) {
    const AffineTransform cases[] = {
        AffineTransform::rotation(33).multiply(AffineTransform::scale(2, 0.5f)),
        AffineTransform::translation(-5, 7).multiply(AffineTransform::rotation(-120)),
        AffineTransform::IDENTITY,
    };
    // The coordinates differ in size and sign, so swapped axes or a lost sign would show.
    for (const AffineTransform& t : cases) expectNear(t.invert().apply(t.apply({3, -4})), {3, -4});
    // A zero scale flattens the plane and cannot be undone; the result is then the identity.
    EXPECT_EQ(AffineTransform::scale(0, 1).invert(), AffineTransform::IDENTITY);
}

TEST(TypesTest, RectBoundsAndTests) {
    Rect r = AffineTransform::rotation(90).applyToRect(Rect(0, 0, 4, 2));
    // Positive angles turn clockwise: the corner (4, 2) lands on (2, -4), so the bounds run from 0
    // to 2 in x and from -4 to 0 in y.
    EXPECT_NEAR(r.getMinX(), 0, 1e-4f);
    EXPECT_NEAR(r.getMaxY(), 0, 1e-4f);
    EXPECT_NEAR(r.size.width, 2, 1e-4f);
    EXPECT_NEAR(r.size.height, 4, 1e-4f);
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.containsPoint({10, 10}));
    EXPECT_FALSE(a.containsPoint({10.01f, 5}));
    // Edges belong to a rectangle, so touching in the single corner (10, 10) already counts.
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 1, 1)));
    EXPECT_FALSE(a.intersectsRect(Rect(11, 0, 1, 1)));
    EXPECT_EQ(a.unionWithRect(Rect(-1, 5, 2, 10)), Rect(-1, 0, 11, 15));
}

}  // namespace
