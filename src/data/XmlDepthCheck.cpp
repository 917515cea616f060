#include "data/XmlDepthCheck.h"

namespace {

// Position just after the first occurrence of terminator at or after from, or npos.
size_t skipPast(std::string_view text, size_t from, std::string_view terminator) {
    const size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? std::string_view::npos : at + terminator.size();
}

}  // namespace

bool isXmlDepthWithin_fuc(std::string_view text, int maxDepth) {
    int depth = 0;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos = skipPast(text, pos + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            pos = skipPast(text, pos + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            pos = skipPast(text, pos + 2, "?>");
        } else if (rest.starts_with("<!")) {
            pos = skipPast(text, pos + 2, ">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) {
                --depth;
            }
            pos = skipPast(text, pos + 2, ">");
        } else {
            // A start tag; attribute values cannot hold '<' or an unquoted '>', but a quoted one
            // may hold '>', so quotes are honoured while looking for the tag's end.
            size_t i = pos + 1;
            char quote = 0;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (i >= text.size()) {
                return true;  // an unfinished tag: the parser reports it
            }
            const bool selfClosing = text[i - 1] == '/';
            if (!selfClosing && ++depth > maxDepth) {
                return false;
            }
            pos = i + 1;
        }
        if (pos == std::string_view::npos) {
            return true;
        }
    }
    return true;
}
