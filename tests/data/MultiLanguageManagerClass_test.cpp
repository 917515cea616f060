/*
 * Checks which language the manager picks, which folder it then loads, and what a change does to
 * texts, fonts and picture frames. Each test writes text files and a language list into the
 * scratch asset root, calls init, which weighs the saved choice, the device language and the list,
 * and then changes language or reads the results. The chosen number and the loaded folder can
 * differ, so they are checked apart. The last test runs the same manager over the shipped assets.
 * Manager, text map, settings and caches are shared, which is why tests clear or restore them.
 */
#include "data/MultiLanguageManagerClass.h"

#include <gtest/gtest.h>

#include <string>

#include "core/NotificationCenter.h"
#include "data/CStrinCfgClass.h"
#include "data/LanguageFixture.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/UserDefault.h"

namespace {

constexpr const char* kList = "data/language_support.json";

class MultiLanguageManagerClassTest : public ::testing::Test {
  protected:
    // The files differ on purpose: "coin" exists in English and Chinese but not in German, so a
    // test can see what happens to a text the new file lacks.
    void SetUp() override {
        fx_.texts("english", "<item key=\"hello\" value=\"Hello\"/><item key=\"coin\" value=\"Coins\"/>");
        fx_.texts("chinese", "<item key=\"hello\" value=\"你好\"/><item key=\"coin\" value=\"金币\"/>");
        fx_.texts("chinese_tradition", "<item key=\"hello\" value=\"你好(繁)\"/>");
        fx_.texts("german", "<item key=\"hello\" value=\"Hallo\"/>");
    }
    // The frame and texture caches outlive the fixture; without this, pictures of one test could
    // answer lookups in the next.
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    void offer(const std::string& json) { fx_.asset(kList, json); }
    MultiLanguageManagerClass* mgr() { return MultiLanguageManagerClass::getInstance(); }
    datatest::LanguageFixture fx_;
};

TEST_F(MultiLanguageManagerClassTest, FolderNamesBothWays) {
    // The two directions are not inverses. Dutch, Hungarian, Norwegian and Polish have folder
    // names that parse back to 0, and numbers without a folder, such as 16 or -1, give "english".
    const struct {
        int number;
        const char* folder;
        int parsed;  // parse(folder)
    } cases[] = {
        {0, "english", 0},  {1, "chinese", 1},     {2, "french", 2},       {3, "italian", 3},
        {4, "german", 4},   {5, "spanish", 5},     {6, "dutch", 0},        {7, "russian", 7},
        {8, "korean", 8},   {9, "japanese", 9},    {10, "hungarian", 0},   {11, "portuguese", 11},
        {12, "arabic", 12}, {13, "norwegian", 0},  {14, "polish", 0},      {15, "turkish", 15},
        {16, "english", 0}, {19, "english", 0},    {20, "vietnamese", 20}, {21, "chinese_tradition", 21},
        {22, "thai", 22},   {23, "indonesia", 23}, {24, "english", 0},     {-1, "english", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiLanguageManagerClass::toString(c.number), c.folder) << c.number;
        EXPECT_EQ(MultiLanguageManagerClass::parse(c.folder), c.parsed) << c.folder;
    }
    // Matching is case-sensitive; an unknown or empty name falls back to 0.
    EXPECT_EQ(MultiLanguageManagerClass::parse("English"), 0);
    EXPECT_EQ(MultiLanguageManagerClass::parse(""), 0);
}

TEST_F(MultiLanguageManagerClassTest, StartsInSavedOrDeviceLanguage) {
    const std::string withTraditional =
        R"([{"type":"english","name":"English"},{"type":"chinese_tradition","name":"繁體中文"}])";
    const std::string withoutTraditional =
        R"([{"type":"english","name":"English"},{"type":"german","name":"Deutsch"}])";
    // Where the language is not offered, the number is kept but the English files are loaded:
    // saved 21 without Traditional Chinese in the list gives current 21 and folder "english". A
    // saved 0 is a real choice and beats a German device.
    const struct {
        const char* name;
        std::string list;
        int saved;  // -1: no saved choice
        int device;
        int current;
        const char* folder;
        const char* hello;
    } cases[] = {
        {"saved 21, offered", withTraditional, 21, 4, 21, "chinese_tradition", "你好(繁)"},
        {"saved 21, not offered", withoutTraditional, 21, 4, 21, "english", "Hello"},
        {"device 17", withoutTraditional, -1, 17, 17, "english", "Hello"},
        {"device German", withoutTraditional, -1, 4, 4, "german", "Hallo"},
        {"saved beats device", withoutTraditional, 0, 4, 0, "english", "Hello"},
    };
    for (const auto& c : cases) {
        offer(c.list);
        eng::UserDefault* store = eng::UserDefault::getInstance();
        if (c.saved >= 0) {
            store->setIntegerForKey("game_lang", c.saved);
        } else {
            // The store is shared by the rows, so the key has to be deleted; otherwise the choice
            // of the row before would hide the device language.
            store->deleteValueForKey("game_lang");
        }
        // Copied so that the provider holds the number itself and does not depend on the loop's
        // row.
        const int device = c.device;
        setDeviceLanguageProvider_fuc([device] { return device; });
        // Loading keeps older texts that the new file lacks, so a "hello" from the row before
        // could hide a failed load.
        CStrinCfgClass::getInstance()->clear_fuc();
        mgr()->init(kList);
        EXPECT_EQ(mgr()->getCurLanguageType(), c.current) << c.name;
        EXPECT_EQ(mgr()->getLoadedFolder_fuc(), c.folder) << c.name;
        EXPECT_EQ(getLocalString_fuc("hello"), c.hello) << c.name;
        // Starting up never writes the choice.
        EXPECT_EQ(store->hasKey("game_lang"), c.saved >= 0) << c.name;
    }
}

TEST_F(MultiLanguageManagerClassTest, ChangeSavesNotifiesAndKeepsTextsTheNewFileLacks) {
    offer(
        R"([{"type":"english","name":"English"},{"type":"chinese","name":"中文"},{"type":"german","name":"Deutsch"}])");
    mgr()->init(kList);
    // Goes through Chinese first so that "coin" holds the Chinese text, which tells a kept text
    // from an English fallback after the switch to German.
    mgr()->changeLanguage_fuc(kLanguageChinese);
    int notified = 0;
    // Added after the first change, so one change, to German, is counted.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [&](eng::Ref*) { ++notified; }, "notify_language");
    mgr()->changeLanguage_fuc(kLanguageGerman);
    // The callback refers to the local counter, so it has to be removed before the test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), kLanguageGerman);
    EXPECT_EQ(mgr()->getCurLanguageString_fuc(), "german");
    EXPECT_EQ(getLocalString_fuc("hello"), "Hallo");
    EXPECT_EQ(getLocalString_fuc("coin"), "金币");  // the German file has no "coin"
    EXPECT_EQ(mgr()->getLocalString_fuc("nothing"), "nothing");
}

TEST_F(MultiLanguageManagerClassTest, DamagedLanguageListsOfferWhatIsValid) {
    std::string many = "[";
    // Thirty entries against a limit of 24: D0 to D23 are kept, which the name check at the end
    // relies on.
    for (int i = 0; i < 30; ++i) {
        many += std::string(i ? "," : "") + R"({"type":"german","name":"D)" + std::to_string(i) + "\"}";
    }
    many += "]";
    // An entry needs a "type" that is a string. Of the six mixed entries the number, the bare
    // string, the one without a type and the one with type 4 are dropped; German without a name
    // and Thai with a numeric name stay, giving 2.
    const struct {
        const char* name;
        std::string json;  // "" with write false: no file
        bool write;
        int count;
    } cases[] = {
        {"missing file", "", false, 0},
        {"not JSON", "english,chinese", true, 0},
        {"object root", R"({"type":"german","name":"Deutsch"})", true, 0},
        {"truncated", R"([{"type":"german","name":"Deu)", true, 0},
        {"deep nesting", std::string(50000, '[') + std::string(50000, ']'), true, 0},
        {"bad entries skipped",
         R"([1, "german", {"name":"x"}, {"type":4}, {"type":"german"}, {"type":"thai","name":7}])", true, 2},
        {"capped at 24", many, true, 24},
    };
    for (const auto& c : cases) {
        // Removes the list of the row before, so that the missing-file row really finds none.
        fx_.dir().remove("assets/" + std::string(kList));
        if (c.write) {
            offer(c.json);
        }
        // German is in each list that yields entries, so the loaded folder shows whether the list
        // was accepted: "german" if it was, "english" if it came out empty.
        eng::UserDefault::getInstance()->setIntegerForKey("game_lang", kLanguageGerman);
        mgr()->init(kList);
        EXPECT_EQ(mgr()->getSupportLanguageCount(), c.count) << c.name;
        EXPECT_EQ(mgr()->getDisplayNameList().size(), static_cast<size_t>(c.count)) << c.name;
        EXPECT_EQ(mgr()->isLanguageSupport_fuc(kLanguageGerman), c.count > 0) << c.name;
        EXPECT_EQ(mgr()->getLoadedFolder_fuc(), c.count > 0 ? "german" : "english") << c.name;
    }
    ASSERT_EQ(mgr()->getDisplayNameList().size(), 24u);
    EXPECT_EQ(mgr()->getDisplayNameList()[23].name, "D23");
}

TEST_F(MultiLanguageManagerClassTest, FontsPerLanguage) {
    const std::string standard = "sorvak/font/ruda-regular-webfont.woff.ttf";
    EXPECT_EQ(mgr()->getLanguageFont_fuc(kLanguageJapanese), standard);
    mgr()->bindLanguageFont(kLanguageJapanese, "fonts/jp.ttf");
    // 99 is outside the known languages: binding it has no effect, and asking for 99 or -3 gives
    // the standard font.
    mgr()->bindLanguageFont(99, "fonts/none.ttf");
    mgr()->setCurLanguageType(kLanguageJapanese);
    EXPECT_EQ(mgr()->getLanguageFont_fuc(), "fonts/jp.ttf");
    EXPECT_EQ(mgr()->getLanguageFont_fuc(99), standard);
    EXPECT_EQ(mgr()->getLanguageFont_fuc(-3), standard);
    // The binding lives in the shared manager, so the standard font is put back for later tests.
    mgr()->bindLanguageFont(kLanguageJapanese, standard);
}

TEST_F(MultiLanguageManagerClassTest, AtlasFollowsTheFolderReallyLoaded) {
    // Both atlases contain "title.png", 1 pixel wide in English and 2 in French, so its width
    // tells whose frame is cached. The extra frame of each shows whether the other atlas was
    // really removed.
    fx_.atlas("english", 1, "only_en.png");
    fx_.atlas("french", 2, "only_fr.png");
    fx_.texts("french", "<item key=\"hello\" value=\"Bonjour\"/>");
    offer(R"([{"type":"english","name":"English"},{"type":"french","name":"Français"}])");
    eng::UserDefault::getInstance()->setIntegerForKey("game_lang", kLanguageFrench);
    mgr()->init(kList);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // A missing frame gives -1, which matches no expected width.
    auto titleWidth = [&] {
        eng::SpriteFrame* f = frames->getSpriteFrameByName("title.png");
        return f ? f->getRect().size.width : -1.0f;
    };
    // French -> German (not offered: English files) -> French -> English.
    const struct {
        int language;
        float width;
        bool en, fr;
    } steps[] = {{kLanguageFrench, 2, false, true},
                 {kLanguageGerman, 1, true, false},
                 {kLanguageFrench, 2, false, true},
                 {kLanguageEnglish, 1, true, false}};
    for (const auto& s : steps) {
        // After init the current language is already French, so the first step checks the start-up
        // state without a change; the later French step does switch, because German is current by
        // then.
        if (s.language != kLanguageFrench || mgr()->getCurLanguageType() != kLanguageFrench) {
            mgr()->changeLanguage_fuc(s.language);
        }
        EXPECT_EQ(titleWidth(), s.width) << s.language;
        EXPECT_EQ(frames->getSpriteFrameByName("only_en.png") != nullptr, s.en) << s.language;
        EXPECT_EQ(frames->getSpriteFrameByName("only_fr.png") != nullptr, s.fr) << s.language;
    }
}

}  // namespace

namespace {

// The shipped list and text files: every offered language loads its own folder, and every text
// of the English file has a translation there.
TEST(ShippedLanguageDataTest, EveryOfferedLanguageHasEveryText) {
    datatest::LanguageFixture fx;
    // Replaces the scratch asset root with the shipped one, while the fixture's scratch settings
    // and device provider stay in force. This must follow the fixture, whose constructor sets the
    // search path itself.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(TREVALON_SOURCE_DIR) + "/assets/"});
    MultiLanguageManagerClass* mgr = MultiLanguageManagerClass::getInstance();
    mgr->init("data/language_support.json");
    ASSERT_GT(mgr->getSupportLanguageCount(), 1);

    CStrinCfgClass::setStringFile_fuc("language/english/strMap.xml");
    CStrinCfgClass* texts = CStrinCfgClass::getInstance();
    texts->clear_fuc();
    ASSERT_TRUE(texts->loadString_fuc());
    const std::string englishXml =
        eng::FileUtils::getInstance()->getStringFromFile("language/english/strMap.xml");
    std::vector<std::string> keys;
    // The marker key=" is five characters long, so the key starts at at + 5 and ends before the
    // next quote. With the marker at 10 and "hello", the key runs from 15, the closing quote is at
    // 20, and the length is 20 - 10 - 5 = 5.
    for (size_t at = englishXml.find("key=\""); at != std::string::npos;
         at = englishXml.find("key=\"", at + 5)) {
        keys.push_back(englishXml.substr(at + 5, englishXml.find('"', at + 5) - at - 5));
    }
    ASSERT_FALSE(keys.empty());

    for (const LanguageDisplayName_S& language : mgr->getDisplayNameList()) {
        // Without this, texts of the previous language would stay in the map and hide a missing
        // translation.
        texts->clear_fuc();
        mgr->loadLanguage_fuc(language.type, false);
        const std::string folder = MultiLanguageManagerClass::toString(language.type);
        // Needed beside the key check: a fallback to the English folder would contain all the keys
        // and pass unnoticed.
        EXPECT_EQ(mgr->getLoadedFolder_fuc(), folder) << language.name;
        EXPECT_FALSE(language.name.empty()) << folder;
        for (const std::string& key : keys) {
            EXPECT_NE(texts->findString_fuc(key), nullptr) << folder << ": " << key;
        }
    }
    texts->clear_fuc();
}

}  // namespace
