// What the desktop shows of the installed game before it runs: the menu entry and the AppStream
// description speak every language the game ships, and the manual page lists every option.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "data/DeviceLanguage.h"
#include "data/MultiLanguageManagerClass.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every capture of the pattern's first group in text.
std::set<std::string> captures(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

// The language numbers of a set of locale names.
std::set<int> languagesOf(const std::set<std::string>& locales) {
    std::set<int> languages;
    for (const std::string& l : locales) languages.insert(languageTypeFromLocale_fuc(l));
    return languages;
}

}  // namespace

TEST(MenuEntry, TheMenuEntryAndTheAppStreamFileSpeakEveryShippedLanguage) {
    rapidjson::Document shipped;
    shipped.Parse(readFile(std::string(TREVALON_SOURCE_DIR) + "/assets/data/language_support.json").c_str());
    ASSERT_TRUE(shipped.IsArray());
    std::set<int> languages;
    for (const auto& l : shipped.GetArray()) languages.insert(MultiLanguageManagerClass::parse(l["type"].GetString()));
    ASSERT_GT(languages.size(), 1u);

    const std::string base = std::string(TREVALON_BINARY_DIR) + "/desktop/" + TREVALON_PACKAGE_NAME;
    const std::string entry = readFile(base + ".desktop");
    ASSERT_FALSE(entry.empty());
    const std::string metainfo = readFile(base + ".metainfo.xml");
    ASSERT_FALSE(metainfo.empty());

    std::set<int> translated = languages;
    translated.erase(kLanguageEnglish);  // the untranslated keys are English
    EXPECT_EQ(languagesOf(captures(entry, R"(\nGenericName\[([^\]]+)\]=)")), translated);
    EXPECT_EQ(languagesOf(captures(entry, R"(\nComment\[([^\]]+)\]=)")), translated);
    EXPECT_EQ(languagesOf(captures(entry, R"(\nKeywords\[([^\]]+)\]=)")), translated);
    EXPECT_EQ(languagesOf(captures(metainfo, R"(<summary xml:lang="([^"]+)\")")), translated);
    EXPECT_EQ(languagesOf(captures(metainfo, R"(<lang>([^<]+)</lang>)")), languages);
}

TEST(MenuEntry, TheManualPageListsEveryOptionOfHelpAndNoOther) {
    std::set<std::string> help = captures(appUsageText(), R"(\n  (-[-a-z]+))");
    ASSERT_GT(help.size(), 10u);
    help.insert("-h");  // --help's short form, which the usage text does not list

    const std::string page = readFile(std::string(TREVALON_SOURCE_DIR) + "/desktop/trevalon.6.in");
    const auto start = page.find("\n.SH OPTIONS\n");
    ASSERT_NE(start, std::string::npos);
    const std::string options = page.substr(start, page.find("\n.SH ", start + 1) - start);
    std::set<std::string> listed;
    // Each option is the first line after a .TP; roff writes its dashes as "\-".
    for (std::string line : captures(options, R"(\n\.TP\n([^\n]*))")) {
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        for (const std::string& option : captures(" " + line, R"([ "](-[-a-z]+))")) listed.insert(option);
    }
    EXPECT_EQ(listed, help);
}
