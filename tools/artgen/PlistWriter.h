#pragma once
// Writes property-list XML (the dictionary format of particle and sprite-sheet files).
#include <string>

#include <rapidjson/document.h>

namespace artgen {

class PlistWriter {
public:
    /// The plist text of a JSON value: objects become <dict>, arrays <array>, whole numbers
    /// <integer>, other numbers <real>, strings <string>, booleans <true/>/<false/>.
    static std::string toXml(const rapidjson::Value& root);
};

}  // namespace artgen
