// What the node tree hands a renderer: drawing order by z, the displayed (cascaded) colour and
// opacity on every vertex, nothing for hidden subtrees, colour layers through the draw hook.
#include "render/NullRenderer.h"

#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

using namespace eng;

namespace {

// Builds small node trees and clip stacks, sends them to a recording renderer and compares the
// records with values worked out by hand. The tree test goes through renderScene, so the order of
// the records is the drawing order; the clip test calls beginFrame, pushClip, popClip and fillRect
// itself. Both switch recording on before they draw, since the checks read nothing but the records
// and the counters.
class NullRendererTest : public rendertest::RenderWorld {};

TEST_F(NullRendererTest, TreeDrawsInZOrderWithCascadedLook) {
    // A picture of its own for each sprite lets the texture in a record tell which sprite drew it.
    for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) solid(n, 10, 10, Color4B::WHITE);
    Scene* scene = Scene::create();
    Sprite* parent = Sprite::create("a.png");
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    scene->addChild(parent);
    Sprite* below = Sprite::create("b.png");
    Sprite* above = Sprite::create("c.png");
    Sprite* hidden = Sprite::create("d.png");
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    above->addChild(hidden);
    hidden->setVisible(false);
    // Multiplies with the parent's cascaded opacity: 128 * 128 / 255 gives 64, the alpha expected
    // in d[2].
    above->setOpacity(128);
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 200), 50, 60);
    layer->setPosition(5, 6);
    scene->addChild(layer, 5);

    NullRenderer r;
    r.setRecording(true);
    r.renderScene(scene);
    const auto& d = r.getRecords();
    // Four sprites and a layer could draw, but the hidden sprite must not, which leaves four. The
    // assert also keeps d[3] from being read out of range.
    ASSERT_EQ(d.size(), 4u);
    auto* cache = TextureCache::getInstance();
    EXPECT_EQ(d[0].texture, cache->getTextureForKey("b.png")) << "negative z below the parent";
    EXPECT_EQ(d[1].texture, cache->getTextureForKey("a.png"));
    EXPECT_EQ(d[2].texture, cache->getTextureForKey("c.png"));
    EXPECT_EQ(d[0].color, Color4B(255, 0, 255, 128)) << "child takes the parent's cascaded look";
    EXPECT_EQ(d[1].color, Color4B(255, 0, 255, 128));
    EXPECT_EQ(d[2].color, Color4B(255, 0, 255, 64));
    EXPECT_EQ(d[3].texture, nullptr);
    EXPECT_EQ(d[3].color, Color4B(10, 20, 30, 200));
    EXPECT_EQ(d[3].bounds, Rect(5, 6, 50, 60));
    EXPECT_EQ(r.getTriangleCount(), 8u);

    // Fully transparent pictures are skipped; invisible ones take their children along.
    parent->setOpacity(0);
    layer->setVisible(false);
    // The second pass has to start its records afresh, or the four from the first would still be
    // there.
    r.renderScene(scene);
    EXPECT_TRUE(r.getRecords().empty());
}

TEST_F(NullRendererTest, ClipsNestAndEmptyClipsDrawNothing) {
    NullRenderer r;
    r.setRecording(true);
    r.beginFrame(Color4B::BLACK);
    Rect c;
    EXPECT_FALSE(r.currentClip(&c));
    r.pushClip(Rect(0, 0, 100, 100));
    r.pushClip(Rect(50, 50, 100, 100));
    ASSERT_TRUE(r.currentClip(&c));
    // 0..100 and 50..150 overlap in 50..100 on both axes, hence a 50 x 50 clip.
    EXPECT_EQ(c, Rect(50, 50, 50, 50));
    // Lies wholly outside the clip and is still recorded: a record carries its clip, and only an
    // empty clip drops the fill.
    r.fillRect(AffineTransform::IDENTITY, Rect(0, 0, 10, 10), Color4B::WHITE, BlendFunc::DISABLE);
    r.pushClip(Rect(500, 500, 10, 10));  // no overlap: nothing gets through
    r.fillRect(AffineTransform::IDENTITY, Rect(0, 0, 10, 10), Color4B::WHITE, BlendFunc::DISABLE);
    r.popClip();
    r.popClip();
    r.popClip();
    r.popClip();  // one too many: ignored
    r.fillRect(AffineTransform::IDENTITY, Rect(0, 0, 10, 10), Color4B::WHITE, BlendFunc::DISABLE);
    ASSERT_EQ(r.getRecords().size(), 2u);
    EXPECT_TRUE(r.getRecords()[0].clipped);
    EXPECT_EQ(r.getRecords()[0].clip, Rect(50, 50, 50, 50));
    EXPECT_FALSE(r.getRecords()[1].clipped);
}

}  // namespace
