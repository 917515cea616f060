/*
 * Keeps the current language's texts in memory, filled from an XML file whose path is class-wide
 * state, not part of the object. The constructor loads whatever path is set by then; a later path
 * change has no effect until loadString_fuc runs again. Lookups go through findString_fuc, and
 * getLocalString_fuc turns a missing text into the key itself, so an untranslated key shows up on
 * screen instead of a blank.
 */
#include "data/CStrinCfgClass.h"

#include <tinyxml2.h>

#include "core/Log.h"
#include "data/XmlDepthCheck.h"
#include "services/FileUtils.h"

namespace {

// A text file is two levels deep; anything far deeper is damage, and the XML parser is known to
// fail badly on very deep nesting, so it never sees such a document.
constexpr int kMaxTextFileDepth = 16;

}  // namespace

// The function-local static is built at the first call, so the path is usable even from another
// file's static initialisers.
std::string& CStrinCfgClass::stringFile() {
    static std::string file = "language/chinese/strMap.xml";
    return file;
}

void CStrinCfgClass::setStringFile_fuc(const std::string& path) { stringFile() = path; }

const std::string& CStrinCfgClass::getStringFile_fuc() { return stringFile(); }

CStrinCfgClass::CStrinCfgClass() { loadString_fuc(); }

bool CStrinCfgClass::loadString_fuc() {
    const std::string& path = stringFile();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    if (!isXmlDepthWithin_fuc(text, kMaxTextFileDepth)) {
        ENG_LOGW("%s nests deeper than %d levels; texts not read", path.c_str(), kMaxTextFileDepth);
        return false;
    }
    tinyxml2::XMLDocument doc;
    // An empty file ends here too, because tinyxml2 reports an empty document as an error.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        ENG_LOGW("%s is not XML (%s); texts not read", path.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    if (root == nullptr) {
        ENG_LOGW("%s has no \"string\" element; texts not read", path.c_str());
        return false;
    }
    for (const tinyxml2::XMLElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        const char* value = item->Attribute("value");
        if (key == nullptr || value == nullptr) {
            continue;  // an item without both attributes carries no text
        }
        // Assignment overwrites: of two items with the same key the later one wins, and a new
        // language's text replaces the old one.
        strings_[key] = value;
    }
    return true;
}

// An empty value counts as found: the caller gets a pointer to "", not null, and
// getLocalString_fuc then returns "" and not the key.
const std::string* CStrinCfgClass::findString_fuc(const std::string& key) const {
    const auto it = strings_.find(key);
    return it == strings_.end() ? nullptr : &it->second;
}

void CStrinCfgClass::clear_fuc() { strings_.clear(); }

std::string getLocalString_fuc(const std::string& key) {
    const std::string* text = CStrinCfgClass::getInstance()->findString_fuc(key);
    return text != nullptr ? *text : key;
}
