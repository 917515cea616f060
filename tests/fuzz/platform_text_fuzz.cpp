// libFuzzer target for the outside text the desktop toolkit handles: remote_config.json in the
// writable directory, analytics event texts (song titles may end up in them) written as JSON
// lines, and the UTF-8/UTF-16 conversion every Java-bound string goes through. The first byte
// picks the part; the rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>

#include "FuzzSupport.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "platform/Utf16Codec.h"

namespace {

using platform::Utf16Codec;

// An independent check of well-formed UTF-8 (RapidJSON's validator).
bool isValidUtf8(const std::string& s) {
    // The validator reads a whole sequence before it looks at it: pad so that a sequence cut
    // short at the end reads zero bytes (invalid continuations) instead of past the buffer.
    const std::string padded = s + std::string(4, '\0');
    rapidjson::StringStream in(padded.c_str());
    rapidjson::StringBuffer out;
    while (in.Tell() < s.size())
        if (!rapidjson::UTF8<>::Validate(in, out)) return false;
    return true;
}

// The first line is the key asked for, the rest is the file.
void fuzzRemoteConfig(const std::string& input) {
    const std::size_t nl = input.find('\n');
    const std::string key = input.substr(0, nl);
    fuzz::writeScratchFile("remote_config.json", nl == std::string::npos ? "" : input.substr(nl + 1));
    RemoteConfigLibraryClass* remote = RemoteConfigLibraryClass::getInstance();
    remote->getString(key, "default");
    remote->getBoolean(key, true);
    remote->getLong(key, 7);
    remote->getDouble(key, 0.5);
}

// Three texts separated by NUL bytes become one event; its line must be a JSON object.
void fuzzAnalytics(const std::string& input) {
    const std::string path = fuzz::scratchDir() + "analytics.log";
    std::remove(path.c_str());
    const std::size_t a = input.find('\0');
    const std::size_t b = a == std::string::npos ? a : input.find('\0', a + 1);
    FirebaseAnalyticsService::getInstance()->trackEvent2(
        input.substr(0, a), a == std::string::npos ? "" : input.substr(a + 1, b - a - 1),
        b == std::string::npos ? "" : input.substr(b + 1));
    std::ifstream in(path, std::ios::binary);
    std::string line;
    fuzz::check(static_cast<bool>(std::getline(in, line)));
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
    fuzz::check(!doc.HasParseError() && doc.IsObject() && doc.HasMember("event"));
    fuzz::check(!std::getline(in, line));
}

void fuzzUtf(const std::string& input) {
    const std::string clean = Utf16Codec::sanitizeUtf8(input);
    fuzz::check(Utf16Codec::sanitizeUtf8(clean) == clean);
    fuzz::check(Utf16Codec::utf16ToUtf8(Utf16Codec::utf8ToUtf16(input)) == clean);
    if (isValidUtf8(input)) fuzz::check(clean == input);
    // Any UTF-16 code units (read pairwise from the input) give text that survives a round trip.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < input.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(input[i]) |
                                              static_cast<unsigned char>(input[i + 1]) << 8));
    const std::string utf8 = Utf16Codec::utf16ToUtf8(units);
    fuzz::check(Utf16Codec::sanitizeUtf8(utf8) == utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            fuzzRemoteConfig(input);
            break;
        case 1:
            fuzzAnalytics(input);
            break;
        default:
            fuzzUtf(input);
            break;
    }
    return 0;
}
