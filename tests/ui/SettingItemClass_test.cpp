// A settings row on the staged assets: where its icon, title and arrow go for either kind of
// title, and that a row without a callback takes no tap.
#include "ui/SettingItemClass.h"

#include <gtest/gtest.h>

#include "kit/tukUIKit.h"
#include "render/Label.h"
#include "render/Sprite.h"
#include "ui/StagedUiWorld.h"

namespace {

TEST(SettingItemClass, LaysOutEitherTitleAndTheArrow) {
    uitest::StagedUiWorld world;
    eng::Label* label = eng::Label::createWithSystemFont("Sound", "", 35);
    // Both colours start away from white, so the two white checks further down can only pass if
    // building the row overwrites the node colour and the text colour alike.
    label->setColor(eng::Color3B(10, 20, 30));
    label->setTextColor(eng::Color4B(200, 0, 0, 255));
    int clicks = 0;
    SettingItemClass* withLabel = SettingItemClass::create(
        "sorvak/language/yuyan.png", [&](MySprite*) { ++clicks; }, label, true, eng::Color3B(255, 200, 0));
    // No callback, a sprite for a title and no arrow: the opposite of the first row in each of
    // these.
    SettingItemClass* withPicture = SettingItemClass::create(
        "sorvak/language/hp.png", nullptr, tuk_CreateSprite_fuc("sorvak/language/yuyan_di.png"), false,
        eng::Color3B::WHITE);
    ASSERT_NE(withLabel, nullptr);
    ASSERT_NE(withPicture, nullptr);
    world.scene()->addChild(withLabel);
    world.scene()->addChild(withPicture);
    // The rows stand 300 apart and are 120 tall, so a tap on one cannot land on the other.
    withLabel->setPosition(360, 800);
    withPicture->setPosition(360, 500);

    const eng::Size s = withLabel->getContentSize();
    EXPECT_EQ(s, eng::Size(600, 120));
    // With its anchor on the left edge, the icon begins 100 points outside the row's own left
    // side, centred on half of the height, 120 / 2 = 60.
    EXPECT_EQ(withLabel->getIcon()->getPosition(), eng::Vec2(-100, 60));
    EXPECT_EQ(withLabel->getIcon()->getAnchorPoint(), eng::Vec2(0, 0.5f));
    // On a 600-point row the label stands at 90, the arrow at 510 and a picture title at 210.
    EXPECT_EQ(withLabel->getTitleTTF()->getPosition(), eng::Vec2(s.width * 0.15f, 60));
    EXPECT_EQ(withLabel->getTitleTTF()->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(withLabel->getTitleTTF()->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(withLabel->getTitleTTF()->getOpacity(), 200);
    eng::Node* arrow = withLabel->getChildByName("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), eng::Vec2(s.width * 0.85f, 60));
    EXPECT_EQ(arrow->getColor(), eng::Color3B(255, 200, 0));

    EXPECT_EQ(withPicture->getTitle()->getPosition(), eng::Vec2(s.width * 0.35f, 60));
    EXPECT_EQ(withPicture->getTitle()->getColor(), eng::Color3B(177, 255, 236));
    EXPECT_EQ(withPicture->getChildByName("arrow"), nullptr);
    EXPECT_EQ(withPicture->getTitleTTF(), nullptr);

    world.tapOn(withLabel);
    world.tapOn(withPicture);
    world.app().step(0.1f);
    // One click after two taps: the first row counted its own, and the tap on the disabled row
    // added nothing.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(withPicture->isEnabled());
}

}  // namespace
