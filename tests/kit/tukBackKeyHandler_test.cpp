// Back goes to the topmost screen or dialog that takes it, and to the scene's own Back last.
#include "kit/tukBackKeyHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/CSceneExClass.h"
#include "support/RefLeakCheck.h"
#include "support/TestDataDir.h"
#include "testing/HeadlessApp.h"

namespace {

using trevalon_test::testDataDir;

// A scene that writes down who was asked for Back, in order.
class AskedScene : public CSceneExClass {
  public:
    static AskedScene* create() {
        auto* s = new AskedScene();
        s->autorelease();
        return s;
    }
    void onkeyBack() override { asked += "scene "; }
    std::string asked;
};

// Each handler adds its name and a space to the scene's log, so the log shows who was asked and in
// what order. back() clears the log first, so each result covers one key press.
class BackKeyHandlerTest : public trevalon::testsupport::RefLeakTest {
  protected:
    eng::testing::HeadlessApp app_{TREVALON_STAGED_ASSETS, testDataDir(), 1};

    // A node on parent at z whose handler notes its name and answers `takes`.
    eng::Node* screen(eng::Node* parent, int z, const std::string& name, const bool& takes,
                      AskedScene* scene) {
        eng::Node* n = eng::Node::create();
        parent->addChild(n, z, name);
        // takes is held by reference and read when Back arrives, so the caller's bool has to
        // outlive the node's time on stage. The scene is held as a plain pointer, which works
        // because the nodes sit below that scene.
        tuk_AddBackKeyHandler_fuc(n, [scene, name, &takes]() {
            scene->asked += name + " ";
            return takes;
        });
        return n;
    }
    std::string back(AskedScene* scene) {
        scene->asked.clear();
        app_.key("back");
        return scene->asked;
    }
};

TEST_F(BackKeyHandlerTest, TopmostShownHandlerFirstAndTheSceneLast) {
    // "high" is drawn last; "nested" (child of "low", above it) comes before "low" itself.
    struct Case {
        bool highTakes, highShown, nestedTakes, lowTakes, lowShown;
        const char* asked;
    };
    // Asking stops at the first handler that returns true, and the scene's own Back runs only when
    // none does. Z-order counts within one parent: nested has z 100 but belongs to low at z 5, so
    // high at z 50 is still asked first.
    const Case cases[] = {
        {true, true, true, true, true, "high "},
        {false, true, true, true, true, "high nested "},
        {true, false, true, true, true, "nested "},
        {false, true, false, true, true, "high nested low "},
        {false, true, false, false, true, "high nested low scene "},
        {false, true, true, true, false, "high scene "},  // a hidden screen hides its dialogs too
        {true, false, true, true, false, "scene "},
    };
    for (const Case& c : cases) {
        auto* scene = AskedScene::create();
        // A fresh scene for each case. The handlers of the case before refer to bools that ended
        // with its loop pass, so they must not be asked again.
        eng::Director::getInstance()->runWithScene(scene);
        app_.step(1.0f / 60);
        bool highTakes = c.highTakes, nestedTakes = c.nestedTakes, lowTakes = c.lowTakes;
        eng::Node* low = screen(scene, 5, "low", lowTakes, scene);
        screen(low, 100, "nested", nestedTakes, scene);
        eng::Node* high = screen(scene, 50, "high", highTakes, scene);
        // Visibility changes after the handlers were added, so it has to be checked when the key
        // arrives.
        high->setVisible(c.highShown);
        low->setVisible(c.lowShown);
        EXPECT_EQ(back(scene), c.asked)
            << "high takes " << c.highTakes << " shown " << c.highShown << ", nested takes " << c.nestedTakes
            << ", low takes " << c.lowTakes << " shown " << c.lowShown;
    }
}

TEST_F(BackKeyHandlerTest, AHandlerThatClosesItsScreenHandsTheNextBackToTheOneBelow) {
    auto* scene = AskedScene::create();
    eng::Director::getInstance()->runWithScene(scene);
    app_.step(1.0f / 60);
    // Declared for the whole test because the handler of "below" keeps a reference to it.
    const bool takes = true;
    screen(scene, 5, "below", takes, scene);
    eng::Node* top = eng::Node::create();
    scene->addChild(top, 9, "top");
    tuk_AddBackKeyHandler_fuc(top, [scene, top]() {
        scene->asked += "top ";
        // The node goes away while its own handler is still running, so the log entry is written
        // first and nothing captured is used afterwards. Dispatching has to cope with a handler
        // that removes itself.
        top->removeFromParent();
        return true;
    });

    // Sends the press alone; no handler may run yet.
    eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::KeyCode::KEY_BACK, true);
    EXPECT_EQ(scene->asked, "") << "Back acts on release";
    EXPECT_EQ(back(scene), "top ");
    EXPECT_EQ(scene->getChildByName("top"), nullptr);
    // The closed screen took its handler with it, so the next one down is asked.
    EXPECT_EQ(back(scene), "below ");
    // A null node or an empty callback registers nothing and returns nullptr.
    EXPECT_EQ(tuk_AddBackKeyHandler_fuc(nullptr, [] { return true; }), nullptr);
    EXPECT_EQ(tuk_AddBackKeyHandler_fuc(scene, tukBackKeyCallback()), nullptr);
}

}  // namespace
