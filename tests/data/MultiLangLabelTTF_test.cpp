/*
 * Checks that a label made from a text key shows the current language's text and follows a change,
 * while a label made from literal text keeps it. The fixture writes English and German texts,
 * binds a font to each language and only then starts the manager; the tests create labels, switch
 * the language through that manager and read the labels back. The observer count of
 * notify_language must return to its starting value once the autorelease pool is drained.
 */
#include "data/MultiLangLabelTTF.h"

#include <gtest/gtest.h>

#include "render/RenderCaches.h"

#include "core/AutoreleasePool.h"
#include "core/NotificationCenter.h"
#include "data/LanguageFixture.h"
#include "data/MultiLanguageManagerClass.h"
#include "data/MySelfLabelTTF.h"

namespace {

class MultiLangLabelTTFTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fx_.texts("english", "<item key=\"hello\" value=\"Hello\"/>");
        fx_.texts("german", "<item key=\"hello\" value=\"Hallo\"/><item key=\"bye\" value=\"Tschüss\"/>");
        fx_.asset("data/language_support.json",
                  R"([{"type":"english","name":"English"},{"type":"german","name":"Deutsch"}])");
        mgr()->bindLanguageFont(kLanguageEnglish, "fonts/en.ttf");
        mgr()->bindLanguageFont(kLanguageGerman, "fonts/de.ttf");
        mgr()->init("data/language_support.json");
        // Taken after init, so observers that exist by then are not mistaken for labels left
        // behind.
        baseline_ = eng::NotificationCenter::getInstance()->observerCount("notify_language");
    }
    void TearDown() override {
        // Labels that a test did not retain live until this drain; counted earlier, they would
        // still be observers.
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::NotificationCenter::getInstance()->observerCount("notify_language"), baseline_);
        // The manager is shared with other tests, so both languages go back to one common font.
        const std::string standard = "sorvak/font/ruda-regular-webfont.woff.ttf";
        mgr()->bindLanguageFont(kLanguageEnglish, standard);
        mgr()->bindLanguageFont(kLanguageGerman, standard);
    }
    MultiLanguageManagerClass* mgr() { return MultiLanguageManagerClass::getInstance(); }
    datatest::LanguageFixture fx_;
    size_t baseline_ = 0;
};

TEST_F(MultiLangLabelTTFTest, FollowsLanguageChangesInItsOwnFont) {
    // Empties the pool first, or objects left from the setup could die later and lower the count
    // compared at the end.
    eng::AutoreleasePool::drain();
    const long live = eng::Ref::liveCount();
    MultiLangLabelTTF* label = MultiLangLabelTTF::create("hello", 35, eng::Color3B(108, 108, 108));
    label->retain();
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontFile(), "fonts/en.ttf");
    EXPECT_EQ(label->getFontSize(), 35);
    EXPECT_EQ(label->getColor().r, 108);
    EXPECT_EQ(label->getLocalStringKey(), "hello");

    mgr()->changeLanguage_fuc(kLanguageGerman);
    EXPECT_EQ(label->getString(), "Hallo");
    // German is bound to fonts/de.ttf, yet the label keeps the font chosen when it was created.
    EXPECT_EQ(label->getFontFile(), "fonts/en.ttf");

    // Only the German texts hold this key, so the result shows that the lookup uses the language
    // now set.
    label->updateView_fuc("bye");
    EXPECT_EQ(label->getString(), "Tschüss");
    label->updateView_fuc("unknown_key");
    EXPECT_EQ(label->getString(), "unknown_key");
    label->release();
    eng::AutoreleasePool::drain();
    eng::purgeRenderCaches();  // the font's glyph atlas is a cache's
    EXPECT_EQ(eng::Ref::liveCount(), live);
    EXPECT_EQ(eng::NotificationCenter::getInstance()->observerCount("notify_language"), baseline_);
}

TEST_F(MultiLangLabelTTFTest, BoxedLabelAndLiteralLabel) {
    MultiLangLabelTTF* boxed = MultiLangLabelTTF::create(
        "hello", 27, eng::Size(300, 80), eng::TextHAlignment::CENTER, eng::TextVAlignment::BOTTOM);
    EXPECT_EQ(boxed->getString(), "Hello");
    EXPECT_EQ(boxed->getDimensions().width, 300);
    EXPECT_EQ(boxed->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getVerticalAlignment(), eng::TextVAlignment::BOTTOM);

    mgr()->changeLanguage_fuc(kLanguageGerman);
    // This text is also a known key: if it were looked up, it would read "Hallo" here.
    MySelfLabelTTF* literal = MySelfLabelTTF::create("hello", 40, eng::Size(200, 0),
                                                     eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    EXPECT_EQ(literal->getString(), "hello");
    EXPECT_EQ(literal->getFontFile(), "fonts/de.ttf");
    mgr()->changeLanguage_fuc(kLanguageEnglish);
    EXPECT_EQ(literal->getString(), "hello");
    literal->updateView_fuc("Trevalon 0.1.0");
    EXPECT_EQ(literal->getString(), "Trevalon 0.1.0");
    EXPECT_EQ(boxed->getString(), "Hello");
}

}  // namespace
