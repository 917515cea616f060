/*
 * Turns the command line into an AppOptions, refuses unusable paths before the game starts, and
 * supplies the default assets folder and the help and version texts. parseAppOptions works on text
 * alone and touches no file; checkAppPaths then goes to the disk, so the default folders must be
 * filled in between the two. Both answer false with one sentence in *error, which stays untouched
 * on success. applyAudioOffsetOption belongs later, once the settings store and the audio engine
 * can be used.
 */
#include "app/AppOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    // from_chars skips no white space, takes no plus sign and reports overflow in ec, and ptr must
    // reach the end. So " 5", "12x" and, for a uint32_t, "4294967296" are all refused, and *out
    // keeps its old value.
    if (ec != std::errc() || ptr != end || text.empty() || value < minValue || value > maxValue) {
        return false;
    }
    *out = value;
    return true;
}

bool parseSize(const std::string& text, int* w, int* h) {
    // "288x576" splits into "288" and "576". Only the first x splits, so "1x2x3" leaves "2x3" for
    // the height, which parseNumber refuses. By then *w is already written.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    // A window side over 16384 pixels is no real screen; it only makes the renderer fail.
    return parseNumber(text.substr(0, x), 1, 16384, w) && parseNumber(text.substr(x + 1), 1, 16384, h);
}

namespace fs = std::filesystem;

std::string quotedPath(const std::string& path) { return "'" + path + "'"; }

// mkdir -p with mode 0700 for every folder it makes: player data is nobody else's business.
bool makeFolders(const fs::path& dir, std::string* reason) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // mkdir makes one level only, so the parents come first. The root is its own parent, and the
    // comparison with dir ends the recursion there.
    if (dir.has_parent_path() && dir.parent_path() != dir && !makeFolders(dir.parent_path(), reason)) return false;
    // EEXIST is a success when a folder is there: another process may have made it since the first
    // test, or the name ends in a slash. For "a/b/" the parent is "a/b", so the recursion has
    // already made the same folder.
    if (::mkdir(dir.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(dir, ec))) return true;
    if (reason->empty()) *reason = std::strerror(errno);
    return false;
}

bool checkAssets(const std::string& dir, bool given, std::string* error) {
    // The error_code overloads answer false instead of throwing, so a path that cannot be examined
    // is reported as not existing.
    std::error_code ec;
    const std::string name = (given ? "--assets " : "the game's assets ") + quotedPath(dir);
    if (!fs::exists(dir, ec)) {
        *error = name + " does not exist";
    } else if (!fs::is_directory(dir, ec)) {
        *error = name + " is not a folder";
    } else if (!fs::is_regular_file(fs::path(dir) / "data/song_list.csv", ec)) {
        *error = name + " holds no game data (no data/song_list.csv in it)";
    } else {
        return true;
    }
    return false;
}

bool checkData(const std::string& dir, std::string* error) {
    std::error_code ec;
    const std::string name = "--data " + quotedPath(dir);
    if (dir.empty()) {
        *error = name + " names no folder";
        return false;
    }
    // A file in the folder's place gets its own message here; makeFolders could only pass on the
    // system's error text.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        *error = name + " is not a folder";
        return false;
    }
    std::string reason;
    if (!makeFolders(dir, &reason)) {
        *error = name + " cannot be created (" + reason + ")";
        return false;
    }
    // Permissions say little for root or on a read-only mount; a real file says it all.
    std::string probe = (fs::path(dir) / ".trevalon-write-XXXXXX").string();
    // mkstemp creates a new file and writes its unique name over the X's in probe, so no existing
    // file is touched and unlink below finds the right name.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        *error = name + " cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Text is what a person types: no NUL and no control bytes but white space (UTF-8 is fine).
bool looksLikeText(const std::string& bytes) {
    // The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : bytes) {
        const bool space = c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if ((c < 0x20 && !space) || c == 0x7f) return false;
    }
    return true;
}

bool checkScript(const std::string& path, std::string* error) {
    std::error_code ec;
    const std::string name = "--script " + quotedPath(path);
    if (!fs::exists(path, ec)) {
        *error = name + " does not exist";
        return false;
    }
    if (fs::is_directory(path, ec)) {
        *error = name + " is a folder, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A script shorter than 64 KiB sets the fail bit together with the end-of-file bit, which is
    // normal. Failure without end of file means that the open or the read went wrong.
    if (!in && !in.eof()) {
        *error = name + " cannot be read";
        return false;
    }
    // Cuts off the unused zero bytes of the buffer, which looksLikeText would take for NULs in the
    // script. An empty script passes, and text beyond the first 64 KiB is not examined.
    head.resize(static_cast<size_t>(in.gcount()));
    if (!looksLikeText(head)) {
        *error = name + " is not a text file";
        return false;
    }
    return true;
}

}  // namespace

bool checkAppPaths(const AppOptions& options, std::string* error) {
    // The first failure ends the chain, so *error names one path. The order matters because
    // checkData may create folders: wrong assets leave the disk as it was, while a bad script is
    // noticed only after the data folder was made.
    return checkAssets(options.assetDir, options.assetDirGiven, error) && checkData(options.dataDir, error) &&
           (options.scriptFile.empty() || checkScript(options.scriptFile, error));
}

bool parseAppOptions(const std::vector<std::string>& args, AppOptions* out, std::string* error) {
    // Filled on the side and copied to *out only when the whole line was accepted. A repeated
    // option overwrites the earlier one: "--seed 1 --seed 2" gives 2.
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each option whose branch below reads args[++i] must be listed here, or it would read
        // past the end when it comes last. The next argument is taken as it is, so "--data
        // --headless" names a folder called "--headless".
        const bool takesValue = arg == "--size" || arg == "--assets" || arg == "--data" || arg == "--seed" ||
                                arg == "--script" || arg == "--song-cdn" || arg == "--web-time-url" ||
                                arg == "--day" || arg == "--audio-offset";
        if (takesValue && i + 1 >= args.size()) {
            *error = "option " + arg + " needs a value";
            return false;
        }
        // Parsing goes on after --help and --version, so an unknown option behind them still fails
        // the whole line.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--verify-assets") {
            options.verifyAssets = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--size") {
            // ++i has moved to the value by the time the message is built, so args[i] there quotes
            // the value and not the option.
            if (!parseSize(args[++i], &options.frameWidth, &options.frameHeight)) {
                *error = "--size wants WIDTHxHEIGHT in pixels, got '" + args[i] + "'";
                return false;
            }
            options.sizeGiven = true;
        } else if (arg == "--assets") {
            options.assetDir = args[++i];
            options.assetDirGiven = true;
        } else if (arg == "--data") {
            options.dataDir = args[++i];
            options.dataGiven = true;
        } else if (arg == "--seed") {
            // Parsed as unsigned, so "-1" is refused and does not wrap round to 4294967295.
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
            // The range starts at 1 because a dayOfMonth of 0 means the clock's own day.
            if (!parseNumber(args[++i], 1, 31, &options.dayOfMonth)) {
                *error = "--day wants a day of the month from 1 to 31, got '" + args[i] + "'";
                return false;
            }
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
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // The flag decides and not the value, since 0 is a valid offset that must be able to replace a
    // stored one.
    if (options.audioOffsetGiven) {
        // Stored in whole milliseconds but pinned in seconds: 150 is kept as 150 and pinned as
        // 0.15.
        eng::UserDefault::getInstance()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, options.audioOffsetMs);
        // The option wins for this run, even over an offset the player calibrates meanwhile.
        audio->pinAudioOffset(options.audioOffsetMs / 1000.0);
        return;
    }
    audio->useStoredAudioOffset();
}

std::string defaultAssetDir(const std::string& binaryDir, const std::string& installedRelative) {
    std::error_code ec;
    const fs::path bin(binaryDir.empty() ? "." : binaryDir);
    // With binaryDir "/usr/games" and "../share/games/trevalon" this gives
    // "/usr/share/games/trevalon". The ".." is resolved in the text alone, without following
    // symbolic links.
    const fs::path installed = (bin / installedRelative).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string();
    if (fs::is_regular_file(bin / "CMakeCache.txt", ec)) return (bin / "assets").lexically_normal().string();
    return installed.string();
}

std::string appVersionText() { return std::string("trevalon ") + TREVALON_VERSION_NAME + "\n"; }

// Kept by hand beside parseAppOptions: a new option, range or default, such as the 288x576 of
// AppOptions, has to be changed here as well.
std::string appUsageText() {
    return "Usage: trevalon [options]\n"
           "  --size WxH       window size in pixels (default: portrait, 85 % of the display's\n"
           "                   height; 288x576 with --headless)\n"
           "  --assets DIR     packaged assets (default: the installed game's, found from the\n"
           "                   binary's own folder)\n"
           "  --data DIR       writable directory for settings and downloads\n"
           "  --seed N         seed of the shared random generator (default: from the clock)\n"
           "  --headless       run without a window or audio device\n"
           "  --script FILE    play a script of inputs (one command a line), headless or shown\n"
           "                   in a window at 60 frames a second of game time, silently;\n"
           "                   --headless without a script starts up, runs one frame and exits\n"
           "  --verify-assets  check every packaged file against the content manifest and exit\n"
           "                   (0: all whole, 1: damaged or missing files, listed by name)\n"
           "  --song-cdn URL   song CDN base address (default: $TREVALON_SONG_CDN, else data/deployment.json)\n"
           "  --web-time-url URL  web-time service address (default: $TREVALON_WEB_TIME_URL, else\n"
           "                   data/deployment.json)\n"
           "  --day N          with --script: the day of the month (1 to 31) that the game's\n"
           "                   day check sees at start-up, instead of the clock's\n"
           "  --audio-offset MS  how late your speakers sound, in ms; kept for later runs\n"
           "                   (default: the audio device's own latency)\n"
           "  --version        print the version and exit\n"
           "  --help           show this text\n"
           "Script commands: wait SECONDS | tap X Y | press X Y | move X Y | release X Y |\n"
           "  drag X1 Y1 X2 Y2 SECONDS | key back|menu | background | foreground |\n"
           "  video viewed|canceled|unavailable|late SECONDS | dump FILE | shot FILE.png |\n"
           "  aim SECONDS (a finger on the board follows the falling tiles) |\n"
           "  realwait SECONDS (frames at wall-clock pace, for a server to answer) | quit\n"
           "  (design coordinates, y up; blank lines and '#' comments are ignored)\n";
}
