#pragma once
// Command line of the trevalon binary.
#include <cstdint>
#include <string>
#include <vector>

struct AppOptions {
    int frameWidth = 288;     ///< window width in pixels (--size WxH)
    int frameHeight = 576;    ///< window height in pixels
    bool sizeGiven = false;   ///< --size was on the command line
    std::string assetDir;     ///< packaged assets (--assets); "" = <binary dir>/assets
    std::string dataDir;      ///< writable directory (--data); "" = FileUtils' default
    uint32_t seed = 0;        ///< random seed (--seed)
    bool seedGiven = false;   ///< --seed was on the command line
    bool headless = false;    ///< no window, no audio device (--headless)
    std::string scriptFile;   ///< input script to play (--script)
    bool help = false;        ///< --help: print usage and exit
    int audioOffsetMs = 0;    ///< how late the output sounds, ms (--audio-offset)
    bool audioOffsetGiven = false;  ///< --audio-offset was on the command line
};

/// Parses the arguments after the program name. Returns false with a one-line reason in *error
/// on an unknown option, a missing value or a malformed number; *out is then unspecified.
bool parseAppOptions(const std::vector<std::string>& args, AppOptions* out, std::string* error);

/// Keeps a given --audio-offset in the settings store, then makes the active audio engine use
/// the stored offset (the device's latency when none was ever given). Call once the writable
/// directory and the audio engine are set up.
void applyAudioOffsetOption(const AppOptions& options);

/// The usage text printed by --help (ends with a newline).
std::string appUsageText();
