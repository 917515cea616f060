// The dialog mask: window-sized nine-patch of "mask9.png" under the dialog's content.
#include "kit/create_9scale_mask.h"

#include <gtest/gtest.h>

#include "kit/UiTestWorld.h"
#include "render/Scale9Sprite.h"

namespace {

// Builds the mask on a dialog that is never put on stage, then checks its layer, opacity, size and
// centre against the 720 x 1280 window.
TEST(DialogMask, CoversTheWindowBelowTheContent) {
    uitest::UiTestWorld world;
    world.writePng("mask9.png", 6, 6);
    eng::Node* dialog = eng::Node::create();
    eng::Scale9Sprite* mask = create_9scale_mask(dialog);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParent(), dialog);
    EXPECT_EQ(mask->getLocalZOrder(), -1);
    EXPECT_EQ(mask->getOpacity(), 160);
    EXPECT_EQ(mask->getContentSize().width, 720.0f);
    EXPECT_EQ(mask->getContentSize().height, 1280.0f);
    EXPECT_FLOAT_EQ(mask->getPositionX(), 360.0f);
    EXPECT_FLOAT_EQ(mask->getPositionY(), 640.0f);
    // The 6-pixel picture is cut into thirds of 2, so the stretched middle starts at 2.
    EXPECT_EQ(mask->getCapInsets().origin.x, 2.0f);
    EXPECT_EQ(mask->getOriginalSize().width, 6.0f);
    // Without a parent no mask is made.
    EXPECT_EQ(create_9scale_mask(nullptr), nullptr);
}

}  // namespace
