// The rating dialog on the staged assets: the rate button waits for a star, the rating's text,
// colour and star pictures, the store page only for five stars, the thanks panel otherwise,
// and the finish callback once.
#include "ui/EvaluationDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/MultiLangLabelTTF.h"
#include "kit/MySprite.h"
#include "platform/PlatformBridge.h"
#include "platform/RecordingJava.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "support/TouchBelow.h"
#include "ui/StagedUiWorld.h"

namespace {

// The size test comes first because the sizes are unsigned: a path shorter than the tail would
// wrap the subtraction round to a huge offset. With the 13-letter tail "zhUi/wjx3.png", a shorter
// path answers false before compare() runs.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class EvaluationDialogTest : public ::testing::Test {
  protected:
    // The recorder is plugged into the bridge before the dialog is created, so calls made through
    // the bridge from then on land in java. The ASSERT at the end keeps a test's body from running
    // without a panel.
    void SetUp() override {
        platform::PlatformBridge::setCallInterface(&java);
        dialog = EvaluationDialog::create();
        // Placed as its callers place it: a centred anchor at (0, 0).
        dialog->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        dialog->setPosition(eng::Vec2(0, 0));
        dialog->setFinishCallback([this](eng::Node* n) {
            ++finished;
            finishArg = n;
        });
        world.scene()->addChild(dialog, 999, "mEvaluationDialog");
        world.app().step(0.3f);  // the panel has popped in
        panel = dialog->getChildByName("bg1");
        ASSERT_NE(panel, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the bridge lets go of java while it
    // still exists.
    void TearDown() override { platform::PlatformBridge::setCallInterface(nullptr); }

    // The stars are the panel's children tagged 1 to 5. A missing child or one of another type
    // gives null.
    MySprite* star(int k) const { return dynamic_cast<MySprite*>(panel->getChildByTag(k)); }
    MySprite* rateButton() const { return dynamic_cast<MySprite*>(panel->getChildByName("mEvaluationBtn")); }
    void tapStar(int k) {
        world.tapOn(star(k));
        world.app().step(0.1f);
    }
    void tapRate() {
        world.tapOn(rateButton()->getChildByName("mEvaluationBtnLabel"));
        world.app().step(0.1f);
    }
    // rfind with position 0 tests for a prefix only, and the space after the name keeps out longer
    // names that start the same way. Nothing clears the recorder, so the count covers the whole
    // test.
    int rateCalls() const {
        return static_cast<int>(std::count_if(java.calls().begin(), java.calls().end(),
                                              [](const std::string& c) { return c.rfind("doRate ", 0) == 0; }));
    }

    uitest::StagedUiWorld world;
    RecordingJava java;
    EvaluationDialog* dialog = nullptr;
    eng::Node* panel = nullptr;
    int finished = 0;
    // Starts as a non-null marker that is never dereferenced, so a later null proves the callback
    // was handed null and not merely that it never ran.
    eng::Node* finishArg = reinterpret_cast<eng::Node*>(1);
};

TEST_F(EvaluationDialogTest, RateButtonIsDeadUntilAStarIsChosen) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    // The panel's centre is 30 above the middle of the screen: on a 720 by 1280 canvas, at (360,
    // 670).
    EXPECT_EQ(uitest::StagedUiWorld::centreOf(panel), eng::Vec2(win.width / 2, win.height / 2 + 30));
    EXPECT_EQ(panel->getContentSize(), eng::Size(624, 428));
    ASSERT_NE(rateButton(), nullptr);
    EXPECT_FALSE(rateButton()->isEnabled());
    EXPECT_EQ(rateButton()->getChildByName("mEvaluationBtnLabel")->getColor(), eng::Color3B(124, 205, 185));
    // A tap on the disabled button must leave no trace: the panel stays, no thanks panel appears,
    // and neither the callback nor the store call happens.
    tapRate();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(dialog->getChildByName("bg4"), nullptr);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(rateCalls(), 0);

    tapStar(2);
    EXPECT_TRUE(rateButton()->isEnabled());
    EXPECT_EQ(rateButton()->getChildByName("mEvaluationBtnLabel")->getColor(), eng::Color3B(18, 160, 129));

    // The mask above the scene takes every touch the dialog's controls do not.
    int reachedBelow = 0;
    // The listener counts into a local variable, so it has to be removed before the test returns.
    auto* below = trevalon_test::listenBelowEverything(&reachedBelow);
    world.app().tap(20, 20);
    world.app().tap(700, 1260);
    EXPECT_EQ(reachedBelow, 0);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(EvaluationDialogTest, EachRatingHasItsTextColourAndStarPictures) {
    struct Case {
        int stars;
        eng::Color3B colour;
        const char* lit;
    };
    // The low colour goes with one and two stars, the good one with three to five. The order 3, 1,
    // 5, 2, 4 crosses that border at every step, so text colour and lit picture have to change
    // each time, and going down has to put stars out.
    const eng::Color3B low(255, 60, 95), good(46, 173, 138);
    // Changing the rating freely, in an order that goes up and down.
    for (const Case& c : std::vector<Case>{{3, good, "zhUi/wjx3.png"},
                                           {1, low, "zhUi/wjx2.png"},
                                           {5, good, "zhUi/wjx3.png"},
                                           {2, low, "zhUi/wjx2.png"},
                                           {4, good, "zhUi/wjx3.png"}}) {
        SCOPED_TRACE(c.stars);
        tapStar(c.stars);
        EXPECT_EQ(dialog->getRating(), c.stars);
        auto* text = dynamic_cast<MultiLangLabelTTF*>(panel->getChildByName("psLabel"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getLocalStringKey(), "rate_text_" + std::to_string(c.stars));
        EXPECT_EQ(text->getString(), getLocalString_fuc("rate_text_" + std::to_string(c.stars)));
        // A text equal to its own key would mean that no translation was found.
        EXPECT_NE(text->getString(), text->getLocalStringKey());
        EXPECT_EQ(text->getColor(), c.colour);
        EXPECT_FLOAT_EQ(text->getFontSize(), 46.0f);
        for (int i = 1; i <= 5; ++i) {
            // With two stars chosen, stars 1 and 2 show the low picture wjx2 and stars 3 to 5 the
            // unlit wjx1.
            const std::string want = i <= c.stars ? c.lit : "zhUi/wjx1.png";
            ASSERT_NE(star(i)->getTexture(), nullptr);
            EXPECT_TRUE(endsWith(star(i)->getTexture()->getPath(), want))
                << "star " << i << " shows " << star(i)->getTexture()->getPath();
        }
    }
    // Only one rating text is ever on the panel.
    int texts = 0;
    // Each match adds 1. The lookup by name above hands back a single node, so it would not notice
    // texts left over from earlier ratings.
    for (eng::Node* child : panel->getChildren()) texts += child->getName() == "psLabel";
    EXPECT_EQ(texts, 1);
}

TEST_F(EvaluationDialogTest, FiveStarsOpenTheStorePageAndMarkTheGameRated) {
    tapStar(4);
    // Four and then five: the last choice decides, not the first.
    tapStar(5);
    // The extra reference keeps the dialog alive once it has left the scene, so its parent can
    // still be read; release() at the end balances it.
    dialog->retain();
    tapRate();
    EXPECT_EQ(rateCalls(), 1);
    EXPECT_TRUE(GameDataClass::getInstance()->getIsRate());
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("IsRate", false));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishArg, nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(EvaluationDialogTest, FewerStarsThankAndStoreNothing) {
    tapStar(5);
    // The reverse order of the five-star test: a five that was taken back must not open the store
    // page.
    tapStar(4);
    tapRate();
    EXPECT_FALSE(panel->isVisible());
    eng::Node* thanks = dialog->getChildByName("bg4");
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->getContentSize(), eng::Size(624, 386));
    EXPECT_EQ(rateCalls(), 0);
    EXPECT_FALSE(GameDataClass::getInstance()->getIsRate());
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("IsRate", false));
    // With the thanks panel up the dialog is not finished yet; the callback waits for that panel's
    // own button.
    EXPECT_EQ(finished, 0);
    world.app().step(0.3f);

    MySprite* ok = nullptr;
    // The button is found by its type, as the MySprite among the thanks panel's children.
    for (eng::Node* child : thanks->getChildren())
        if (auto* b = dynamic_cast<MySprite*>(child)) ok = b;
    ASSERT_NE(ok, nullptr);
    dialog->retain();
    world.tapOn(ok->getChildByName("mDetermineBtnLabel"));
    world.app().step(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(GameDataClass::getInstance()->getIsRate());
    dialog->release();
}

TEST_F(EvaluationDialogTest, CloseRunsTheFinishCallbackOnce) {
    tapStar(3);
    MySprite* close = nullptr;
    // The close button is recognised by the label it carries.
    for (eng::Node* child : panel->getChildren()) {
        if (child->getChildByName("mCloseBtnLabel") != nullptr) close = dynamic_cast<MySprite*>(child);
    }
    ASSERT_NE(close, nullptr);
    // The touch area reaches 25 points past the word on every side.
    const eng::Size word = close->getChildByName("mCloseBtnLabel")->getContentSize();
    // 25 points on both sides add 50 to each dimension: a word of 80 by 30 would give an area of
    // 130 by 80.
    EXPECT_EQ(close->getTouchAreaSize(), eng::Size(word.width + 50, word.height + 50));
    const eng::Vec2 p = uitest::StagedUiWorld::centreOf(close);
    dialog->retain();
    // Two taps with no frame stepped between them, then a third after the dialog has gone: all
    // three together may run the callback only once.
    world.app().tap(p.x, p.y);
    world.app().tap(p.x, p.y);
    world.app().step(0.1f);
    world.app().tap(p.x, p.y);
    world.app().step(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(rateCalls(), 0);
    EXPECT_FALSE(GameDataClass::getInstance()->getIsRate());
    dialog->release();
}

}  // namespace
