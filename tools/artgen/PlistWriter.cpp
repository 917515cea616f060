/*
 * Turns a parsed JSON tree into property-list XML with a recursive walk that appends to one
 * string. toXml writes the fixed prologue, passes the root to emit at depth 0 and then closes the
 * plist element. emit picks the tag from the JSON type and calls itself for dictionary members and
 * array elements, one level deeper.
 */
#include "PlistWriter.h"

#include <cstdio>
#include <string>

namespace artgen {

namespace {
// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again.
std::string escape(const std::string& s) {
    std::string o;
    for (char ch : s) {
        switch (ch) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        default: o += ch;
        }
    }
    return o;
}

void emit(const rapidjson::Value& v, std::string& out, int depth) {
    const std::string pad(size_t(depth) * 2, ' ');
    if (v.IsObject()) {
        out += pad + "<dict>\n";
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            out += pad + "  <key>" + escape(it->name.GetString()) + "</key>\n";
            emit(it->value, out, depth + 1);
        }
        out += pad + "</dict>\n";
    } else if (v.IsArray()) {
        out += pad + "<array>\n";
        for (const auto& e : v.GetArray()) emit(e, out, depth + 1);
        out += pad + "</array>\n";
    } else if (v.IsBool()) {
        out += pad + (v.GetBool() ? "<true/>\n" : "<false/>\n");
    } else if (v.IsInt() || v.IsInt64()) {
        // An unsigned value too large for int64 fails both integer tests and is written as a real
        // below.
        out += pad + "<integer>" + std::to_string(v.GetInt64()) + "</integer>\n";
    } else if (v.IsNumber()) {
        char buf[64];
        // Six significant digits: 0.1234567 is written as 0.123457.
        std::snprintf(buf, sizeof buf, "%.6g", v.GetDouble());
        out += pad + "<real>" + buf + "</real>\n";
    } else if (v.IsString()) {
        out += pad + "<string>" + escape(v.GetString()) + "</string>\n";
    } else {
        // JSON null lands here, so its key still has a value after it.
        out += pad + "<string></string>\n";
    }
}
}  // namespace

std::string PlistWriter::toXml(const rapidjson::Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    emit(root, out, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace artgen
