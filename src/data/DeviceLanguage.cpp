/*
 * Answers which language number the device uses. An installed provider decides alone; without one,
 * the first non-empty locale variable is split into a leading language code and a rest. The code
 * is looked up in a table, except for Chinese, where the rest decides between the two scripts.
 * Whatever is not recognised ends as English, so callers get a number in any case.
 */
#include "data/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "data/LanguageType.h"

namespace {

std::function<int()>& provider() {
    static std::function<int()> fn;
    return fn;
}

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 127 can be as plain char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Chinese written in the traditional script: by script subtag, or by the regions that use it.
bool isTraditionalChinese(const std::string& rest) {
    const std::string r = lowered(rest);
    // The script subtag is tested before the regions so that it overrules them: "zh-Hans-HK" is
    // simplified although "hk" alone would mean traditional.
    if (r.find("hant") != std::string::npos) {
        return true;
    }
    if (r.find("hans") != std::string::npos) {
        return false;
    }
    for (const char* region : {"tw", "hk", "mo"}) {
        const std::string tag(region);
        for (size_t at = r.find(tag); at != std::string::npos; at = r.find(tag, at + 1)) {
            // A region counts only as a whole subtag. For "zh_TW.UTF-8" the rest is "_tw.utf-8":
            // "tw" is found at 1, with '_' before it and '.' after it, so it matches.
            const bool startOk = at > 0 && (r[at - 1] == '_' || r[at - 1] == '-');
            const size_t end = at + tag.size();
            const bool endOk =
                end == r.size() || r[end] == '.' || r[end] == '@' || r[end] == '_' || r[end] == '-';
            if (startOk && endOk) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int languageTypeFromLocale_fuc(const std::string& locale) {
    size_t end = 0;
    // Stops at the first non-letter: "pt-BR" gives the code "pt" and the rest "-BR".
    while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end]))) {
        ++end;
    }
    const std::string code = lowered(locale.substr(0, end));
    const std::string rest = locale.substr(end);
    struct Entry {
        const char* code;
        int language;
    };
    static const Entry kTable[] = {
        {"en", kLanguageEnglish},   {"fr", kLanguageFrench},     {"it", kLanguageItalian},
        {"de", kLanguageGerman},    {"es", kLanguageSpanish},    {"nl", kLanguageDutch},
        {"ru", kLanguageRussian},   {"ko", kLanguageKorean},     {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
        {"nb", kLanguageNorwegian}, {"nn", kLanguageNorwegian},  {"no", kLanguageNorwegian},
        {"pl", kLanguagePolish},    {"tr", kLanguageTurkish},    {"vi", kLanguageVietnamese},
        {"th", kLanguageThai},      {"id", kLanguageIndonesia},  {"in", kLanguageIndonesia},
    };
    if (code == "zh") {
        return isTraditionalChinese(rest) ? kLanguageChineseTradition : kLanguageChinese;
    }
    for (const Entry& e : kTable) {
        // The whole code must match, so a three-letter code such as "deu" does not hit "de" and
        // falls through to English.
        if (code == e.code) {
            return e.language;
        }
    }
    return kLanguageEnglish;
}

int languageTypeFromEnvironment_fuc() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty is passed over, so LC_ALL="" still lets LANG decide.
        if (value != nullptr && value[0] != '\0') {
            return languageTypeFromLocale_fuc(value);
        }
    }
    return kLanguageEnglish;
}

void setDeviceLanguageProvider_fuc(std::function<int()> provider_) { provider() = std::move(provider_); }

int getDeviceLanguageType_fuc() {
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (provider()) {
        return provider()();
    }
    return languageTypeFromEnvironment_fuc();
}
