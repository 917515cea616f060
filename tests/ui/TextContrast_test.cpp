// Every text of the home side reads against what is drawn behind it: a contrast of at least
// 4.5 : 1 (WCAG AA) between its colour and the rendered scene under its glyphs, on each screen
// and dialog, in every shipped language.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LanguageType.h"
#include "data/MultiLanguageManagerClass.h"
#include "support/TextContrast.h"
#include "ui/HomeTestWorld.h"

namespace {

using home_test::findNamed;
using home_test::HomeTestWorld;

// Walks ten screens in seven languages and opens home afresh in a new HomeTestWorld for each of
// the 70 pairs. Each pair sets the sign-in flag, changes the language, opens home, lets the row's
// own function reach its screen, then measures the texts of the running scene. The helpers ask the
// Director for that scene at each call, so they hold no pointer from one world to the next. A
// separate test checks the ratio itself on known greys.
eng::Node* scene() { return eng::Director::getInstance()->getRunningScene(); }

// The ASSERT leaves only this function when the node is missing, so callers run on; the screen
// loop looks for the fatal failure before it measures.
void tap(HomeTestWorld& world, const std::string& name) {
    eng::Node* node = findNamed(scene(), name);
    ASSERT_NE(node, nullptr) << name;
    world.tapNode(node);
}

void openRating(HomeTestWorld& world) {
    tap(world, "Set");
    world.settle();
    tap(world, "ratingRow");
    world.app().step(0.5f);
}

TEST(TextContrast, TheRatioIsWcagsAndMeasuredBehindTheGlyphs) {
    const struct {
        eng::Color3B a, b;
        double ratio;
    } cases[] = {{{255, 255, 255}, {0, 0, 0}, 21.0}, {{0, 0, 0}, {0, 0, 0}, 1.0},
                 {{108, 108, 108}, {255, 255, 255}, 5.25}, {{136, 136, 136}, {255, 255, 255}, 3.5}};
    for (const auto& c : cases) {
        // The ratio must not depend on which colour is the text, hence both orders. The tolerance
        // covers the rounded figures: grey 136 on white comes to about 3.54 and is listed as 3.5.
        EXPECT_NEAR(trevalon_test::contrastRatio(c.a, c.b), c.ratio, 0.05);
        EXPECT_NEAR(trevalon_test::contrastRatio(c.b, c.a), c.ratio, 0.05);
    }
}

TEST(TextContrast, EveryTextOfTheHomeSideReadsInEveryLanguage) {
    const struct Screen {
        const char* name;
        // Stored as "mSignInState_n" through the world's constructor, before home opens. Only the
        // daily bonus row sets it, and its open function does nothing, so that dialog has to come
        // up with home by itself.
        bool signInWaiting;
        std::function<void(HomeTestWorld&)> open;
    } screens[] = {
        {"home", false, [](HomeTestWorld&) {}},
        {"exit dialog", false, [](HomeTestWorld& w) { w.app().key("back"); w.app().step(0.5f); }},
        {"settings", false, [](HomeTestWorld& w) { tap(w, "Set"); w.settle(); }},
        {"language list", false, [](HomeTestWorld& w) { tap(w, "Set"); w.settle(); tap(w, "languageRow"); w.settle(); }},
        {"rating", false, openRating},
        {"rating, one star", false,
         [](HomeTestWorld& w) {
             openRating(w);
             w.tapNode(findNamed(scene(), "bg1")->getChildByTag(1));
             w.app().step(0.3f);
         }},
        {"rating, four stars", false,
         [](HomeTestWorld& w) {
             openRating(w);
             w.tapNode(findNamed(scene(), "bg1")->getChildByTag(4));
             w.app().step(0.3f);
         }},
        {"rating thanks", false,
         [](HomeTestWorld& w) {
             openRating(w);
             w.tapNode(findNamed(scene(), "bg1")->getChildByTag(3));
             tap(w, "mEvaluationBtn");
             w.app().step(0.5f);
             // Without this check a tap that led nowhere would leave the earlier rating panel up,
             // and its texts would be measured under the name of the thanks panel.
             ASSERT_NE(findNamed(scene(), "bg4"), nullptr);
         }},
        {"daily bonus", true, [](HomeTestWorld&) {}},
        {"coin offer", false, [](HomeTestWorld& w) { tap(w, "giftBtn"); w.settle(); }},
    };
    const struct {
        int type;
        const char* name;
    } languages[] = {{kLanguageEnglish, "en"}, {kLanguageChinese, "zh"},  {kLanguageFrench, "fr"},
                     {kLanguageGerman, "de"},  {kLanguageSpanish, "es"}, {kLanguageRussian, "ru"},
                     {kLanguageJapanese, "ja"}};
    for (const auto& language : languages) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " in " + language.name);
            HomeTestWorld world([&](eng::UserDefault* s) { s->setBoolForKey("mSignInState_n", screen.signInWaiting); });
            // The language changes before openHome, so home and what opens from it are built in
            // that language.
            MultiLanguageManagerClass::getInstance()->changeLanguage_fuc(language.type);
            world.openHome();
            world.settle();
            screen.open(world);
            if (testing::Test::HasFatalFailure()) return;
            const auto texts = trevalon_test::measureTextContrast(eng::Director::getInstance()->getRunningScene(), 720, 1280);
            // An empty list would let the loop below pass without checking a single text.
            EXPECT_GT(texts.size(), 0u);
            for (const auto& t : texts) {
                EXPECT_GE(t.ratio, 4.5) << "\"" << t.text << "\" (" << int(t.colour.r) << "," << int(t.colour.g) << ","
                                        << int(t.colour.b) << ") on (" << int(t.background.r) << ","
                                        << int(t.background.g) << "," << int(t.background.b) << "), "
                                        << t.glyphPixels << " glyph pixels";
            }
        }
    }
}

}  // namespace
