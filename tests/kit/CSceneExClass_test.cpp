// The base scene: key handling, active flag, background colour layer, touch switches.
#include "kit/CSceneExClass.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "core/Director.h"
#include "core/LayerColor.h"
#include "support/RefLeakCheck.h"
#include "support/TestDataDir.h"
#include "testing/HeadlessApp.h"

namespace {

using trevalon_test::testDataDir;

// Records what the base scene forwards to its hooks.
class ProbeScene : public CSceneExClass {
public:
    static ProbeScene* create(bool topTouch = false, bool sceneTouch = false, bool claim = false) {
        auto* s = new ProbeScene();
        s->m_isTopTouch = topTouch;
        s->m_isSceneTouch = sceneTouch;
        s->claim_ = claim;
        s->autorelease();
        return s;
    }
    void onkeyBack() override { ++backs; }
    void onKeyMenu() override { ++menus; }
    bool top_touchBegin(eng::Touch*, eng::Event*) override {
        ++topBegins;
        return claim_;
    }
    void top_touchEnded(eng::Touch*, eng::Event*) override { ++topEnds; }
    bool TouchBegin(eng::Touch*, eng::Event*) override {
        ++sceneBegins;
        return claim_;
    }
    void TouchEnded(eng::Touch*, eng::Event*) override { ++sceneEnds; }

    int backs = 0, menus = 0, topBegins = 0, topEnds = 0, sceneBegins = 0, sceneEnds = 0;

private:
    bool claim_ = false;
};

// Every scene, layer and listener made here must be gone once the world is torn down.
class CSceneExTest : public trevalon::testsupport::RefLeakTest {
protected:
    void TearDown() override {
        CSceneExClass::setEnableBgColor_fuc(false);
        RefLeakTest::TearDown();
    }
    eng::testing::HeadlessApp app_{TREVALON_STAGED_ASSETS, testDataDir(), 1};
    eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
};

TEST_F(CSceneExTest, BackAndMenuActOnReleaseOnly) {
    auto* scene = ProbeScene::create();
    eng::Director::getInstance()->runWithScene(scene);
    app_.step(1.0f / 60);

    struct KeyCase {
        eng::KeyCode key;
        bool pressed;
        int backs, menus;  // totals after the event
    };
    const KeyCase cases[] = {
        {eng::KeyCode::KEY_BACK, true, 0, 0},  {eng::KeyCode::KEY_BACK, false, 1, 0},
        {eng::KeyCode::KEY_MENU, true, 1, 0},  {eng::KeyCode::KEY_MENU, false, 1, 1},
        {eng::KeyCode::KEY_ENTER, false, 1, 1}, {eng::KeyCode::KEY_SPACE, false, 1, 1},
    };
    for (const auto& c : cases) {
        dispatcher()->dispatchKey(c.key, c.pressed);
        EXPECT_EQ(scene->backs, c.backs) << static_cast<int>(c.key) << " pressed=" << c.pressed;
        EXPECT_EQ(scene->menus, c.menus) << static_cast<int>(c.key) << " pressed=" << c.pressed;
    }
    app_.key("back");
    EXPECT_EQ(scene->backs, 2);
}

TEST_F(CSceneExTest, ActiveOnlyOnStageAndDeafAfterLeaving) {
    auto* first = ProbeScene::create();
    first->retain();
    EXPECT_FALSE(first->getIsActive());
    eng::Director::getInstance()->runWithScene(first);
    app_.step(1.0f / 60);
    EXPECT_TRUE(first->getIsActive());

    const size_t listenersOnStage = dispatcher()->getListenerCount();
    auto* second = ProbeScene::create();
    eng::Director::getInstance()->replaceScene(second);
    app_.step(1.0f / 60);
    EXPECT_FALSE(first->getIsActive());
    EXPECT_TRUE(second->getIsActive());
    // The old scene's keyboard listener went with it: one scene's worth remains.
    EXPECT_EQ(dispatcher()->getListenerCount(), listenersOnStage);

    app_.key("back");
    EXPECT_EQ(first->backs, 0);
    EXPECT_EQ(second->backs, 1);
    first->release();
}

TEST_F(CSceneExTest, BackgroundColourLayer) {
    auto* plain = ProbeScene::create();
    EXPECT_EQ(plain->getBgColorLayer(), nullptr);

    CSceneExClass::setEnableBgColor_fuc(true);
    auto* coloured = ProbeScene::create();
    eng::LayerColor* layer = coloured->getBgColorLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), coloured);
    EXPECT_EQ(layer->getLocalZOrder(), -2);
    EXPECT_EQ(layer->getColor(), eng::Color3B::WHITE);

    // An existing layer keeps its opacity and takes only the RGB part.
    coloured->setSceneBgColor_fuc(eng::Color4B(10, 20, 30, 40));
    EXPECT_EQ(coloured->getBgColorLayer(), layer);
    EXPECT_EQ(layer->getColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 255);

    coloured->removeBgColor_fuc();
    EXPECT_EQ(coloured->getBgColorLayer(), nullptr);
    EXPECT_EQ(coloured->getChildrenCount(), 0u);

    // A fresh layer takes the whole colour, alpha included.
    coloured->setSceneBgColor_fuc(eng::Color4B(1, 2, 3, 100));
    ASSERT_NE(coloured->getBgColorLayer(), nullptr);
    EXPECT_EQ(coloured->getBgColorLayer()->getFillColor(), eng::Color4B(1, 2, 3, 100));
}

TEST_F(CSceneExTest, TouchSwitches) {
    // Off (as in every scene of the game): no touch reaches the hooks.
    auto* off = ProbeScene::create(false, false, true);
    eng::Director::getInstance()->runWithScene(off);
    app_.step(1.0f / 60);
    app_.tap(100, 100);
    EXPECT_EQ(off->topBegins + off->sceneBegins, 0);
    EXPECT_EQ(off->getChildrenCount(), 0u);

    // Top switch: a catcher node at the lowest z-order that owns the touch once claimed.
    auto* top = ProbeScene::create(true, false, true);
    eng::Director::getInstance()->replaceScene(top);
    app_.step(1.0f / 60);
    ASSERT_EQ(top->getChildrenCount(), 1u);
    EXPECT_EQ(top->getChildren()[0]->getLocalZOrder(), INT_MIN);
    app_.tap(100, 100);
    EXPECT_EQ(top->topBegins, 1);
    EXPECT_EQ(top->topEnds, 1);

    // Scene switch: the scene's own listener.
    auto* whole = ProbeScene::create(false, true, true);
    eng::Director::getInstance()->replaceScene(whole);
    app_.step(1.0f / 60);
    app_.tap(100, 100);
    EXPECT_EQ(whole->sceneBegins, 1);
    EXPECT_EQ(whole->sceneEnds, 1);
}

}  // namespace
