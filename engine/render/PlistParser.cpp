/*
 * Turns XML property list text into a tree of Values. Text is first scanned for nesting depth,
 * then parsed by tinyxml2, and the element tree is converted recursively, with dicts and arrays
 * calling back into the same conversion for their contents. The first conversion error abandons
 * the whole document, and its message travels up unchanged to be logged once with the file name.
 * Reading from a file adds checks for a missing or empty file and for a top element that is not a
 * dict.
 */
#include "render/PlistParser.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/Log.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

// Nesting depth of the elements of an XML text, found without building a tree. Comments,
// processing instructions, declarations and CDATA do not nest.
int elementDepth(const std::string& s) {
    // Leaf elements with separate closing tags count too: a key inside a dict inside a plist gives
    // 3. A self-closing element such as <true/> adds nothing.
    int depth = 0, deepest = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] != '<') continue;
        if (s.compare(i, 4, "<!--") == 0) {
            const auto end = s.find("-->", i + 4);
            // An unterminated construct ends the scan with the depth found so far; the XML parser
            // then rejects the text as malformed.
            if (end == std::string::npos) return deepest;
            // Lands on the final '>' of the comment, and the loop's own increment steps past it.
            i = end + 2;
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            const auto end = s.find("]]>", i + 9);
            if (end == std::string::npos) return deepest;
            i = end + 2;
            continue;
        }
        // The tag ends at the first '>' outside a quoted attribute value.
        std::size_t close = i + 1;
        // Holds the quote character that is open, or 0 outside quotes, so the '>' in <a b="x>y">
        // does not end the tag early.
        char quote = 0;
        for (; close < n; ++close) {
            const char c = s[close];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (close >= n) return deepest;
        const char first = i + 1 < n ? s[i + 1] : '\0';
        if (first == '/') {
            --depth;
        } else if (first != '?' && first != '!' && s[close - 1] != '/') {
            deepest = std::max(deepest, ++depth);
        }
        i = close;
    }
    return deepest;
}

const char* textOf(const tinyxml2::XMLElement* e) {
    // GetText returns null for an element without leading text, which std::string and the strto
    // functions must not receive. The pointer belongs to the XML document and lives only as long
    // as it does.
    const char* t = e->GetText();
    return t ? t : "";
}

// Declared ahead because dicts and values convert each other. The recursion is bounded, since
// parse refuses text nested deeper than kMaxDepth before calling it.
bool convert(const tinyxml2::XMLElement* e, Value& out, std::string& error);

bool convertDict(const tinyxml2::XMLElement* e, Value& out, std::string& error) {
    ValueMap map;
    // Children are read as key and value pairs. Two keys in a row fail as well: the second is
    // taken as the value of the first, and convert knows no <key> element.
    for (const auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) {
            error = std::string("dict holds <") + k->Name() + "> where a <key> belongs";
            return false;
        }
        const auto* v = k->NextSiblingElement();
        if (!v) {
            error = std::string("key ") + textOf(k) + " has no value";
            return false;
        }
        Value value;
        if (!convert(v, value, error)) return false;
        map[textOf(k)] = std::move(value);  // a repeated key keeps its last value
        // Moves onto the value, so the loop's step to the next sibling reaches the following key.
        k = v;
    }
    out = Value(std::move(map));
    return true;
}

bool convert(const tinyxml2::XMLElement* e, Value& out, std::string& error) {
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) return convertDict(e, out, error);
    if (std::strcmp(name, "array") == 0) {
        ValueVector vec;
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value v;
            if (!convert(c, v, error)) return false;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        out = Value(std::string(textOf(e)));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise be mistaken for a new one.
        errno = 0;
        char* end = nullptr;
        // Conversion stops at the first character that is not part of the number: "12abc" gives
        // 12, and empty text gives 0.
        const long long v = std::strtoll(textOf(e), &end, 10);
        // Out-of-range integers keep their magnitude as a real rather than wrapping.
        if (errno == ERANGE || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            out = Value(std::strtod(textOf(e), nullptr));
        else
            out = Value(static_cast<int>(v));
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = Value(std::strtod(textOf(e), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = Value(false);
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

bool PlistParser::parse(const std::string& xml, Value& out, const std::string& nameForLog) {
    // Cleared before any check, so each failing return leaves a null value instead of the caller's
    // old content.
    out = Value();
    if (elementDepth(xml) > kMaxDepth) {
        ENG_LOGE("plist %s: nested deeper than %d levels; refused", nameForLog.c_str(), kMaxDepth);
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        ENG_LOGE("plist %s: not well-formed XML (%s)", nameForLog.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The <plist> wrapper is optional, and only its first child element is converted. An empty
    // wrapper makes root null, which the next check catches.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        ENG_LOGE("plist %s: empty", nameForLog.c_str());
        return false;
    }
    std::string error;
    Value v;
    if (!convert(root, v, error)) {
        ENG_LOGE("plist %s: %s", nameForLog.c_str(), error.c_str());
        return false;
    }
    out = std::move(v);
    return true;
}

ValueMap PlistParser::dictionaryFromFile(const std::string& path) {
    // Looked up separately so that the log can tell a missing file from an empty or unreadable
    // one.
    if (FileUtils::getInstance()->fullPathForFilename(path).empty()) {
        ENG_LOGE("plist %s is missing", path.c_str());
        return {};
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        ENG_LOGE("plist %s is empty or unreadable", path.c_str());
        return {};
    }
    Value v;
    // parse has already logged the reason. Callers cannot tell a failure from a valid but empty
    // dict, as both give an empty map.
    if (!parse(text, v, path)) return {};
    if (v.getType() != Value::Type::MAP) {
        ENG_LOGE("plist %s: the top element is not a dict", path.c_str());
        return {};
    }
    return v.asValueMap();
}

}  // namespace eng
