// The language screen on the staged assets: its rows for the offered languages, a tap versus a
// drag on a row, switching (every row and text follow at once), the close button, and a switch
// to each shipped language surviving a restart of the program.
#include "ui/LanguageSetSceneClass.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/NotificationCenter.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "kit/tukUITableViewClass.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/TableViewCell.h"
#include "render/Texture2D.h"
#include "support/TestDataDir.h"
#include "support/TouchBelow.h"
#include "ui/EvaluationDialog.h"
#include "ui/ExitDialogClass.h"
#include "ui/HomeBinaryRun.h"
#include "ui/LanguageListItemClass.h"
#include "ui/SettingLayerClass.h"
#include "ui/SignInDialogClass.h"
#include "ui/StagedUiWorld.h"

namespace {

// The size test must come first: size() is unsigned, so a 5-character s against a 13-character
// tail would wrap to a huge start position and compare would throw std::out_of_range.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The texts of a shipped language, read straight from its file.
std::map<std::string, std::string> textsOf(const std::string& folder) {
    // An empty map is the answer when the file does not load, so callers check for it or use at(),
    // which throws on the missing key. A loaded file is expected to have a root named string whose
    // items all carry both attributes; if a key is repeated, the last item wins.
    std::map<std::string, std::string> texts;
    tinyxml2::XMLDocument doc;
    const std::string path = std::string(TREVALON_STAGED_ASSETS) + "/language/" + folder + "/strMap.xml";
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return texts;
    for (const auto* item = doc.FirstChildElement("string")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        texts[item->Attribute("key")] = item->Attribute("value");
    return texts;
}

// Depth first, each node before its children. Hidden nodes are visited too, since nothing here
// asks for visibility. node must not be null.
void forEachNode(eng::Node* node, const std::function<void(eng::Node*)>& fn) {
    fn(node);
    for (eng::Node* child : node->getChildren()) forEachNode(child, fn);
}

// gtest builds a new fixture, and so a new world, for each TEST_F. A test must call open() before
// rows(), rowOf() or dragOn(), because screen is null until then.
class LanguageSetSceneTest : public ::testing::Test {
  protected:
    // The scene owns the screen once it is added; the pointer kept here is a plain one and goes
    // stale when the scene is replaced. The restart test therefore calls open() again for each
    // language.
    void open() {
        screen = LanguageSetSceneClass::create();
        screen->setBackCallback_fuc([this](eng::Node*) { ++backs; });
        world.scene()->addChild(screen, 1000, "mLanguageLayer");
        world.app().step(0.2f);
    }
    // Walks the whole list view and picks rows by class, so how deep a cell holds its row does not
    // matter. The result is in tree order, which need not be the order on screen; tests that care
    // about position compare coordinates instead.
    std::vector<LanguageListItemClass*> rows() const {
        std::vector<LanguageListItemClass*> out;
        forEachNode(screen->getLanguageList(), [&](eng::Node* n) {
            if (auto* r = dynamic_cast<LanguageListItemClass*>(n)) out.push_back(r);
        });
        return out;
    }
    // Searches afresh on each call, so no row pointer is carried over a switch or a scroll. Null
    // when no row has that type.
    LanguageListItemClass* rowOf(int type) const {
        for (LanguageListItemClass* r : rows())
            if (r->getLanguageType() == type) return r;
        return nullptr;
    }
    // Gives the path of the whole texture, not the name of a frame within it: for a sprite cut
    // from a sheet this is the sheet's file. The checks cover a sprite without frame or texture,
    // but s itself must not be null.
    static std::string picture(const eng::Sprite* s) {
        return s->getSpriteFrame() && s->getSpriteFrame()->getTexture() ? s->getSpriteFrame()->getTexture()->getPath()
                                                                        : "";
    }
    // Counts over everything recorded in effects(), with each match adding 1. A test that wants
    // the sounds of one tap has to clear the record just before it.
    int buttonSounds() {
        int n = 0;
        for (const std::string& e : world.effects()) n += e.find("sorvak/mp3/btn") != std::string::npos;
        return n;
    }
    // Presses on a row, moves the finger straight up by dy points in one-point steps, releases.
    void dragOn(const eng::Node* row, float dy) {
        const eng::Vec2 p = uitest::StagedUiWorld::centreOf(row);
        world.app().press(p.x, p.y);
        world.app().stepFrames(1);
        // With dy 6 the finger makes six moves, at 1 to 6 points; with dy 0 the loop is skipped
        // and the gesture is a plain tap. Only whole, non-negative distances are stepped through
        // properly.
        for (float y = 1; y <= dy; ++y) {
            world.app().move(p.x, p.y + y);
            world.app().stepFrames(1);
        }
        // Read while the finger is still down, so it tells how the list judged the moves and not
        // what state the release leaves behind.
        draggedList = screen->getLanguageList()->getTableView()->isTouchMoved();
        world.app().release(p.x, p.y + dy);
        world.app().step(0.5f);
    }

    // Declared first, so it is destroyed last among the members.
    uitest::StagedUiWorld world;  // English
    LanguageSetSceneClass* screen = nullptr;
    int backs = 0;
    bool draggedList = false;
};

TEST_F(LanguageSetSceneTest, ListsTheOfferedLanguagesWithTheCurrentOneMarked) {
    open();
    const auto& offered = MultiLanguageManagerClass::getInstance()->getDisplayNameList();
    ASSERT_EQ(offered.size(), 7u);
    const auto shown = rows();
    // Equal counts, together with finding each offered type below, rule out a surplus row as well
    // as a missing one.
    ASSERT_EQ(shown.size(), offered.size());
    for (size_t i = 0; i < offered.size(); ++i) {
        SCOPED_TRACE(offered[i].name);
        LanguageListItemClass* r = rowOf(offered[i].type);
        // Stops the test on a missing row, which also lets the position check further down use
        // rowOf() without testing for null.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getNameLabel()->getString(), offered[i].name);
        EXPECT_EQ(r->getName(), "content");
        const bool current = offered[i].type == 0;
        EXPECT_TRUE(endsWith(picture(r), current ? "yuyan_di2.png" : "yuyan_di1.png")) << picture(r);
        EXPECT_TRUE(endsWith(picture(r->getRadio()), current ? "anniu2.png" : "anniu1.png"));
    }
    // Listed top-down in the file's order.
    for (size_t i = 1; i < offered.size(); ++i) {
        // World y grows upwards, so an earlier language must have the larger y. Seven languages
        // give six neighbouring pairs.
        EXPECT_GT(uitest::StagedUiWorld::centreOf(rowOf(offered[i - 1].type)).y,
                  uitest::StagedUiWorld::centreOf(rowOf(offered[i].type)).y);
    }
}

// Choosing the language already in use must leave everything as it was: the type, the observers,
// the sound record and the store.
TEST_F(LanguageSetSceneTest, TappingTheCurrentLanguageOnlyClicks) {
    open();
    int notices = 0;
    eng::Node* observer = eng::Node::create();
    world.scene()->addChild(observer);
    eng::NotificationCenter::getInstance()->addObserver(observer, [&](eng::Ref*) { ++notices; }, "notify_language");
    world.effects().clear();
    world.tapOn(rowOf(0));
    world.app().step(0.1f);
    EXPECT_EQ(MultiLanguageManagerClass::getInstance()->getCurLanguageType(), 0);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(buttonSounds(), 0);
    // The key must be absent altogether; a stored 0 would also mean English but would show that a
    // switch had been carried out.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey("game_lang"));
    // The centre is a singleton and the callback refers to the local notices, so it has to be
    // removed before the test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(observer);
}

TEST_F(LanguageSetSceneTest, AnotherLanguageSwitchesEveryRowAndTextAtOnce) {
    // Created before the switch, while English is current, so the check below shows that an
    // existing label changes its text and not merely that new labels start out right.
    auto* title = MultiLangLabelTTF::create("Exit_Game", 30, eng::Color3B::WHITE);
    world.scene()->addChild(title);
    open();
    world.effects().clear();
    world.tapOn(rowOf(9));  // Japanese
    world.app().step(0.1f);
    EXPECT_EQ(MultiLanguageManagerClass::getInstance()->getCurLanguageType(), 9);
    // The default of -1 is no language used here, so a key that was never written cannot pass for
    // a stored choice.
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), 9);
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_EQ(title->getString(), textsOf("japanese").at("Exit_Game"));
    for (LanguageListItemClass* r : rows()) {
        SCOPED_TRACE(r->getLanguageDisplayName());
        const bool current = r->getLanguageType() == 9;
        EXPECT_TRUE(endsWith(picture(r), current ? "yuyan_di2.png" : "yuyan_di1.png"));
        EXPECT_TRUE(endsWith(picture(r->getRadio()), current ? "anniu2.png" : "anniu1.png"));
    }
}

TEST_F(LanguageSetSceneTest, ASixPointDragScrollsAndAFivePointOneStillSwitches) {
    open();
    struct Case {
        int language;
        float dy;
        bool switches;
    };
    // The cases share one screen and build on each other. The expected type goes 0 after the
    // 6-point drag on row 2, 2 after the 5-point one, still 2 after 20 points on row 4, and 4
    // after the plain tap.
    int current = 0;
    for (const Case& c : std::vector<Case>{{2, 6, false}, {2, 5, true}, {4, 20, false}, {4, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << ", drag " << c.dy);
        dragOn(rowOf(c.language), c.dy);
        if (c.switches) current = c.language;
        EXPECT_EQ(MultiLanguageManagerClass::getInstance()->getCurLanguageType(), current);
        // Checks the other side of the same gesture: the list must report a drag exactly when the
        // row did not switch, so no movement counts as both or as neither.
        EXPECT_EQ(draggedList, !c.switches) << "a move is either a tap of the row or a drag of the list";
    }
}

TEST_F(LanguageSetSceneTest, HeaderTakesItsTouchesAndCloseGoesBack) {
    open();
    int reachedBelow = 0;
    auto* below = trevalon_test::listenBelowEverything(&reachedBelow);
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    world.app().tap(60, win.height - 30);  // on the header, away from the close button
    EXPECT_EQ(reachedBelow, 0);
    // This tap also proves that the listener works; without it, the count of 0 after the header
    // tap could just mean that nothing was listening.
    world.app().tap(360, 40);  // under the list: the screen claims nothing there
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_TRUE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());

    // Closing takes the screen out of its parent, which may hold the last reference. The extra one
    // keeps the pointer valid for the getParent() check and is given back below.
    screen->retain();
    world.tapOn(screen->getChildByName("close"));
    world.app().step(0.1f);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    screen->release();
    // The listener writes to the local reachedBelow, so it must not outlive this test.
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

// Switching to each shipped language, then starting the program again on the same data: every
// text of the screens that follow is that language's, in its font, and the sign-in title picture
// comes from that language's picture sheet.
TEST_F(LanguageSetSceneTest, EachLanguageSurvivesARestart) {
    // A copy rather than a reference, so the loop does not depend on the manager's own list
    // staying in place across world.restart().
    const std::vector<LanguageDisplayName_S> offered = MultiLanguageManagerClass::getInstance()->getDisplayNameList();
    for (const LanguageDisplayName_S& language : offered) {
        const std::string folder = MultiLanguageManagerClass::toString(language.type);
        SCOPED_TRACE(folder);
        open();
        world.tapOn(rowOf(language.type));
        world.app().step(0.1f);
        world.restart();
        // After the restart the type can only come from the stored data, so this checks saving and
        // loading together. The screens below are pointless in the wrong language, hence the
        // assert.
        ASSERT_EQ(MultiLanguageManagerClass::getInstance()->getCurLanguageType(), language.type);

        // The screens that follow: settings with the rating dialog, sign-in, quit, languages.
        auto* settings = SettingLayerClass::create();
        world.scene()->addChild(settings, 89);
        world.app().step(1.0f);
        world.tapOn(settings->getRowContainer()->getChildByName("ratingRow"));
        world.app().step(0.3f);
        auto* rating = dynamic_cast<EvaluationDialog*>(settings->getChildByName("mEvaluationDialog"));
        ASSERT_NE(rating, nullptr);
        rating->onGetFiveStarCallback(dynamic_cast<MySprite*>(rating->getChildByName("bg1")->getChildByTag(2)));
        world.scene()->addChild(SignInDialogClass::create(), 99, "SignInDialogClass");
        world.scene()->addChild(ExitDialogClass::create(), 10001);
        world.app().step(0.5f);

        const auto texts = textsOf(folder);
        ASSERT_FALSE(texts.empty());
        const std::string font = MultiLanguageManagerClass::getInstance()->getLanguageFont_fuc(language.type);
        // Counts the labels visited, because a walk that met none would otherwise pass without
        // checking anything.
        int checked = 0;
        forEachNode(world.scene(), [&](eng::Node* n) {
            auto* label = dynamic_cast<MultiLangLabelTTF*>(n);
            if (label == nullptr) return;
            ++checked;
            const std::string& key = label->getLocalStringKey();
            // Inside the lambda this leaves only the lambda: the walk goes on to the next label,
            // and at(key) below is not reached for an unknown key.
            ASSERT_TRUE(texts.count(key)) << key;
            // The language's own text (a key without one would show the bare key).
            EXPECT_EQ(label->getString(), texts.at(key)) << key;
            EXPECT_EQ(label->getFontFile(), font) << key;
        });
        EXPECT_GE(checked, 12);
        eng::Node* signIn = world.scene()->getChildByName("SignInDialogClass")->getChildByName("bg1");
        auto* dayLabel = dynamic_cast<MySelfLabelTTF*>(signIn->getChildByName("signInSp0")->getChildByName("dayLabel"));
        ASSERT_NE(dayLabel, nullptr);
        const std::string dayOne = dayLabel->getString();
        // The child index starts at 0 while the day in the text starts at 1, so signInSp0 is
        // expected to show day 1.
        EXPECT_EQ(dayOne, tuk_formatString_fuc(texts.at("signin_day_desc"), 1));
        EXPECT_TRUE(endsWith(picture(dynamic_cast<eng::Sprite*>(signIn)), "language/" + folder + "/multilanguage.png"))
            << picture(dynamic_cast<eng::Sprite*>(signIn));

        world.restart();  // back to a fresh scene for the next language
    }
}

}  // namespace

namespace {

// The game binary: the language is chosen on the language screen reached from the home scene's
// settings; a new start of the program on the same data shows the home scene, the settings, the
// rating dialog, the language list, the sign-in dialog and the quit question wholly in it.
TEST(LanguageJourney, EachShippedLanguageSurvivesARestartOfTheGame) {
    // The list in its file's order (its rows stand 105 points apart from the top one down);
    // English last, so that every pick is a switch away from the language before it.
    const std::vector<std::pair<std::string, int>> order = {{"russian", 6}, {"japanese", 5}, {"german", 4},
                                                            {"french", 3},  {"spanish", 2},  {"chinese", 1},
                                                            {"english", 0}};
    // All languages are loaded up front, since each screen is also searched for texts of the
    // languages not chosen.
    std::map<std::string, std::map<std::string, std::string>> all;
    for (const auto& [folder, row] : order) all[folder] = textsOf(folder);
    uitest::HomeBinaryRun run(trevalon_test::testDataDir(), [](eng::UserDefault* store) {
        store->setBoolForKey("mSignInState_n", false);  // collected today: the home opens no dialog
        // Matches the --day value given to every start below; the two have to be changed together.
        store->setIntegerForKey("mCurDay_n", 12);
    });
    const std::vector<std::string> day = {"--day", "12"};
    for (const auto& [folder, row] : order) {
        SCOPED_TRACE(folder);
        const int type = MultiLanguageManagerClass::parse(folder);
        // Row 0 stands at y 995 and each further one 105 lower: japanese, row 5, is tapped at 995
        // - 525 = 470. The script's $ROW_Y takes this number.
        const std::map<std::string, std::string> words = {{"$ROW_Y", std::to_string(995 - 105 * row)}};
        ASSERT_EQ(run.play("lang_pick.script", day, words), 0) << run.output();
        rapidjson::Document doc;
        ASSERT_TRUE(run.read("switched.json", &doc));
        ASSERT_EQ(uitest::HomeBinaryRun::setting(doc, "game_lang"), std::to_string(type));

        // A second start on the same data that is told nothing about the language, so what it
        // shows can only follow from the stored setting.
        ASSERT_EQ(run.play("lang_screens.script", day), 0) << run.output();
        const auto& mine = all.at(folder);
        for (const char* dump : {"home", "settings", "rating", "languages", "signin", "exit"}) {
            SCOPED_TRACE(dump);
            ASSERT_TRUE(run.read(std::string(dump) + ".json", &doc));
            std::vector<std::string> shown;
            uitest::HomeBinaryRun::texts(doc["scene"], &shown);
            int own = 0;
            for (const std::string& text : shown) {
                bool ownText = false;
                for (const auto& [key, value] : mine) ownText = ownText || value == text;
                own += ownText;
                // A key shown as text means its translation was not looked up. Keys whose text is
                // equal to the key are let through.
                EXPECT_FALSE(mine.count(text) && mine.at(text) != text) << "a bare key: " << text;
                // Two languages may share a word. A text that is also this language's own counts
                // as own and skips the search below, which would otherwise report it as foreign.
                // Texts found in no language, such as plain numbers, pass both checks.
                if (ownText) continue;
                for (const auto& [other, texts] : all) {
                    for (const auto& [key, value] : texts)
                        EXPECT_NE(value, text) << "the " << other << " text of " << key;
                }
            }
            // Keeps an empty or wordless dump from passing, as the loop above would then find
            // nothing to object to.
            EXPECT_GE(own, 1);
        }
        ASSERT_TRUE(run.read("rating.json", &doc));
        const rapidjson::Value* rating = uitest::HomeBinaryRun::find(doc["scene"], "psLabel");
        ASSERT_NE(rating, nullptr);
        EXPECT_EQ(std::string((*rating)["text"].GetString()), mine.at("rate_text_3"));
        // doc is reused for each dump, so pointers found in the previous one, such as rating, must
        // not be used from here on.
        ASSERT_TRUE(run.read("signin.json", &doc));
        const rapidjson::Value* dialog = uitest::HomeBinaryRun::find(doc["scene"], "SignInDialogClass");
        ASSERT_NE(dialog, nullptr);
        // Searched from the dialog and not from the scene, because bg1 is not a unique name: the
        // rating dialog has a child called that too.
        const rapidjson::Value* plate = uitest::HomeBinaryRun::find(*dialog, "bg1");
        EXPECT_TRUE(endsWith((*plate)["picture"].GetString(), "language/" + folder + "/multilanguage.png"))
            << (*plate)["picture"].GetString();
        ASSERT_TRUE(run.read("home.json", &doc));
        std::vector<std::string> home;
        uitest::HomeBinaryRun::texts(doc["scene"], &home);
        EXPECT_NE(std::find(home.begin(), home.end(), mine.at("btn_play")), home.end());
    }
}

}  // namespace
