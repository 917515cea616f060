#pragma once
// Small helpers shared by the libFuzzer targets of this folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Log.h"
#include "services/FileUtils.h"

namespace fuzz {

/// Aborts (so libFuzzer records the input) when an invariant of the code under test is broken.
inline void check(bool ok) {
    if (!ok) std::abort();
}

/// A per-process scratch directory ending in '/', made on first use. It becomes the only search
/// path and the writable path, and turns log output to stderr off (the parsers log every damaged
/// input once, which would drown libFuzzer's own output).
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        eng::setLogToStderr(false);
        const auto path = std::filesystem::temp_directory_path() / ("trevalon-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        eng::FileUtils::getInstance()->setSearchPaths({path.string()});
        eng::FileUtils::getInstance()->setWritablePath(path.string() + "/");
        return path.string() + "/";
    }();
    return dir;
}

/// Writes bytes to scratchDir() + relative (replacing the file).
inline void writeScratchFile(const std::string& relative, const std::string& bytes) {
    std::ofstream(scratchDir() + relative, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace fuzz
