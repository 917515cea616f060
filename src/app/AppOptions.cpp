#include "app/AppOptions.h"

#include <charconv>
#include <limits>

#include "services/AudioEngine.h"
#include "services/UserDefault.h"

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
                                arg == "--script" || arg == "--audio-offset";
        if (takesValue && i + 1 >= args.size()) {
            *error = "option " + arg + " needs a value";
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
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
        } else if (arg == "--audio-offset") {
            // Past two seconds no output is that slow; below -1 s no device is that early.
            if (!parseNumber(args[++i], -1000, 2000, &options.audioOffsetMs)) {
                *error = "--audio-offset wants whole milliseconds from -1000 to 2000, got '" + args[i] + "'";
                return false;
            }
            options.audioOffsetGiven = true;
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    *out = options;
    return true;
}

void applyAudioOffsetOption(const AppOptions& options) {
    if (options.audioOffsetGiven) {
        eng::UserDefault::getInstance()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, options.audioOffsetMs);
    }
    eng::AudioEngine::getInstance()->useStoredAudioOffset();
}

std::string appUsageText() {
    return "Usage: trevalon [options]\n"
           "  --size WxH       window size in pixels (default 288x576)\n"
           "  --assets DIR     packaged assets (default: assets next to the binary)\n"
           "  --data DIR       writable directory for settings and downloads\n"
           "  --seed N         seed of the shared random generator (default: from the clock)\n"
           "  --headless       run without a window or audio device\n"
           "  --audio-offset MS  how late your speakers sound, in ms; kept for later runs\n"
           "                   (default: the audio device's own latency)\n"
           "  --script FILE    with --headless: play a script of inputs (one command a line);\n"
           "                   --headless without a script starts up, runs one frame and exits\n"
           "  --help           show this text\n"
           "Script commands: wait SECONDS | tap X Y | press X Y | move X Y | release X Y |\n"
           "  drag X1 Y1 X2 Y2 SECONDS | key back|menu | background | foreground |\n"
           "  video viewed|canceled|unavailable|late SECONDS | dump FILE | shot FILE.png | quit\n"
           "  (design coordinates, y up; blank lines and '#' comments are ignored)\n";
}
