// Screen adaptation of GameConfigClass for phone, tablet and desktop frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "core/Log.h"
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

// Under a running scene a new shape changes nothing the scene was laid out on: it is shown whole
// in the new frame, centred, and touches still land where its picture is; the next scene made
// is laid out on the new canvas.
TEST_F(GameConfigTest, TheRunningSceneKeepsItsCanvasUntilTheNextScene) {
    auto* config = GameConfigClass::getInstance();
    auto* director = eng::Director::getInstance();
    director->setFrameSize(450, 800);
    config->readaptToFrame_fuc();
    director->runWithScene(eng::Scene::create());
    ASSERT_EQ(director->getDesignResolutionSize(), eng::Size(720, 1280));

    director->setFrameSize(1280, 720);
    EXPECT_TRUE(config->readaptToFrame_fuc());
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(720, 1280));
    EXPECT_EQ(director->getRunningScene()->getContentSize(), eng::Size(720, 1280));
    // 720 x 1280 points in a 720 pixel high frame: 405 pixels wide, from x = 437.5.
    EXPECT_NEAR(director->getViewport().origin.x, 437.5f, 0.01f);
    const eng::Vec2 centre = director->convertFrameToDesign(eng::Vec2(640, 360));
    EXPECT_NEAR(centre.x, 360.0f, 0.01f);
    EXPECT_NEAR(centre.y, 640.0f, 0.01f);
    const eng::Vec2 topLeft = director->convertFrameToDesign(eng::Vec2(437.5f, 0));
    EXPECT_NEAR(topLeft.x, 0.0f, 0.01f);
    EXPECT_NEAR(topLeft.y, 1280.0f, 0.01f);

    // Back to the first shape before another scene came: nothing waits any more.
    director->setFrameSize(450, 800);
    EXPECT_FALSE(config->readaptToFrame_fuc());
    EXPECT_EQ(director->getNextSceneDesignResolutionSize(), eng::Size(0, 0));

    director->setFrameSize(1280, 720);
    config->readaptToFrame_fuc();
    eng::Scene* next = eng::Scene::create();
    EXPECT_EQ(next->getContentSize(), eng::Size(960, 1280));
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(960, 1280));
    EXPECT_EQ(director->getNextSceneDesignResolutionSize(), eng::Size(0, 0));
}

}  // namespace
