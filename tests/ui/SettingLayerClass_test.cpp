// The settings screen on the staged assets: its rows and their entrance, what each row does
// (the rating dialog above the rows at z-order 999), the close button, and the touches it keeps
// from the home screen below.
#include "ui/SettingLayerClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MySelfLabelTTF.h"
#include "render/ScrollView.h"
#include "support/TouchBelow.h"
#include "ui/EvaluationDialog.h"
#include "ui/SettingItemClass.h"
#include "ui/StagedUiWorld.h"

namespace {

class SettingLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer = SettingLayerClass::create();
        layer->setBackCallback_fuc([this](eng::Node* n) {
            ++backs;
            EXPECT_EQ(n, layer);
        });
        layer->setLanguageCallback_fuc([this](eng::Node* n) {
            ++languageTaps;
            EXPECT_EQ(n, layer);
        });
        world.scene()->addChild(layer, 89, "SettingLayerClass");
    }
    SettingItemClass* row(const char* name) const {
        return dynamic_cast<SettingItemClass*>(layer->getRowContainer()->getChildByName(name));
    }

    uitest::StagedUiWorld world;
    SettingLayerClass* layer = nullptr;
    int backs = 0, languageTaps = 0;
};

TEST_F(SettingLayerTest, RowsSlideInOneAfterAnotherToTheirPlaces) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    struct Case {
        const char* name;
        float y;
        int order;
        bool arrow;
    };
    const std::vector<Case> rows = {
        {"languageRow", 500, 4, true}, {"ratingRow", 365, 5, false}, {"informationRow", 230, 6, false}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.name);
        SettingItemClass* r = row(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->getPositionX(), win.width / 2 + 50 + win.width);
        EXPECT_FLOAT_EQ(r->getPositionY(), c.y);
        EXPECT_FALSE(r->getIsSwallowTouch());
        EXPECT_EQ(r->getClickEffect(), kClickEffectScale);
        EXPECT_EQ(r->getHasArraw(), c.arrow);
        EXPECT_EQ(r->getChildByName("arrow") != nullptr, c.arrow);
    }
    // Row k waits k x 0.05 s, then takes 0.15 s to overshoot by 100 points and 0.05 s back.
    world.app().step(0.25f);  // the language row is under way, the information row still waits
    EXPECT_LT(row("languageRow")->getPositionX(), win.width / 2 + 50 + win.width);
    EXPECT_FLOAT_EQ(row("informationRow")->getPositionX(), win.width / 2 + 50 + win.width);
    world.app().step(0.6f);
    for (const Case& c : rows) EXPECT_FLOAT_EQ(row(c.name)->getPositionX(), win.width / 2 + 50) << c.name;

    // The rows sit at the top of a list that fills the screen below the close button.
    eng::ScrollView* list = layer->getRowList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getViewSize(), eng::Size(win.width, win.height - 280));
    EXPECT_FLOAT_EQ(list->getPositionY(), 150.0f);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, win.height - 280 - 635);
    const eng::Vec2 top = uitest::StagedUiWorld::centreOf(row("languageRow"));
    EXPECT_FLOAT_EQ(top.y, win.height - 130 - 635 + 500);

    auto* version = dynamic_cast<MySelfLabelTTF*>(row("informationRow")->getChildByName("version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), TREVALON_VERSION_NAME);
    EXPECT_EQ(row("informationRow")->getTitleTTF()->getString(), "Trevalon");
    EXPECT_NE(row("languageRow")->getTitleTTF()->getString(), "language");
}

TEST_F(SettingLayerTest, EachRowDoesItsOwnThing) {
    world.app().step(1.0f);
    int reachedBelow = 0;
    auto* below = trevalon_test::listenBelowEverything(&reachedBelow);

    world.tapOn(row("languageRow"));
    world.app().step(0.1f);
    EXPECT_EQ(languageTaps, 1);

    const size_t childrenBefore = layer->getChildrenCount();
    world.tapOn(row("informationRow"));
    world.app().step(0.1f);
    EXPECT_EQ(layer->getChildrenCount(), childrenBefore);
    EXPECT_EQ(languageTaps, 1);
    EXPECT_EQ(backs, 0);

    world.tapOn(row("ratingRow"));
    world.app().step(0.3f);
    auto* rating = dynamic_cast<EvaluationDialog*>(layer->getChildByName("mEvaluationDialog"));
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(rating->getLocalZOrder(), 999);
    EXPECT_GT(rating->getLocalZOrder(), layer->getRowList()->getLocalZOrder());
    // It covers the window: its panel stands at the window's centre + (0, 30).
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Node* panel = rating->getChildByName("bg1");
    EXPECT_EQ(uitest::StagedUiWorld::centreOf(panel), eng::Vec2(win.width / 2, win.height / 2 + 30));
    // Above the rows it takes their touches; the settings screen stays open underneath.
    world.tapOn(row("languageRow"));
    world.app().step(0.1f);
    EXPECT_EQ(languageTaps, 1);
    EXPECT_EQ(layer->getParent(), world.scene());
    EXPECT_EQ(reachedBelow, 0);

    // Closing the rating dialog leaves the settings screen as it was.
    rating->onQuitCallback(nullptr);
    EXPECT_EQ(layer->getChildByName("mEvaluationDialog"), nullptr);
    world.app().tap(20, 20);
    EXPECT_EQ(reachedBelow, 0) << "the home screen below never gets a touch";
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(SettingLayerTest, CloseRunsTheBackCallbackAndHidesTheBannerAgain) {
    world.app().step(1.0f);
    EXPECT_TRUE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    layer->retain();
    world.tapOn(layer->getChildByName("close"));
    world.app().step(0.1f);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    layer->release();
}

}  // namespace
