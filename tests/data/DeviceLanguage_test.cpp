/*
 * Checks how a locale name, the process environment and an installed provider each decide the
 * language number. The first test gives names straight to the mapping function, the second sets
 * the locale variables through LocaleEnv and expects the environment lookup and the device query
 * to agree, and the third puts a provider in front of the environment. Environment and provider
 * belong to the whole process, so each test that changes them puts them back.
 */
#include "data/DeviceLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/LanguageType.h"

namespace {

TEST(DeviceLanguageTest, MapsLocaleNamesToLanguageNumbers) {
    // For Chinese the script or region picks the variant, and script beats region: zh-Hans-HK is
    // simplified although zh_HK is traditional. The language part must match as a whole, so
    // "german" and the empty part of "_DE" both end as English.
    const struct {
        const char* locale;
        int language;
    } cases[] = {
        {"zh_CN.UTF-8", kLanguageChinese},
        {"zh_SG", kLanguageChinese},
        {"zh-Hans-HK", kLanguageChinese},
        {"zh_TW.UTF-8", kLanguageChineseTradition},
        {"zh_HK", kLanguageChineseTradition},
        {"zh-Hant", kLanguageChineseTradition},
        {"de_DE", kLanguageGerman},
        {"DE_at.ISO-8859-1", kLanguageGerman},
        {"fr_CA.UTF-8@euro", kLanguageFrench},
        {"pt-BR", kLanguagePortuguese},
        {"nb_NO.UTF-8", kLanguageNorwegian},
        {"id_ID", kLanguageIndonesia},
        {"vi_VN", kLanguageVietnamese},
        {"th_TH", kLanguageThai},
        {"tr_TR", kLanguageTurkish},
        {"ja_JP.eucJP", kLanguageJapanese},
        {"en_US.UTF-8", kLanguageEnglish},
        {"C", kLanguageEnglish},
        {"C.UTF-8", kLanguageEnglish},
        {"POSIX", kLanguageEnglish},
        {"sv_SE", kLanguageEnglish},
        {"", kLanguageEnglish},
        {"_DE", kLanguageEnglish},
        {"german", kLanguageEnglish},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageTypeFromLocale_fuc(c.locale), c.language) << c.locale;
    }
}

// Sets or clears the three locale variables for one test and puts them back afterwards.
class LocaleEnv {
  public:
    LocaleEnv() {
        // The values are copied into strings because a later setenv or unsetenv may invalidate the
        // pointer getenv returned. An empty optional keeps "was unset" apart from "was empty".
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i) {
            set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }
    // A null value unsets the variable, while "" sets it to an empty text; the table below needs
    // both states.
    static void set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

  private:
    std::optional<std::string> saved_[3];
};

TEST(DeviceLanguageTest, TakesFirstNonEmptyLocaleVariable) {
    // Unset and empty variables are passed over, but "C" counts as a value: with LC_ALL=C the
    // French LC_MESSAGES is not reached and the result is English.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR", "ja_JP", kLanguageGerman},
        {"", "fr_FR", "ja_JP", kLanguageFrench},
        {nullptr, "", "ja_JP", kLanguageJapanese},
        {nullptr, nullptr, "zh_TW", kLanguageChineseTradition},
        {"C", "fr_FR", "ja_JP", kLanguageEnglish},
        {nullptr, nullptr, nullptr, kLanguageEnglish},
        {"", "", "", kLanguageEnglish},
    };
    LocaleEnv env;
    for (const auto& c : cases) {
        LocaleEnv::set("LC_ALL", c.lcAll);
        LocaleEnv::set("LC_MESSAGES", c.lcMessages);
        LocaleEnv::set("LANG", c.lang);
        EXPECT_EQ(languageTypeFromEnvironment_fuc(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
        EXPECT_EQ(getDeviceLanguageType_fuc(), c.language);
    }
}

TEST(DeviceLanguageTest, InstalledProviderWinsOverEnvironment) {
    LocaleEnv env;
    LocaleEnv::set("LC_ALL", "ru_RU");
    setDeviceLanguageProvider_fuc([] { return int{kLanguageKorean}; });
    EXPECT_EQ(getDeviceLanguageType_fuc(), kLanguageKorean);
    // Clearing the provider brings the environment back into effect, so the ru_RU set above now
    // decides.
    setDeviceLanguageProvider_fuc(nullptr);
    EXPECT_EQ(getDeviceLanguageType_fuc(), kLanguageRussian);
}

}  // namespace
