// Nine-slice panels: corners keep their size at any panel size, caps shrink rather than fold
// in a panel smaller than them, and missing pictures draw nothing.
#include "render/Scale9Sprite.h"

#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

using namespace eng;

namespace {

class Scale9SpriteTest : public rendertest::RenderWorld {
protected:
    // Column x positions and row y positions of the 4 x 4 grid of a panel.
    static void grid(Scale9Sprite* s, float xs[4], float ys[4]) {
        RenderVertex g[16];
        ASSERT_TRUE(s->buildGrid(g));
        for (int i = 0; i < 4; ++i) {
            xs[i] = g[i].x;
            ys[i] = g[i * 4].y;
        }
    }
};

TEST_F(Scale9SpriteTest, CapsKeepTheirSizeOrShrinkTogether) {
    solid("panel.png", 30, 20, Color4B::WHITE);
    struct Case {
        const char* what;
        Rect insets;
        Size size;
        float xs[4], ys[4];
    };
    const Case cases[] = {
        // centre rect (10, 5, 10, 10): left 10, right 10, top 5, bottom 5
        {"grown", Rect(10, 5, 10, 10), Size(300, 100), {0, 10, 290, 300}, {0, 5, 95, 100}},
        {"own size", Rect(10, 5, 10, 10), Size(30, 20), {0, 10, 20, 30}, {0, 5, 15, 20}},
        {"narrower than both caps", Rect(10, 5, 10, 10), Size(10, 100), {0, 5, 5, 10}, {0, 5, 95, 100}},
        {"uneven caps", Rect(4, 2, 10, 10), Size(100, 40), {0, 4, 84, 100}, {0, 8, 38, 40}},
        {"zero insets mean the middle third", Rect::ZERO, Size(90, 60), {0, 10, 80, 90}, {0, 20.0f / 3, 60 - 20.0f / 3, 60}},
        {"insets past the picture are pulled in", Rect(25, 0, 40, 40), Size(60, 20), {0, 25, 60, 60}, {0, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        Scale9Sprite* s = Scale9Sprite::create("panel.png", c.insets);
        EXPECT_EQ(s->getOriginalSize(), Size(30, 20));
        s->setPreferredSize(c.size);
        float xs[4], ys[4];
        grid(s, xs, ys);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(xs[i], c.xs[i], 0.01f) << c.what << " column " << i;
            EXPECT_NEAR(ys[i], c.ys[i], 0.01f) << c.what << " row " << i;
        }
    }
}

TEST_F(Scale9SpriteTest, TextureCoordinatesFollowTheInsetsInsideAFrame) {
    // A 20 x 10 frame at (40, 30) of a 100 x 50 sheet, insets leaving 5-pixel left/right caps.
    solid("sheet.png", 100, 50, Color4B::WHITE);
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage("sheet.png"), Rect(40, 30, 20, 10)), "bar");
    Scale9Sprite* s = Scale9Sprite::create("bar", Rect(5, 0, 10, 10));
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setPreferredSize(Size(200, 10));
    RenderVertex g[16];
    ASSERT_TRUE(s->buildGrid(g));
    const float us[4] = {40, 45, 55, 60};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(g[i].u * 100, us[i], 0.01f) << i;
    EXPECT_NEAR(g[0].v * 50, 40, 0.01f);   // bottom row samples the frame's bottom
    EXPECT_NEAR(g[12].v * 50, 30, 0.01f);  // top row its top
}

TEST_F(Scale9SpriteTest, MissingPictureGivesAnEmptyPanel) {
    clearRecentLogLines();
    Scale9Sprite* s = Scale9Sprite::create("nowhere.png", Rect(2, 2, 2, 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    s->setPreferredSize(Size(100, 100));
    RenderVertex g[16];
    EXPECT_FALSE(s->buildGrid(g));
    EXPECT_GE(recentLogLines().size(), 1u);
}

}  // namespace
