#pragma once
// Command line of the trevalon binary.
#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
    int frameWidth = 288;     ///< frame width in pixels (--size WxH); a window without --size
    int frameHeight = 576;    ///< frame height; takes its size from the display instead
    bool sizeGiven = false;   ///< --size was on the command line
    std::string assetDir;     ///< packaged assets (--assets); "" = defaultAssetDir()
    bool assetDirGiven = false;  ///< --assets was on the command line
    std::string dataDir;      ///< writable directory (--data); not given = FileUtils' default
    bool dataGiven = false;   ///< --data was on the command line (an empty name is refused)
    uint32_t seed = 0;        ///< random seed (--seed)
    bool seedGiven = false;   ///< --seed was on the command line
    bool headless = false;    ///< no window, no audio device (--headless)
    std::string scriptFile;   ///< input script to play (--script)
    int dayOfMonth = 0;       ///< --day N: the day of the month (1 to 31) the day check sees; 0 = clock
    bool help = false;        ///< --help: print usage and exit
    bool version = false;     ///< --version: print the version and exit
    bool verifyAssets = false;  ///< --verify-assets: check the packaged files' hashes and exit
    std::string songCdnUrl;   ///< song CDN base address (--song-cdn); "" = environment or settings file
    std::string webTimeUrl;   ///< web-time service address (--web-time-url); "" = environment or settings file
    int audioOffsetMs = 0;    ///< how late the output sounds, ms (--audio-offset)
    bool audioOffsetGiven = false;  ///< --audio-offset was on the command line
};

/// Parses the arguments after the program name. Returns false with a one-line reason in *error
/// on an unknown option, a missing value or a malformed number; *out is then unspecified.
bool parseAppOptions(const std::vector<std::string>& args, AppOptions* out, std::string* error);

/// Checks what the options name on disk, before anything runs: the assets folder exists and
/// holds the game's data (data/song_list.csv); the data folder exists or can be made (mode 0700)
/// and a file can be written in it (a given empty name is no folder); a script, when given, is a
/// readable file of text. dataDir must be resolved (the default filled in when none was given). False with one line that names the offending path once in *error.
bool checkAppPaths(const AppOptions& options, std::string* error);
/// Keeps a given --audio-offset in the settings store and pins it on the active audio engine for
/// this run (it wins over an offset stored meanwhile); without the option the engine uses the
/// stored offset (the device's latency when none was ever stored). Call once the writable
/// directory and the audio engine are set up.
void applyAudioOffsetOption(const AppOptions& options);

/// Where the packaged assets are when --assets is not given, for the binary in binaryDir:
/// binaryDir/installedRelative (the installed layout, e.g. "../share/games/trevalon") when that
/// folder exists; else, in a build tree (binaryDir holds CMakeCache.txt), binaryDir/assets; else
/// the installed path, which the start-up checks then report as missing. Lexically normalised.
std::string defaultAssetDir(const std::string& binaryDir, const std::string& installedRelative);

/// The usage text printed by --help (ends with a newline).
std::string appUsageText();
/// The line printed by --version: "trevalon <version>" and a newline.
std::string appVersionText();
