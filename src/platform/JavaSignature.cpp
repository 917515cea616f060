/*
 * Parses a signature in one left-to-right pass: readType consumes one descriptor and advances the
 * position, and the constructor collects parameters until the closing bracket, then the result.
 * Validity is set only at the very end, so each early return leaves the object invalid.
 * acceptsArgs then checks values against the parsed list.
 */
#include "platform/JavaSignature.h"

#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kStringDescriptor = "Ljava/lang/String;";

// Reads one type descriptor at `pos`; false for anything the toolkit does not use.
bool readType(const std::string& text, size_t& pos, JavaType& out) {
    if (pos >= text.size()) return false;
    switch (text[pos]) {
        case 'V':
            out = JavaType::Void;
            ++pos;
            return true;
        case 'Z':
            out = JavaType::Boolean;
            ++pos;
            return true;
        case 'I':
            out = JavaType::Int;
            ++pos;
            return true;
        case 'J':
            out = JavaType::Long;
            ++pos;
            return true;
        case 'F':
            out = JavaType::Float;
            ++pos;
            return true;
        case 'D':
            out = JavaType::Double;
            ++pos;
            return true;
        case 'L':
            // The position is already known to be inside the text, so substr cannot throw; a
            // truncated descriptor just compares unequal.
            if (std::string_view(text).substr(pos, kStringDescriptor.size()) != kStringDescriptor)
                return false;
            out = JavaType::String;
            pos += kStringDescriptor.size();
            return true;
        default:
            return false;
    }
}

}  // namespace

// For "(Ljava/lang/String;I)V" the position goes from 1 to 19 after the string, 20 after I, 21
// past the bracket and 22, the full length, after V.
JavaSignature::JavaSignature(const std::string& text) {
    if (text.empty() || text[0] != '(') return;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        JavaType t;
        if (!readType(text, pos, t) || t == JavaType::Void) return;
        parameters_.push_back(t);
    }
    if (pos >= text.size()) return;
    ++pos;  // ')'
    // Text after the result, as in "()VV", makes the signature invalid.
    if (!readType(text, pos, result_) || pos != text.size()) return;
    valid_ = true;
}

bool JavaSignature::acceptsArgs(const JavaArgs& args) const {
    if (!valid_ || args.size() != parameters_.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!javaValueHasType(args[i], parameters_[i])) return false;
    }
    return true;
}

}  // namespace platform
