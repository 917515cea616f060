#pragma once
// Reader of plain XML property lists (dict, array, key, string, integer, real, true, false; date
// and data are kept as their text) into Values. Used for sprite sheets and particle definitions.
//
// Documents nested deeper than kMaxDepth are refused before the XML parser sees them, so a
// hostile file cannot exhaust its stack.
#include <string>

#include "core/Value.h"

namespace eng {

class PlistParser {
public:
    /// Deepest element nesting accepted (plist, dict and array levels all count).
    static constexpr int kMaxDepth = 64;

    /// Parses plist text into `out` (the value of the top element). False (logged once, naming
    /// `nameForLog`) for text that is not a well-formed, bounded plist; `out` is then null.
    static bool parse(const std::string& xml, Value& out, const std::string& nameForLog);

    /// Reads a plist file through FileUtils and returns its top dictionary; an empty map when the
    /// file is missing, damaged or its top element is not a dict (logged).
    static ValueMap dictionaryFromFile(const std::string& path);
};

}  // namespace eng
