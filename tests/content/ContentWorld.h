#pragma once
// Shared pieces of the content tests: where the staged and the plain (unscrambled) content live,
// whole-file reads, and a headless world whose asset root is the staged tree.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "testing/HeadlessApp.h"

namespace content_test {

inline std::filesystem::path staged() { return TREVALON_STAGED_ASSETS; }
/// The generator's pictures before scrambling.
inline std::filesystem::path plainArt() { return std::filesystem::path(TREVALON_BINARY_DIR) / "content" / "art"; }
/// Audio of the downloadable songs, kept for the song content server instead of the package.
inline std::filesystem::path serverAudio() { return std::filesystem::path(TREVALON_BINARY_DIR) / "content" / "server" / "mp3"; }
inline std::filesystem::path source() { return TREVALON_SOURCE_DIR; }

inline std::vector<unsigned char> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A headless world reading the staged assets, with a throw-away writable directory. The song
/// manager is dropped at both ends so it reads the staged tables.
class StagedWorld {
public:
    StagedWorld() {
        static std::atomic<int> counter{0};
        writable_ = std::filesystem::temp_directory_path() /
                    ("trevalon-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(writable_);
        app_ = std::make_unique<eng::testing::HeadlessApp>(staged().string(), writable_.string(), 3u);
        SongManagerClass::destroyInstance();
    }
    ~StagedWorld() {
        SongManagerClass::destroyInstance();
        app_.reset();
        eng::AutoreleasePool::drain();
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
    StagedWorld(const StagedWorld&) = delete;
    StagedWorld& operator=(const StagedWorld&) = delete;

private:
    std::filesystem::path writable_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
};

}  // namespace content_test
