#include "data/CStrinCfgClass.h"

#include <tinyxml2.h>

#include "data/DamagedAssets.h"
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
    // A text file that is there but does not read is a damaged part of the package.
    if (!isXmlDepthWithin_fuc(text, kMaxTextFileDepth)) {
        DamagedAssets::report(path, "nests deeper than " + std::to_string(kMaxTextFileDepth) + " levels; texts not read");
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        DamagedAssets::report(path, std::string("not XML (") + doc.ErrorStr() + "); texts not read");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    if (root == nullptr) {
        DamagedAssets::report(path, "no \"string\" element; texts not read");
        return false;
    }
    for (const tinyxml2::XMLElement* item = root->FirstChildElement("item"); item != nullptr;
         item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        const char* value = item->Attribute("value");
        if (key == nullptr || value == nullptr) {
            continue;  // an item without both attributes carries no text
        }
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

std::string getLocalStringOr_fuc(const std::string& key, const std::string& fallback) {
    const std::string* text = CStrinCfgClass::getInstance()->findString_fuc(key);
    return text != nullptr ? *text : fallback;
}
