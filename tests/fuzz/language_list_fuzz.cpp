// libFuzzer target for the language list "data/language_support.json": any bytes give a list
// of at most 24 offered languages, each a known language number, and a current language.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "data/MultiLanguageManagerClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = std::filesystem::create_directories(fuzz::scratchDir() + "data");
    (void)made;
    fuzz::writeScratchFile("data/language_support.json", std::string(reinterpret_cast<const char*>(data), size));
    MultiLanguageManagerClass* languages = MultiLanguageManagerClass::getInstance();
    languages->init("data/language_support.json");
    const auto& list = languages->getDisplayNameList();
    fuzz::check(list.size() <= 24);
    fuzz::check(static_cast<size_t>(languages->getSupportLanguageCount()) == list.size());
    for (const auto& language : list) {
        fuzz::check(language.type >= 0 && language.type <= 23);
        fuzz::check(languages->isLanguageSupport_fuc(language.type));
    }
    fuzz::check(!languages->getCurLanguageString_fuc().empty());
    return 0;
}
