#include "app/AppOptions.h"

#include <charconv>
#include <limits>

namespace {

// Whole decimal number in [minValue, maxValue], nothing else on the text.
template <typename T>
bool parseNumber(const std::string& text, T minValue, T maxValue, T* out) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < minValue || value > maxValue) {
        return false;
    }
    *out = value;
    return true;
}

bool parseSize(const std::string& text, int* w, int* h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    // A window side over 16384 pixels is no real screen; it only makes the renderer fail.
    return parseNumber(text.substr(0, x), 1, 16384, w) && parseNumber(text.substr(x + 1), 1, 16384, h);
}

}  // namespace

bool parseAppOptions(const std::vector<std::string>& args, AppOptions* out, std::string* error) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--size" || arg == "--assets" || arg == "--data" || arg == "--seed" ||
                                arg == "--script" || arg == "--song-cdn" || arg == "--web-time-url" ||
                                arg == "--day";
        if (takesValue && i + 1 >= args.size()) {
            *error = "option " + arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--verify-assets") {
            options.verifyAssets = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--size") {
            if (!parseSize(args[++i], &options.frameWidth, &options.frameHeight)) {
                *error = "--size wants WIDTHxHEIGHT in pixels, got '" + args[i] + "'";
                return false;
            }
            options.sizeGiven = true;
        } else if (arg == "--assets") {
            options.assetDir = args[++i];
        } else if (arg == "--data") {
            options.dataDir = args[++i];
        } else if (arg == "--seed") {
            if (!parseNumber(args[++i], uint32_t{0}, std::numeric_limits<uint32_t>::max(), &options.seed)) {
                *error = "--seed wants a whole number from 0 to 4294967295, got '" + args[i] + "'";
                return false;
            }
            options.seedGiven = true;
        } else if (arg == "--script") {
            options.scriptFile = args[++i];
        } else if (arg == "--song-cdn") {
            options.songCdnUrl = args[++i];
        } else if (arg == "--web-time-url") {
            options.webTimeUrl = args[++i];
        } else if (arg == "--day") {
            if (!parseNumber(args[++i], 1, 31, &options.dayOfMonth)) {
                *error = "--day wants a day of the month from 1 to 31, got '" + args[i] + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    *out = options;
    return true;
}

std::string appUsageText() {
    return "Usage: trevalon [options]\n"
           "  --size WxH       window size in pixels (default 288x576)\n"
           "  --assets DIR     packaged assets (default: assets next to the binary)\n"
           "  --data DIR       writable directory for settings and downloads\n"
           "  --seed N         seed of the shared random generator (default: from the clock)\n"
           "  --headless       run without a window or audio device\n"
           "  --script FILE    with --headless: play a script of inputs (one command a line);\n"
           "                   --headless without a script starts up, runs one frame and exits\n"
           "  --verify-assets  check every packaged file against the content manifest and exit\n"
           "                   (0: all whole, 1: damaged or missing files, listed by name)\n"
           "  --song-cdn URL   song CDN base address (default: $TREVALON_SONG_CDN, else data/deployment.json)\n"
           "  --web-time-url URL  web-time service address (default: $TREVALON_WEB_TIME_URL, else\n"
           "                   data/deployment.json)\n"
           "  --day N          with --headless: the day of the month (1 to 31) that the game's\n"
           "                   day check sees at start-up, instead of the clock's\n"
           "  --help           show this text\n"
           "Script commands: wait SECONDS | tap X Y | press X Y | move X Y | release X Y |\n"
           "  drag X1 Y1 X2 Y2 SECONDS | key back|menu | background | foreground |\n"
           "  video viewed|canceled|unavailable|late SECONDS | dump FILE | shot FILE.png | quit\n"
           "  (design coordinates, y up; blank lines and '#' comments are ignored)\n";
}
