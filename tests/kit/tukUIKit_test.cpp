// The kit's free helpers: picture look-up order and fallbacks, fractional layout, recursive
// opacity and colour, the one-integer formatter and the text splitter.
#include "kit/tukUIKit.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "kit/UiTestWorld.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace {

class UIKitTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each TEST_F, so a test starts with a world of its
    // own and has to write the pictures it needs.
    uitest::UiTestWorld world;
};

TEST_F(UIKitTest, PicturesComeFromTheFrameCacheThenFilesElseAnEmptySprite) {
    world.writePng("pic.png", 30, 20);
    world.writePng("sheet.png", 64, 64);
    // A cached frame whose name is also a file: the frame wins.
    eng::Texture2D* sheet = eng::TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // The frame is 12 wide while the file of the same name is 30 wide, so the sprite's width alone
    // tells which source answered.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::createWithTexture(sheet, eng::Rect(0, 0, 12, 10)), "pic.png");

    struct Case {
        const char* name;
        float width;
        const char* nodeName;
    };
    // The width names the source: 12 is the cached frame, 64 the whole file, 0 the empty sprite
    // used when neither exists.
    const Case cases[] = {
        {"pic.png", 12, "pic.png"},      // frame
        {"sheet.png", 64, "sheet.png"},  // file
        {"missing.png", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sprite* s = tuk_CreateSprite_fuc(c.name);
        // Unknown and empty names must also give a sprite, and the next lines dereference it.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize().width, c.width);
        // The node is named after the picture only when one was found; the fallback sprite keeps
        // an empty name.
        EXPECT_EQ(s->getName(), c.nodeName);
    }
    EXPECT_EQ(tuk_GetSpriteFrame_fuc("pic.png")->getRect().size.width, 12.0f);
    eng::SpriteFrame* fromFile = tuk_GetSpriteFrame_fuc("sheet.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getOriginalSize().width, 64.0f);
    EXPECT_EQ(tuk_GetSpriteFrame_fuc("missing.png"), nullptr);
    EXPECT_EQ(tuk_GetSpriteFrame_fuc(""), nullptr);
}

TEST_F(UIKitTest, PerVecUsesTheNodeOrTheWindow) {
    eng::Node* n = eng::Node::create();
    n->setContentSize(eng::Size(200, 100));
    // 0.25 of the width 200 and 0.5 of the height 100 both come to 50.
    const eng::Size inNode = perVec_fuc(0.25f, 0.5f, n);
    EXPECT_FLOAT_EQ(inNode.width, 50.0f);
    EXPECT_FLOAT_EQ(inNode.height, 50.0f);
    // Without a node the fractions are taken of the 720 x 1280 window: 0.5 * 720 = 360 and 0.3 *
    // 1280 = 384.
    const eng::Size inWindow = perVec_fuc(0.5f, 0.3f);
    EXPECT_FLOAT_EQ(inWindow.width, 360.0f);
    EXPECT_FLOAT_EQ(inWindow.height, 384.0f);
    // The same answer places a node.
    eng::Node* placed = eng::Node::create();
    // Only the size of n counts here; it is not the parent of the placed node. 0.5 * 200 = 100 and
    // 0.25 * 100 = 25.
    placed->setPosition(perVec_fuc(0.5f, 0.25f, n));
    EXPECT_FLOAT_EQ(placed->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(placed->getPositionY(), 25.0f);
}

TEST_F(UIKitTest, ChildrenOpacityAndColourReachEveryDescendantButTheNode) {
    eng::Node* root = eng::Node::create();
    eng::Node* child = eng::Node::create();
    eng::Node* grandchild = eng::Node::create();
    eng::Node* sibling = eng::Node::create();
    // The grandchild catches a walk that stops at direct children, the sibling one that follows
    // only the first branch.
    root->addChild(child);
    root->addChild(sibling);
    child->addChild(grandchild);
    world.scene()->addChild(root);

    setChildrenOpacity(root, 40);
    setChildrenColor(root, eng::Color3B{1, 2, 3});
    // The node passed in keeps its default 255 in opacity and colour, since the helpers start at
    // its children.
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(root->getColor().r, 255);
    for (eng::Node* n : {child, grandchild, sibling}) {
        EXPECT_EQ(n->getOpacity(), 40);
        EXPECT_EQ(n->getColor().b, 3);
    }

    // Direct children fade; their descendants jump.
    setChildrenOpacityAtc(root, 200, 1.0f);
    // No time has passed yet, so the grandchild was set at once while the child's fade has not
    // moved from 40.
    EXPECT_EQ(grandchild->getOpacity(), 200);
    EXPECT_EQ(child->getOpacity(), 40);
    world.app().step(0.5f);
    // The fade is about half way from 40 to 200. Checking only that it lies strictly between keeps
    // the test independent of how the step is cut into frames.
    EXPECT_GT(child->getOpacity(), 40);
    EXPECT_LT(child->getOpacity(), 200);
    // 0.5 + 0.6 = 1.1 s, just past the 1 s fade, so both direct children have reached the target.
    world.app().step(0.6f);
    EXPECT_EQ(child->getOpacity(), 200);
    EXPECT_EQ(sibling->getOpacity(), 200);
    setChildrenOpacity(nullptr, 0);  // nothing, no crash
}

// The formatter puts its value into the first plain integer conversion, turns %% into % and copies
// the rest as it stands. A length such as the l in %ld is dropped, while %*d, which would need a
// second integer, is left alone.
TEST(UIKitFormat, FillsTheOneIntegerConversionOnly) {
    struct Case {
        const char* format;
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {"Level %d", 7, "Level 7"},
        {"%03d/100", 5, "005/100"},
        {"%-4d|", 12, "12  |"},
        {"x%ix", -3, "x-3x"},
        {"100%% of %d", 9, "100% of 9"},
        {"no conversion", 1, "no conversion"},
        {"%d and %d", 4, "4 and %d"},    // only one value exists
        {"%s wins %d", 2, "%s wins 2"},  // a text from a file cannot read a missing string
        {"%n%d", 1, "%n1"},
        {"%ld", 8, "8"},
        {"ends with %", 1, "ends with %"},
        {"%*d", 3, "%*d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tuk_formatString_fuc(c.format, c.value), c.expected) << c.format;
    }
}

// A piece counts only when a separator comes after it, so "a,b" loses its "b" and "a,,b," keeps
// the empty middle piece. An empty separator gives no pieces at all.
TEST(UIKitSplit, KeepsEveryPieceFollowedByTheSeparator) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},       {"a,b", ",", {"a"}}, {"", ",", {}}, {",", ",", {""}},
        {"one::two::", "::", {"one", "two"}}, {"abc", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitString_fuc(c.text, c.separator), c.expected) << c.text;
    }
}

TEST_F(UIKitTest, NinePatchButtonHasTheSizeAndTintedPatch) {
    world.writePng("panel.png", 12, 12);
    eng::Scale9Sprite* patch = eng::Scale9Sprite::create("panel.png");
    MySprite* b = tuk_Create9ScaleMySprite(
        eng::Size(200, 80), patch, [](MySprite*) {}, kClickEffectScale, eng::Color3B{10, 20, 30});
    EXPECT_EQ(b->getContentSize().width, 200.0f);
    EXPECT_EQ(b->getTouchAreaSize().height, 80.0f);
    // The patch is the button's only child, so it alone provides the picture.
    ASSERT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(patch->getParent(), b);
    // The 12 x 12 patch is stretched to the size asked for and centred in the button, at half of
    // 200 x 80, which is (100, 40).
    EXPECT_EQ(patch->getContentSize().width, 200.0f);
    EXPECT_FLOAT_EQ(patch->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(patch->getPosition().y, 40.0f);
    EXPECT_EQ(patch->getColor().g, 20);
}

}  // namespace
