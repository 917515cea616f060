// Screen adaptation of GameConfigClass for phone, tablet and desktop frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameConfigClass.h"
#include "core/Director.h"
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
        // landscape window: wider than 9:16 by far
        {1440, 1080, 1706.6666f, 1280, 1706.6666f / 720, 1706.6666f / 720, 540.0f / 1280, 540.0f / 1280},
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

// A desktop window changes size under the game: every new size gets a canvas of its own aspect
// ratio, so the picture fills the window (the viewport is the whole frame, no bars).
TEST_F(GameConfigTest, AResizedWindowIsReadaptedWithoutBars) {
    auto* config = GameConfigClass::getInstance();
    auto* director = eng::Director::getInstance();
    const struct {
        float frameW, frameH, designW, designH;
    } sizes[] = {{489, 870, 720, 1280.98f}, {700, 870, 1029.9f, 1280}, {489, 1000, 720, 1472.39f}, {300, 300, 1280, 1280}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.frameW << "x" << s.frameH);
        director->setFrameSize(s.frameW, s.frameH);
        config->readaptToFrame_fuc();
        EXPECT_NEAR(director->getDesignResolutionSize().width, s.designW, 0.1f);
        EXPECT_NEAR(director->getDesignResolutionSize().height, s.designH, 0.1f);
        const eng::Rect viewport = director->getViewport();
        EXPECT_NEAR(viewport.origin.x, 0.0f, 0.5f);
        EXPECT_NEAR(viewport.origin.y, 0.0f, 0.5f);
        EXPECT_NEAR(viewport.size.width, s.frameW, 0.5f);
        EXPECT_NEAR(viewport.size.height, s.frameH, 0.5f);
    }
}

}  // namespace
