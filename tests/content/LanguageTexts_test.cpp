// Every offered language has every text the game shows, with the same format conversions as the
// English text, in a font that has a glyph for each of its characters.
#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ContentWorld.h"
#include "data/MultiLanguageManagerClass.h"

namespace fs = std::filesystem;
using namespace content_test;

namespace {

using Texts = std::map<std::string, std::string>;

// Keys named in the game's code as the first argument of a text look-up or a language label,
// plus the key list kept beside this test.
std::set<std::string> requiredKeys() {
    std::set<std::string> keys;
    std::ifstream in(source() / "tests" / "content" / "text_keys.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') keys.insert(line);
    for (const auto& e : fs::recursive_directory_iterator(source() / "src")) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        const std::string text = readText(e.path());
        for (const std::string call : {"getLocalString_fuc(", "MultiLangLabelTTF::create("}) {
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                size_t q = at + call.size();
                while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
                if (q >= text.size() || text[q] != '"') continue;  // the key is not a literal here
                const size_t end = text.find('"', q + 1);
                if (end != std::string::npos) keys.insert(text.substr(q + 1, end - q - 1));
            }
        }
    }
    return keys;
}

Texts readTexts(const fs::path& file) {
    Texts texts;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.string().c_str()) != tinyxml2::XML_SUCCESS) return texts;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    for (const auto* item = root ? root->FirstChildElement("item") : nullptr; item; item = item->NextSiblingElement("item")) {
        const char* k = item->Attribute("key");
        const char* v = item->Attribute("value");
        if (k && v) {
            EXPECT_TRUE(texts.emplace(k, v).second) << file << ": key \"" << k << "\" given twice";
        }
    }
    return texts;
}

// The printf-style conversions of a text ("%d", "%s", ...), "%%" excluded.
std::string conversions(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '%') {
            if (s[i + 1] != '%') out += s.substr(i, 2);
            ++i;
        }
    return out;
}

std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        cps.push_back(cp);
        i += size_t(n);
    }
    return cps;
}

struct Offered {
    std::string folder, name;
};

std::vector<Offered> offeredLanguages() {
    std::vector<Offered> out;
    rapidjson::Document doc;
    const std::string text = readText(staged() / "data" / "language_support.json");
    doc.Parse(text.c_str());
    if (!doc.IsArray()) return out;
    for (const auto& e : doc.GetArray())
        if (e.IsObject() && e.HasMember("type") && e["type"].IsString() && e.HasMember("name") && e["name"].IsString())
            out.push_back({e["type"].GetString(), e["name"].GetString()});
    return out;
}

}  // namespace

TEST(LanguageTexts, TheSevenLanguagesAreOffered) {
    std::set<std::string> folders;
    std::set<int> numbers;
    for (const auto& l : offeredLanguages()) {
        folders.insert(l.folder);
        numbers.insert(MultiLanguageManagerClass::parse(l.folder));
        EXPECT_FALSE(l.name.empty());
    }
    for (const char* f : {"english", "chinese", "spanish", "french", "german", "japanese", "russian"}) EXPECT_TRUE(folders.count(f)) << f;
    EXPECT_EQ(numbers.size(), folders.size()) << "two entries map to one language";
}

TEST(LanguageTexts, EveryLanguageHasEveryTextWithTheSameConversions) {
    const auto keys = requiredKeys();
    const Texts english = readTexts(staged() / "language" / "english" / "strMap.xml");
    ASSERT_FALSE(english.empty());
    for (const auto& l : offeredLanguages()) {
        SCOPED_TRACE(l.folder);
        const Texts texts = readTexts(staged() / "language" / l.folder / "strMap.xml");
        ASSERT_FALSE(texts.empty()) << "no readable strMap.xml";
        for (const auto& k : keys) {
            const auto it = texts.find(k);
            if (it == texts.end()) {
                ADD_FAILURE() << "missing key \"" << k << "\"";
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << k;
            // Formats are filled by printf-style code: a stray or missing conversion would read
            // the wrong argument.
            EXPECT_EQ(conversions(it->second), conversions(english.count(k) ? english.at(k) : "")) << k << ": " << it->second;
        }
    }
}

TEST(LanguageTexts, EachLanguagesFontDrawsAllOfItsCharacters) {
    StagedWorld world;
    ASSERT_EQ(TTF_Init(), 0);
    auto* langs = MultiLanguageManagerClass::getInstance();
    for (const auto& l : offeredLanguages()) {
        SCOPED_TRACE(l.folder);
        const std::string font = langs->getLanguageFont_fuc(MultiLanguageManagerClass::parse(l.folder));
        TTF_Font* f = TTF_OpenFont((staged() / font).string().c_str(), 24);
        ASSERT_NE(f, nullptr) << font;
        std::string all = l.name;
        for (const auto& kv : readTexts(staged() / "language" / l.folder / "strMap.xml")) all += kv.second;
        std::set<uint32_t> missing;
        for (uint32_t cp : codepoints(all))
            if (cp > 0x20 && !TTF_GlyphIsProvided32(f, cp)) missing.insert(cp);
        EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a glyph in " << font << ", first U+" << std::hex
                                     << (missing.empty() ? 0u : *missing.begin());
        TTF_CloseFont(f);
    }
    TTF_Quit();
}

namespace {
// Width in pixels of a drawn (unscrambled) PNG, from its header; 0 when it is no PNG.
int pictureWidth(const std::string& name) {
    const auto b = readBytes(plainArt() / name);
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return 0;
    return int((uint32_t(b[16]) << 24) | (uint32_t(b[17]) << 16) | (uint32_t(b[18]) << 8) | b[19]);
}
}  // namespace

// The labels the screens put on buttons, at the sizes and places the screens use: a text wider
// than the room it is given runs over the button's edge or over the advert icon beside it.
TEST(LanguageTexts, ButtonLabelsFitTheirButtons) {
    struct Label {
        const char* key;
        int size;
        const char* button;
        // Room in pixels for a label on a button of width w.
        std::function<float(float w)> room;
    };
    const auto centred = [](float w) { return w - 40; };  // clear of the pill's rounded ends
    const Label labels[] = {
        // One-line labels across the 720-point-wide design screen (no button: w is the screen).
        {"please_earphone", 40, nullptr, centred},
        {"front_Sight", 35, nullptr, centred},
        {"network_error", 40, nullptr, centred},
        {"btn_play", 52, "sorvak/home/anniu_play.png", centred},
        {"Exit_Game", 45, "sorvak/exitGame/tuichu_bt.png", centred},
        {"language", 40, "sorvak/language/yuyan_di.png", centred},
        {"tutorial_over_home", 45, "sorvak/exitGame/anniu_lan.png", centred},
        {"average reward", 45, "sorvak/exitGame/anniu_lan.png", centred},
        {"Continue", 45, "sorvak/exitGame/anniu_lan.png", centred},
        {"game_over", 45, "sorvak/exitGame/anniu_hong.png", centred},
        {"YES", 45, "sorvak/exitGame/anniu_lan.png", centred},
        {"NO", 45, "sorvak/exitGame/anniu_hong.png", centred},
        {"m_reward", 40, "sorvak/sgin/anniu_lv.png", centred},
        // Revive: label centred 60 right of the button's centre, the 64 px advert icon 100 left.
        {"Resurrection Continue", 42, "sorvak/exitGame/anniu_hong.png",
         [](float w) { return 2 * std::min(w / 2 - 60 - 20, 60 + 100 - 32 - 8.f); }},
        // Sign-in video button: label centred 60 left of centre, the icon's right edge 140 right.
        {"two_reward", 40, "sorvak/sgin/anniu_huang.png",
         [](float w) { return 2 * std::min(w / 2 - 60 - 20, 60 + 140 - 64 - 8.f); }},
        // Advert coin reward: label centred at 0.66 of the width, the icon centred at 0.24.
        {"get_Button", 48, "sorvak/exitGame/anniu_lan.png",
         [](float w) { return 2 * std::min(0.34f * w - 20, 0.42f * w - 32 - 8); }},
    };
    StagedWorld world;
    ASSERT_EQ(TTF_Init(), 0);
    auto* langs = MultiLanguageManagerClass::getInstance();
    for (const auto& l : offeredLanguages()) {
        const Texts texts = readTexts(staged() / "language" / l.folder / "strMap.xml");
        const std::string font = langs->getLanguageFont_fuc(MultiLanguageManagerClass::parse(l.folder));
        for (const Label& label : labels) {
            SCOPED_TRACE(l.folder + ": " + label.key);
            const float w = label.button ? float(pictureWidth(label.button)) : 720.f;
            ASSERT_GT(w, 0.f) << label.button;
            TTF_Font* f = TTF_OpenFont((staged() / font).string().c_str(), label.size);
            ASSERT_NE(f, nullptr) << font;
            const auto it = texts.find(label.key);
            int tw = 0, th = 0;
            if (it != texts.end()) TTF_SizeUTF8(f, it->second.c_str(), &tw, &th);
            EXPECT_LE(float(tw), label.room(w)) << (it != texts.end() ? it->second : "") << " on "
                                                << (label.button ? label.button : "the screen");
            TTF_CloseFont(f);
        }
    }
    TTF_Quit();
}
