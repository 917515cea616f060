#include "backend/headless/audio/Mp3FrameScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <set>

#include "engine/services/Mp3Fixture.h"
#include "engine/services/TempDir.h"

using eng::Mp3FrameScanner;
using eng::Mp3Info;

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

Mp3Info scanBytes(const std::vector<unsigned char>& d) { return Mp3FrameScanner::scan(d.data(), d.size()); }

TEST(Mp3FrameScanner, LengthOfEncodedFilesMatchesTheSourceSamples) {
    trevalon_test::TempDir dir("mp3");
    struct Case {
        const char* name;
        uint32_t frames, rate;
        uint16_t channels;
        std::vector<std::string> lameArgs;
        bool exact;  // with the LAME delay/padding fields the count is sample-exact
    } cases[] = {
        // The bit rates leave room for the Info frame, which lame omits when a frame is too small.
        {"mpeg1_stereo", 44100, 44100, 2, {"-b", "128", "--resample", "44.1"}, true},
        {"mpeg1_vbr_mono", 30000, 48000, 1, {"-V", "5", "--resample", "48"}, true},
        {"mpeg2_mono", 11025, 22050, 1, {"-b", "64", "--resample", "22.05"}, true},
        {"mpeg25_mono", 4000, 8000, 1, {"-b", "64", "--resample", "8"}, true},
        {"id3v2_tagged", 44100, 44100, 2, {"-b", "128", "--resample", "44.1", "--add-id3v2", "--tt", "Tïtle"}, true},
        {"no_info_frame", 44100, 44100, 2, {"-b", "128", "--resample", "44.1", "-t"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.path() + c.name + ".mp3";
        ASSERT_TRUE(trevalon_test::makeSineMp3(path, c.frames, c.rate, c.channels, c.lameArgs)) << "lame failed";
        Mp3Info info = scanBytes(readBytes(path));
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.sampleRate, static_cast<int>(c.rate));
        EXPECT_EQ(info.channels, c.channels);
        if (c.exact) {
            EXPECT_EQ(info.samples, c.frames);
        } else {
            // Without the tag the encoder's delay and padding stay in: at most two frames more.
            EXPECT_GE(info.samples, c.frames);
            EXPECT_LE(info.samples, c.frames + 2 * 1152u);
        }
        EXPECT_NEAR(info.duration, double(info.samples) / c.rate, 1e-9);
    }
}

TEST(Mp3FrameScanner, DamagedAndForeignDataNeverReadsOutOfBounds) {
    trevalon_test::TempDir dir("mp3bad");
    std::string path = dir.path() + "tone.mp3";
    ASSERT_TRUE(trevalon_test::makeSineMp3(path, 88200, 44100, 2, {"-b", "128", "--resample", "44.1", "-t"}));
    const auto good = readBytes(path);
    const Mp3Info full = scanBytes(good);
    ASSERT_TRUE(full.valid);

    auto cut = good;
    cut.resize(good.size() / 2 + 7);  // ends inside a frame
    Mp3Info half = scanBytes(cut);
    EXPECT_TRUE(half.valid);
    EXPECT_NEAR(half.duration, full.duration / 2, 0.06);

    auto holed = good;
    std::fill(holed.begin() + holed.size() / 3, holed.begin() + holed.size() / 3 + 1000, 0);
    Mp3Info resynced = scanBytes(holed);
    EXPECT_TRUE(resynced.valid);
    EXPECT_LT(resynced.frames, full.frames);
    EXPECT_GT(resynced.frames, full.frames - 8) << "only the frames under the damage are lost";

    auto taggedHuge = good;  // an ID3 size that points past the end
    const unsigned char id3[10] = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    taggedHuge.insert(taggedHuge.begin(), id3, id3 + 10);
    EXPECT_FALSE(scanBytes(taggedHuge).valid);

    std::vector<std::vector<unsigned char>> foreign = {
        {},
        {0xFF, 0xFB},
        std::vector<unsigned char>(5000, 0xFF),
        std::vector<unsigned char>(5000, 0x00),
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        {0xFF, 0xFB, 0x90, 0x64, 0x00},  // one header and nothing after it
    };
    for (size_t i = 0; i < foreign.size(); ++i) EXPECT_FALSE(scanBytes(foreign[i]).valid) << i;
    EXPECT_FALSE(Mp3FrameScanner::scan(nullptr, 100).valid);
}

// Downloaded files are outside data: random damage must give a sane answer, never a bad read
// (run under the sanitizer build to see the reads).
TEST(Mp3FrameScanner, RandomDamageGivesSaneAnswers) {
    trevalon_test::TempDir dir("mp3rand");
    std::string path = dir.path() + "tone.mp3";
    ASSERT_TRUE(trevalon_test::makeSineMp3(path, 22050, 44100, 2, {"-b", "128", "--resample", "44.1"}));
    const auto good = readBytes(path);
    const std::set<int> rates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        auto bytes = good;
        int edits = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int e = 0; e < edits; ++e)
            bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng)] = static_cast<unsigned char>(rng());
        bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(rng));
        Mp3Info info = scanBytes(bytes);
        if (!info.valid) continue;
        EXPECT_TRUE(rates.count(info.sampleRate)) << round;
        EXPECT_TRUE(std::isfinite(info.duration) && info.duration > 0) << round;
        // Every frame holds at least 4 bytes, so no answer can claim more frames than that.
        EXPECT_LE(info.frames, bytes.size() / 4) << round;
    }
}

}  // namespace
