/*
 * Holds the current language number, the offered languages and a font per number, and switches the
 * picture atlas and the texts together. init fills the offered list, then hands the saved or
 * device number to loadLanguage_fuc, which picks a folder, loads from it and remembers it in
 * loadedFolder_ so that the next switch can unload the right atlas. changeLanguage_fuc makes the
 * same switch, saves it and tells the listeners.
 */
#include "data/MultiLanguageManagerClass.h"

#include <rapidjson/document.h>

#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "data/CStrinCfgClass.h"
#include "data/DeviceLanguage.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace {

constexpr const char* kDefaultFont = "sorvak/font/ruda-regular-webfont.woff.ttf";
constexpr const char* kLanguageKey = "game_lang";

std::string atlasPlist(const std::string& folder) { return "language/" + folder + "/multilanguage.plist"; }
std::string atlasTexture(const std::string& folder) { return "language/" + folder + "/multilanguage.png"; }

}  // namespace

MultiLanguageManagerClass* MultiLanguageManagerClass::getInstance() {
    static MultiLanguageManagerClass* instance = new MultiLanguageManagerClass();
    return instance;
}

// All slots start with the default font, so a number that bindLanguageFont never touches still
// yields a path.
MultiLanguageManagerClass::MultiLanguageManagerClass() { fonts_.fill(kDefaultFont); }

// The list has to be complete before loadLanguage_fuc runs at the end, because that call searches
// it to decide between the language's own folder and the English one.
void MultiLanguageManagerClass::init(const std::string& path) {
    languages_.clear();
    supportLanguageCount_ = 0;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (files->isFileExist(path)) {
        const std::string text = files->getStringFromFile(path);
        rapidjson::Document doc;
        // The iterative parser keeps its nesting state off the call stack, so a deeply nested file
        // cannot overflow it.
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsArray()) {
            ENG_LOGW("%s is not a JSON array; no language offered", path.c_str());
        } else {
            for (const rapidjson::Value& entry : doc.GetArray()) {
                // The limit counts entries kept; skipped ones do not use up a slot.
                if (languages_.size() >= static_cast<size_t>(kLanguageSlotCount)) {
                    break;
                }
                if (!entry.IsObject()) {
                    continue;
                }
                const auto type = entry.FindMember("type");
                if (type == entry.MemberEnd() || !type->value.IsString()) {
                    continue;  // without a folder name the entry names no language
                }
                const auto name = entry.FindMember("name");
                LanguageDisplayName_S language;
                // An unrecognised folder name does not drop the entry: it is listed under its own
                // name with number 0.
                language.type = parse(type->value.GetString());
                language.name =
                    name != entry.MemberEnd() && name->value.IsString() ? name->value.GetString() : "";
                language.supported = true;
                languages_.push_back(std::move(language));
                ++supportLanguageCount_;
            }
        }
    }
    const int saved =
        eng::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, getDeviceLanguageType_fuc());
    // Not saved, so a device default stays a default: until a language is stored, each start asks
    // the device again.
    loadLanguage_fuc(saved, false);
}

void MultiLanguageManagerClass::loadLanguage_fuc(int language, bool save) {
    // The atlas of the folder that was really loaded goes, not that of the previous number's own
    // folder: a language without files of its own loaded the English atlas, and leaving that in
    // the cache would keep stale pictures under the next language's frame names.
    if (!loadedFolder_.empty() &&
        eng::TextureCache::getInstance()->getTextureForKey(atlasTexture(loadedFolder_))) {
        // Has to happen while loadedFolder_ still names the old folder; it is overwritten further
        // down.
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlasPlist(loadedFolder_));
    }
    curLanguageType_ = language;
    if (save) {
        eng::UserDefault::getInstance()->setIntegerForKey(kLanguageKey, language);
    }
    // The requested number stays current even when its files are not used. With 7 requested but
    // not offered, the folder is "english" while getCurLanguageType still gives 7 and the font
    // comes from slot 7.
    const std::string folder = isLanguageSupport_fuc(language) ? toString(language) : "english";
    const std::string plist = atlasPlist(folder);
    if (eng::FileUtils::getInstance()->isFileExist(plist)) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
    // Recorded even when the folder has no plist; the texture check at the top of the next switch
    // then decides whether there is anything to remove.
    loadedFolder_ = folder;
    CStrinCfgClass::setStringFile_fuc("language/" + folder + "/strMap.xml");
    // Texts that do not read fall back to the English ones rather than to bare keys.
    if (!CStrinCfgClass::getInstance()->loadString_fuc() && folder != "english") {
        // Only the texts fall back here. loadedFolder_ keeps the language's own folder, since that
        // is where the atlas came from. The test for "english" avoids reading the same file a
        // second time.
        CStrinCfgClass::setStringFile_fuc("language/english/strMap.xml");
        CStrinCfgClass::getInstance()->loadString_fuc();
    }
}

void MultiLanguageManagerClass::changeLanguage_fuc(int language) {
    loadLanguage_fuc(language, true);
    // Posted last, so that listeners asking for texts or fonts already get those of the new
    // language.
    eng::NotificationCenter::getInstance()->postNotification("notify_language");
}

int MultiLanguageManagerClass::getCurLanguageType() const { return curLanguageType_; }

// Changes the number alone: atlas, texts and the stored setting stay as they are, while the font
// and folder name getters follow at once.
void MultiLanguageManagerClass::setCurLanguageType(int language) { curLanguageType_ = language; }

// Derived from the number, so it can differ from getLoadedFolder_fuc when the English files stand
// in.
std::string MultiLanguageManagerClass::getCurLanguageString_fuc() const { return toString(curLanguageType_); }

std::string MultiLanguageManagerClass::toString(int language) {
    switch (language) {
        case kLanguageChinese:
            return "chinese";
        case kLanguageFrench:
            return "french";
        case kLanguageItalian:
            return "italian";
        case kLanguageGerman:
            return "german";
        case kLanguageSpanish:
            return "spanish";
        case kLanguageDutch:
            return "dutch";
        case kLanguageRussian:
            return "russian";
        case kLanguageKorean:
            return "korean";
        case kLanguageJapanese:
            return "japanese";
        case kLanguageHungarian:
            return "hungarian";
        case kLanguagePortuguese:
            return "portuguese";
        case kLanguageArabic:
            return "arabic";
        case kLanguageNorwegian:
            return "norwegian";
        case kLanguagePolish:
            return "polish";
        case kLanguageTurkish:
            return "turkish";
        case kLanguageVietnamese:
            return "vietnamese";
        case kLanguageChineseTradition:
            return "chinese_tradition";
        case kLanguageThai:
            return "thai";
        case kLanguageIndonesia:
            return "indonesia";
        // Takes 0, the unused numbers 16 to 19 and anything out of range.
        default:
            return "english";
    }
}

int MultiLanguageManagerClass::parse(const std::string& folder) {
    // Only these folders are recognised; "dutch", "hungarian", "norwegian" and "polish" have a
    // folder name but are not read back, so they parse as English.
    static const struct {
        const char* folder;
        int language;
    } kFolders[] = {
        {"english", kLanguageEnglish},
        {"chinese", kLanguageChinese},
        {"chinese_tradition", kLanguageChineseTradition},
        {"spanish", kLanguageSpanish},
        {"portuguese", kLanguagePortuguese},
        {"arabic", kLanguageArabic},
        {"russian", kLanguageRussian},
        {"german", kLanguageGerman},
        {"french", kLanguageFrench},
        {"italian", kLanguageItalian},
        {"japanese", kLanguageJapanese},
        {"korean", kLanguageKorean},
        {"vietnamese", kLanguageVietnamese},
        {"thai", kLanguageThai},
        {"indonesia", kLanguageIndonesia},
        {"turkish", kLanguageTurkish},
    };
    // The match is exact and case-sensitive, so "French" or an empty name falls through to
    // English.
    for (const auto& f : kFolders) {
        if (folder == f.folder) {
            return f.language;
        }
    }
    return kLanguageEnglish;
}

// With an empty list this is false for every number, English included; loadLanguage_fuc still ends
// up at the "english" folder then.
bool MultiLanguageManagerClass::isLanguageSupport_fuc(int language) const {
    for (const LanguageDisplayName_S& l : languages_) {
        if (l.type == language && l.supported) {
            return true;
        }
    }
    return false;
}

const std::vector<LanguageDisplayName_S>& MultiLanguageManagerClass::getDisplayNameList() const {
    return languages_;
}

int MultiLanguageManagerClass::getSupportLanguageCount() const { return supportLanguageCount_; }

const std::string& MultiLanguageManagerClass::getLanguageFont_fuc() const {
    return getLanguageFont_fuc(curLanguageType_);
}

const std::string& MultiLanguageManagerClass::getLanguageFont_fuc(int language) const {
    // Checked before the cast to an index: -1 and 24 give slot 0, whereas 16 to 19 are real slots
    // with a font of their own. The returned reference points into fonts_, so a later
    // bindLanguageFont for that slot changes the string seen through it.
    if (language < 0 || language >= kLanguageSlotCount) {
        return fonts_[kLanguageEnglish];
    }
    return fonts_[static_cast<size_t>(language)];
}

void MultiLanguageManagerClass::bindLanguageFont(int language, const std::string& path) {
    if (language >= 0 && language < kLanguageSlotCount) {
        fonts_[static_cast<size_t>(language)] = path;
    }
}

std::string MultiLanguageManagerClass::getLocalString_fuc(const std::string& key) const {
    // The leading :: selects the free function; without it the call would find this member and
    // recurse without end.
    return ::getLocalString_fuc(key);
}

const std::string& MultiLanguageManagerClass::getLoadedFolder_fuc() const { return loadedFolder_; }
