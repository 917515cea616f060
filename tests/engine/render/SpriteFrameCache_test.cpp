// Sprite sheets: the common plist formats, the sheet's picture next to the plist, and what a
// damaged sheet leaves behind.
#include "render/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"

using namespace eng;

namespace {

// Writes property lists as text, loads them through the shared frame cache and checks which frames
// come out. plist() supplies the outer dictionary, so a test spells out only its frames and
// metadata. Pictures are made beside the lists because a sheet's texture name is looked up
// relative to its plist, and they have to exist before the load. Good sheets are checked field by
// field, damaged ones by what they must not leave in the cache.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

class SpriteFrameCacheTest : public rendertest::RenderWorld {
protected:
    // The base set-up goes first, so that the fixture is ready when solid() makes the picture. Its
    // 64 x 32 size is the limit that frames are tested against.
    void SetUp() override {
        RenderWorld::SetUp();
        solid("ui/sheet.png", 64, 32, Color4B(200, 100, 50, 255));
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

// The two formats name the same facts differently, for example frame and textureRect, or rotated
// and textureRotated. Both must end up in the same SpriteFrame fields.
TEST_F(SpriteFrameCacheTest, ReadsFormatsTwoAndThree) {
    file("ui/two.plist",
         plist("<key>coin.png</key><dict><key>frame</key><string>{{2,4},{10,12}}</string>"
               "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
               "<key>sourceSize</key><string>{14,16}</string></dict>",
               "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"));
    file("ui/three.plist",
         plist("<key>star.png</key><dict><key>textureRect</key><string>{{20,0},{30,20}}</string>"
               "<key>spriteOffset</key><string>{0,3}</string><key>textureRotated</key><false/>"
               "<key>spriteSourceSize</key><string>{40,30}</string><key>spriteSize</key><string>{30,20}</string>"
               "<key>aliases</key><array><string>star_alias</string></array></dict>",
               "<key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string>"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/two.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("ui/three.plist"));

    SpriteFrame* coin = cache()->getSpriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    // The rect comes back with the numbers as written; width and height are not swapped although
    // the frame is rotated.
    EXPECT_EQ(coin->getRect(), Rect(2, 4, 10, 12));
    EXPECT_TRUE(coin->isRotated());
    EXPECT_EQ(coin->getOffset(), Vec2(1, -2));
    EXPECT_EQ(coin->getOriginalSize(), Size(14, 16));
    // A width of 64 shows that the plain name sheet.png was resolved to ui/sheet.png.
    EXPECT_EQ(coin->getTexture()->getPixelsWide(), 64);

    SpriteFrame* star = cache()->getSpriteFrameByName("star.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getRect(), Rect(20, 0, 30, 20));
    EXPECT_FALSE(star->isRotated());
    EXPECT_EQ(star->getOriginalSize(), Size(40, 30));
    // An alias is a second name for the same object, not a copy, hence the pointer comparison.
    EXPECT_EQ(cache()->getSpriteFrameByName("star_alias"), star);
    // A sprite takes the size from before trimming, 40 x 30, not the 30 x 20 area stored in the
    // sheet.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("star.png")->getContentSize(), Size(40, 30));

    // Removal goes by the names in the given plist. Both sheets use the same picture, yet the star
    // from the other file has to stay.
    cache()->removeSpriteFramesFromFile("ui/two.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("coin.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("star.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, DamagedSheetsAddNothingAndSayWhy) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string meta = "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>";
    // Each entry breaks one thing. An empty but well-formed frame list counts as damage too. In
    // the last entry, frame a has a position but no size, and b ends at x = 60 + 10 = 70, beyond
    // the 64-pixel picture, so no usable frame is left.
    const Case cases[] = {
        {"no frames", plist("", meta)},
        {"frames not a dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"not a plist", "{\"frames\": {}}"},
        {"picture missing", plist("<key>a</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
                                  "<key>format</key><integer>2</integer><key>textureFileName</key><string>gone.png</string>")},
        {"unknown format", plist("<key>a</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
                                 "<key>format</key><integer>9</integer><key>textureFileName</key><string>sheet.png</string>")},
        {"only broken frames", plist("<key>a</key><dict><key>frame</key><string>{{0,0}}</string></dict>"
                                     "<key>b</key><dict><key>frame</key><string>{{60,0},{10,10}}</string></dict>",
                                     meta)},
    };
    for (const Case& c : cases) {
        // Cleared on each round, so a message from the previous case cannot satisfy the log check.
        clearRecentLogLines();
        // The same path is overwritten for each case. This works only because a failed sheet is
        // not remembered as loaded, which is checked below.
        file("ui/bad.plist", c.text);
        EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/bad.plist")) << c.what;
        // A total of zero also relies on the cache being empty when this test starts.
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u) << c.what;
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("ui/bad.plist")) << c.what;
        EXPECT_GE(recentLogLines().size(), 1u) << c.what;
    }
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("ui/none.plist"));
}

TEST_F(SpriteFrameCacheTest, GoodFramesSurviveBrokenNeighbours) {
    // One frame reaches outside the 64 x 32 picture (it would sample other memory): skipped, logged once.
    file("ui/mixed.plist",
         plist("<key>good</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
               "<key>outside</key><dict><key>frame</key><string>{{60,30},{8,8}}</string></dict>"
               "<key>negative</key><dict><key>frame</key><string>{{0,0},{-8,8}}</string></dict>",
               "<key>format</key><integer>2</integer>"));  // no texture name: the plist's name with .png
    // Has to be made before the load, which looks for this name because the metadata gives none.
    solid("ui/mixed.png", 64, 32, Color4B::WHITE);
    clearRecentLogLines();
    // One usable frame is enough for success. "outside" would end at (68, 38) in a 64 x 32
    // picture, and "negative" has a width of -8.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("ui/mixed.plist"));
    EXPECT_NE(cache()->getSpriteFrameByName("good"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("outside"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("negative"), nullptr);
    // Two frames are dropped but a single line is logged, so the message is per sheet and not per
    // frame.
    EXPECT_EQ(logLinesWith("damaged frame"), 1);
}

}  // namespace
