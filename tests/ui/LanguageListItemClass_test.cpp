// One language row on the staged assets: what takes a tap and what does not, including a row
// scrolled out of its list's window and a row on a hidden screen.
#include "ui/LanguageListItemClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/MySelfLabelTTF.h"
#include "render/ScrollView.h"
#include "ui/StagedUiWorld.h"

namespace {

TEST(LanguageListItemClass, OnlyAVisibleRowTakesATap) {
    struct Case {
        const char* what;
        std::function<void(eng::ScrollView* list, eng::Node* screen)> setUp;
        float dx, dy;  // finger movement before the release (points)
        bool switches;
    };
    const std::vector<Case> cases = {
        {"a plain tap", [](eng::ScrollView*, eng::Node*) {}, 0, 0, true},
        {"five points up", [](eng::ScrollView*, eng::Node*) {}, 0, 5, true},
        {"six points up", [](eng::ScrollView*, eng::Node*) {}, 0, 6, false},
        {"six points down", [](eng::ScrollView*, eng::Node*) {}, 0, -6, false},
        {"forty points sideways", [](eng::ScrollView*, eng::Node*) {}, 40, 0, true},
        {"off the row's end", [](eng::ScrollView*, eng::Node*) {}, 400, 0, false},
        {"scrolled out of the window",
         [](eng::ScrollView* list, eng::Node*) { list->setContentOffset(eng::Vec2(0, -400)); }, 0, 0, false},
        {"on a hidden screen", [](eng::ScrollView*, eng::Node* screen) { screen->setVisible(false); }, 0, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uitest::StagedUiWorld world;
        // A list window 300 points tall at y 500 holding the row 100 points above its bottom.
        eng::Node* screen = eng::Node::create();
        world.scene()->addChild(screen);
        eng::ScrollView* list = eng::ScrollView::create(eng::Size(720, 300));
        list->setDirection(eng::ScrollView::Direction::VERTICAL);
        list->setContainerSize(eng::Size(720, 1000));
        list->setPosition(0, 500);
        list->setContentOffset(eng::Vec2(0, 0));
        screen->addChild(list);
        LanguageListItemClass* row = LanguageListItemClass::create(4, "Deutsch");
        row->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        row->setPosition(360, 100);
        list->getContainer()->addChild(row);
        EXPECT_EQ(row->getNameLabel()->getString(), "Deutsch");
        c.setUp(list, screen);
        world.app().stepFrames(1);
        const eng::Vec2 p = uitest::StagedUiWorld::centreOf(row);

        world.app().press(p.x, p.y);
        world.app().stepFrames(1);
        world.app().move(p.x + c.dx, p.y + c.dy);
        world.app().stepFrames(1);
        world.app().release(p.x + c.dx, p.y + c.dy);
        world.app().stepFrames(2);
        EXPECT_EQ(MultiLanguageManagerClass::getInstance()->getCurLanguageType(), c.switches ? 4 : 0);
    }
}

}  // namespace
