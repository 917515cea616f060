// Screen adaptation of GameConfigClass for phone, tablet and desktop frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "core/Log.h"
#include "kit/tukCanvasLayout.h"
#include "testing/HeadlessApp.h"
#include "support/TestDataDir.h"

namespace {

using trevalon_test::testDataDir;

class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override { GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f)); }
    eng::testing::HeadlessApp app_{TREVALON_STAGED_ASSETS, testDataDir(), 1};
};

struct ScreenCase {
    float frameW, frameH;
    float designW, designH;
    float bgScale, wScale, hScale, designScale;
};

TEST_F(GameConfigTest, FramesMapToTheReferenceCanvas) {
    const ScreenCase cases[] = {
        // exactly 9:16: nothing to adapt
        {1080, 1920, 720, 1280, 1.0f, 1.0f, 1.0f, 1.0f},
        // taller phone: width stays 720, height grows
        {1080, 2340, 720, 1560, 1560.0f / 1280, 1.0f, 1560.0f / 1280, 1.0f},
        // 3:4 tablet: height stays 1280, width grows, layouts shrink
        {1536, 2048, 960, 1280, 960.0f / 720, 960.0f / 720, 0.75f, 0.75f},
        // the desktop window (1:2)
        {288, 576, 720, 1440, 1.125f, 1.0f, 1.125f, 1.0f},
        // landscape window: adapted as the widest portrait canvas (3:4) that fits in it
        {1440, 1080, 960, 1280, 960.0f / 720, 960.0f / 720, 0.75f, 0.75f},
    };
    auto* config = GameConfigClass::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameW << "x" << c.frameH);
        eng::Director::getInstance()->setFrameSize(c.frameW, c.frameH);
        config->initData_fuc();
        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().width, c.designW);
        EXPECT_FLOAT_EQ(config->getDesignResolutionSize().height, c.designH);
        EXPECT_FLOAT_EQ(config->getBgScale(), c.bgScale);
        EXPECT_FLOAT_EQ(config->getDesignWScale(), c.wScale);
        EXPECT_FLOAT_EQ(config->getDesignHScale(), c.hScale);
        EXPECT_FLOAT_EQ(config->getDesignScale_fuc(), c.designScale);

        // The design area has the frame's aspect ratio, so show-all makes all of it visible.
        config->adpativeScreen_fuc();
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, c.designW, 0.01f);
        EXPECT_NEAR(visible.height, c.designH, 0.01f);
    }
}

TEST_F(GameConfigTest, AFrameWithoutSizeFallsBackToTheReferenceAndLogs) {
    auto* config = GameConfigClass::getInstance();
    eng::clearRecentLogLines();
    eng::Director::getInstance()->setFrameSize(0.0f, 0.0f);
    config->initData_fuc();
    EXPECT_FLOAT_EQ(config->getDesignResolutionSize().width, 720.0f);
    EXPECT_FLOAT_EQ(config->getDesignResolutionSize().height, 1280.0f);
    EXPECT_FLOAT_EQ(config->getBgScale(), 1.0f);
    EXPECT_FLOAT_EQ(config->getDesignScale_fuc(), 1.0f);
    bool logged = false;
    for (const auto& line : eng::recentLogLines()) logged = logged || line.find("GameConfigClass") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A desktop window changes size under the game: a portrait shape gets a canvas of its own
// aspect ratio (no bars); a shape wider than 3:4 gets the 3:4 canvas, centred.
TEST_F(GameConfigTest, AResizedWindowIsReadaptedToAPortraitCanvas) {
    auto* config = GameConfigClass::getInstance();
    auto* director = eng::Director::getInstance();
    const struct {
        float frameW, frameH, designW, designH;
    } sizes[] = {{489, 870, 720, 1280.98f}, {652.5f, 870, 960, 1280}, {700, 870, 960, 1280},
                 {489, 1000, 720, 1472.39f}, {300, 300, 960, 1280},   {1280, 720, 960, 1280}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.frameW << "x" << s.frameH);
        director->setFrameSize(s.frameW, s.frameH);
        EXPECT_FALSE(config->readaptToFrame_fuc()) << "no scene runs: the canvas changes at once";
        EXPECT_NEAR(director->getDesignResolutionSize().width, s.designW, 0.1f);
        EXPECT_NEAR(director->getDesignResolutionSize().height, s.designH, 0.1f);
        const eng::Rect viewport = director->getViewport();
        const float shownW = std::min(s.frameW, s.frameH * 0.75f);
        EXPECT_NEAR(viewport.origin.x, (s.frameW - shownW) / 2, 0.5f);
        EXPECT_NEAR(viewport.origin.y, 0.0f, 0.5f);
        EXPECT_NEAR(viewport.size.width, shownW, 0.5f);
        EXPECT_NEAR(viewport.size.height, s.frameH, 0.5f);
    }
}

// A node laid out on the canvas: records each canvas its layout ran for.
class CanvasProbe : public eng::Node, public tukCanvasLayout {
  public:
    static CanvasProbe* create() {
        auto* p = new CanvasProbe();
        p->autorelease();
        return p;
    }
    void layoutForCanvas_fuc(const eng::Size& canvas) override { canvases.push_back(canvas); }
    std::vector<eng::Size> canvases;
};

// Under a running scene a new shape is the scene's canvas at once: the scene takes its size,
// every node under it with a layout is laid out on it (deep ones too, parents first), it fills
// the new frame, and touches land where its picture is. A shape on the same canvas lays nothing
// out again.
TEST_F(GameConfigTest, TheRunningSceneIsLaidOutOnTheNewCanvasAtOnce) {
    auto* config = GameConfigClass::getInstance();
    auto* director = eng::Director::getInstance();
    director->setFrameSize(450, 800);
    config->readaptToFrame_fuc();
    eng::Scene* scene = eng::Scene::create();
    CanvasProbe* outer = CanvasProbe::create();
    CanvasProbe* inner = CanvasProbe::create();
    eng::Node* plain = eng::Node::create();
    plain->addChild(inner);
    outer->addChild(plain);
    scene->addChild(outer);
    director->runWithScene(scene);
    ASSERT_EQ(director->getDesignResolutionSize(), eng::Size(720, 1280));

    const struct {
        float frameW, frameH;
        eng::Size canvas;
    } steps[] = {{450, 1000, {720, 1600}}, {450, 800, {720, 1280}}, {1280, 720, {960, 1280}}, {450, 800, {720, 1280}}};
    std::vector<eng::Size> expected;
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.frameW << "x" << step.frameH);
        director->setFrameSize(step.frameW, step.frameH);
        EXPECT_TRUE(config->readaptToFrame_fuc());
        expected.push_back(step.canvas);
        EXPECT_EQ(director->getDesignResolutionSize(), step.canvas);
        EXPECT_EQ(director->getRunningScene()->getContentSize(), step.canvas);
        EXPECT_EQ(outer->canvases, expected);
        EXPECT_EQ(inner->canvases, expected) << "a node deep in the scene is laid out too";
        const float shownW = std::min(step.frameW, step.frameH * 0.75f);
        EXPECT_NEAR(director->getViewport().size.width, shownW, 0.5f);
        EXPECT_NEAR(director->getViewport().size.height, step.frameH, 0.5f) << "no bars above or below";
        const eng::Vec2 topLeft = director->convertFrameToDesign(eng::Vec2((step.frameW - shownW) / 2, 0));
        EXPECT_NEAR(topLeft.x, 0.0f, 0.01f);
        EXPECT_NEAR(topLeft.y, step.canvas.height, 0.5f) << "the top of the frame is the top of the canvas";
    }

    // A wider landscape frame is the same 3:4 canvas: nothing moves.
    director->setFrameSize(1280, 720);
    config->readaptToFrame_fuc();
    director->setFrameSize(1600, 720);
    EXPECT_FALSE(config->readaptToFrame_fuc());
    EXPECT_EQ(outer->canvases.size(), expected.size() + 1);
}

}  // namespace
