#pragma once
// One language that the app offers on its language screen.
#include <cstdint>
#include <string>

struct LanguageDisplayName_S {
    int32_t type = 0;  // language number (data/LanguageType.h)
    std::string name;  // the language's own display name
    bool supported = false;
};
