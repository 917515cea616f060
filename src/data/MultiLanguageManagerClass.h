#pragma once
// Which languages the app offers, which one is current (settings key "game_lang"), the font of
// each language and the per-language picture atlas; texts go through CStrinCfgClass.
#include <array>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "data/LanguageDisplayName_S.h"
#include "data/LanguageType.h"

class MultiLanguageManagerClass : public eng::Ref {
  public:
    /// The one instance, created on first use; never freed.
    static MultiLanguageManagerClass* getInstance();

    /// Reads the offered languages from a JSON list (resource-relative path; an array of objects
    /// with the strings "type" and "name", at most 24 kept) and makes the saved language current
    /// ("game_lang", default the device's language) without saving it. A missing or damaged list
    /// leaves no language offered, so the English files are used.
    void init(const std::string& path);

    /// Makes a language current: swaps the picture atlas, loads its texts (the English files when
    /// it is not offered) and, when save is true, stores it under "game_lang".
    void loadLanguage_fuc(int language, bool save);
    /// loadLanguage_fuc(language, true), then posts "notify_language".
    void changeLanguage_fuc(int language);

    int getCurLanguageType() const;
    void setCurLanguageType(int language);
    /// Folder name of the current language.
    std::string getCurLanguageString_fuc() const;

    /// Folder name of a language number ("english" for numbers without an own folder).
    static std::string toString(int language);
    /// Language number of a folder name; 0 (English) for any other text.
    static int parse(const std::string& folder);

    /// True when the offered list has the language with its supported flag set.
    bool isLanguageSupport_fuc(int language) const;
    /// The offered languages in list order (owned by the manager).
    const std::vector<LanguageDisplayName_S>& getDisplayNameList() const;
    int getSupportLanguageCount() const;

    /// Font path (resource-relative) of the current language.
    const std::string& getLanguageFont_fuc() const;
    /// Font path of language n; the English font for a number outside 0 to 23.
    const std::string& getLanguageFont_fuc(int language) const;
    /// Sets the font path of a language; numbers outside 0 to 23 are ignored.
    void bindLanguageFont(int language, const std::string& path);

    /// The current text of key, or key itself (same as the free getLocalString_fuc).
    std::string getLocalString_fuc(const std::string& key) const;

    /// Folder whose atlas and texts were loaded last ("" before the first load).
    const std::string& getLoadedFolder_fuc() const;

  protected:
    MultiLanguageManagerClass();

  private:
    std::array<std::string, kLanguageSlotCount> fonts_;
    std::vector<LanguageDisplayName_S> languages_;
    int curLanguageType_ = kLanguageEnglish;
    int supportLanguageCount_ = 0;
    std::string loadedFolder_;
};
