// The revive dialog's countdown, its decline button and its video outcomes.
#include "gameplay/GameReliveDialogClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Director.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "kit/MySprite.h"
#include "render/Label.h"
#include "render/ProgressTimer.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::noRun;
using playscene_test::Player;

// Both callbacks capture a pointer to this struct, so it has to stay in place for as long as the
// dialog can still call them.
struct Opened {
    GameReliveDialogClass* dialog = nullptr;
    int dismissed = 0;
    int confirmed = 0;
};

void open(PlaySceneWorld& world, Opened* o) {
    world.app().step(1.5f);
    o->dialog = GameReliveDialogClass::create(2, false);
    o->dialog->setDismissCallback([o](NinePNGBaseDialog*) { ++o->dismissed; });
    o->dialog->setConfirmCallback([o](NinePNGBaseDialog*) { ++o->confirmed; });
    eng::Director::getInstance()->getRunningScene()->addChild(o->dialog, 101, std::string("GameReliveDialogClass"));
}

// Looks inside "topPNG", the dialog's inner panel, which must exist. An unknown name there gives
// null, so callers check the result before using it.
MySprite* child(GameReliveDialogClass* d, const char* name) {
    return static_cast<MySprite*>(d->getChildByName("topPNG")->getChildByName(name));
}

TEST(GameReliveDialogClassTest, CountsDownFiveSecondsAndDismissesOnce) {
    PlaySceneWorld world(noRun());
    Opened o;
    open(world, &o);
    // The dialog leaves the scene when it closes. This extra reference keeps it alive for the
    // reads and presses that follow, until the matching release.
    o.dialog->retain();
    std::vector<std::string> shown;
    // Each pass covers one second and reads the label halfway: at 0.5 s, 4.5 s are left and it
    // shows "5", so the label rounds up. The last pass stops at 4.95 s, just short of the timeout,
    // to show that nothing is dismissed early.
    for (int second = 0; second < 5; ++second) {
        world.app().step(0.5f);
        shown.push_back(o.dialog->getNumberLabel()->getString());
        world.app().step(second < 4 ? 0.5f : 0.45f);
        EXPECT_EQ(o.dismissed, 0) << "before " << second + 1 << " s";
    }
    world.app().step(0.05f);  // 5 s since the dialog opened
    shown.push_back(o.dialog->getNumberLabel()->getString());
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(o.dismissed, 1);
    EXPECT_FALSE(o.dialog->getIsCanceledManually());
    EXPECT_FLOAT_EQ(o.dialog->getRing()->getPercentage(), 0.0f);
    // "no thanks" right after the timeout, and again: still one dismissal.
    o.dialog->noBtnCallback_n(nullptr);
    o.dialog->noBtnCallback_n(nullptr);
    world.app().step(3.0f);
    EXPECT_EQ(o.dismissed, 1);
    EXPECT_EQ(o.confirmed, 0);
    o.dialog->release();
}

TEST(GameReliveDialogClassTest, TheDeclineLabelCannotBeSeenOrPressedForTwoSeconds) {
    PlaySceneWorld world(noRun());
    Opened o;
    open(world, &o);
    MySprite* no = child(o.dialog, "noBtn");
    ASSERT_NE(no, nullptr);
    float elapsed = 0.0f;
    for (float t : {0.2f, 1.0f, 1.9f}) {
        world.app().step(t - elapsed);
        // A tap is counted as two frames of 1/60 s, so the next step is shortened by that much:
        // after the check at 0.2 s it is 1.0 - 0.233 = 0.767 s.
        elapsed = t + 2.0f / 60.0f;
        EXPECT_FLOAT_EQ(no->getScale(), 0.0f) << t;
        world.app().tap(360, 207);
        EXPECT_EQ(o.dismissed, 0) << t;
    }
    // This brings the clock to about 2.53 s, well inside the five-second countdown, so the
    // dismissal below can come only from the tap.
    world.app().step(0.6f);
    EXPECT_NEAR(no->getScale(), 1.0f, 0.01f);
    // The same point as the early taps, which shows that those were aimed at the button. The
    // second tap must not dismiss again.
    world.app().tap(360, 207);
    world.app().tap(360, 207);
    world.app().stepFrames(2);
    EXPECT_EQ(o.dismissed, 1);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByName("GameReliveDialogClass"), nullptr);
}

TEST(GameReliveDialogClassTest, AWatchedVideoConfirmsOnceAndACanceledOneResumesTheCountdown) {
    PlaySceneWorld world(noRun());
    Opened o;
    open(world, &o);
    o.dialog->retain();
    world.app().step(1.0f);
    ASSERT_TRUE(world.app().video("canceled"));
    o.dialog->onVideoBtnCallback_fuc(nullptr);
    const float stoppedAt = o.dialog->getRemainingSeconds();
    world.app().step(2.0f);
    // The countdown stood still while the video ran, and runs again after it failed.
    EXPECT_LT(o.dialog->getRemainingSeconds(), stoppedAt);
    // Had the countdown run through the video, the full 2 s would be gone. Losing less than 1.2 s
    // means it was held for at least 0.8 s.
    EXPECT_GT(o.dialog->getRemainingSeconds(), stoppedAt - 1.2f);
    EXPECT_EQ(o.confirmed, 0);
    EXPECT_EQ(o.dismissed, 0);

    world.app().video("viewed");
    o.dialog->onVideoBtnCallback_fuc(nullptr);
    o.dialog->onVideoBtnCallback_fuc(nullptr);  // the overlay is up: nothing more
    world.app().step(4.0f);
    EXPECT_EQ(o.confirmed, 1);
    EXPECT_EQ(o.dismissed, 0);
    EXPECT_EQ(o.dialog->getReliveUsedType(), 2);
    EXPECT_EQ(GameDataClass::getInstance()->getShowVideoNum_fuc(), 1);
    EXPECT_TRUE(GameDataClass::getInstance()->getShowVideoAds_fuc());
    EXPECT_EQ(o.dialog->getParent(), nullptr);
    // Longer than a whole countdown, so one still running would have dismissed by now.
    world.app().step(6.0f);
    EXPECT_EQ(o.dismissed, 0) << "the countdown ran on after the revive";
    o.dialog->release();
}

}  // namespace
