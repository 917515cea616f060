// Every song's audio lasts exactly as long as its notes: the board scrolls the tiles at the
// catalogue tempo, so a track that runs long or short drifts off the tiles. The length is read
// from the MP3 itself (frame count and the encoder's delay and padding), not from the tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "songs/SongManagerClass.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"

using namespace content_test;

namespace {

struct Mp3Length {
    uint64_t frames = 0;  // audio frames (the encoder's information frame excluded)
    int sampleRate = 0;
    int samplesPerFrame = 1152;  // 576 for MPEG-2 (the voice clips' lower rate)
    int delay = 0, padding = 0;  // samples the encoder added at the start and the end
    double seconds() const {
        return sampleRate ? double(int64_t(frames) * samplesPerFrame - delay - padding) / sampleRate : 0.0;
    }
};

// Walks the MPEG-1 or MPEG-2 Layer III frames. Null when the bytes are not such a stream.
std::optional<Mp3Length> measure(const std::vector<unsigned char>& b) {
    static const int kBitrate[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRate[2][4] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}};
    size_t i = 0;
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')  // ID3v2 tag: syncsafe size
        i = 10 + ((size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | size_t(b[9]));
    Mp3Length len;
    bool first = true;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF || ((b[i + 1] & 0xFE) != 0xFA && (b[i + 1] & 0xFE) != 0xF2)) break;  // MPEG-1/2, Layer III
        const int v2 = (b[i + 1] & 0x08) ? 0 : 1;
        const int br = kBitrate[v2][b[i + 2] >> 4], sr = kRate[v2][(b[i + 2] >> 2) & 3], pad = (b[i + 2] >> 1) & 1;
        if (!br || !sr) return std::nullopt;
        const size_t size = size_t((v2 ? 72 : 144) * br * 1000 / sr + pad);
        const bool mono = (b[i + 3] >> 6) == 3;
        const size_t tag = i + 4 + (v2 ? (mono ? 9 : 17) : (mono ? 17 : 32));
        len.samplesPerFrame = v2 ? 576 : 1152;
        if (first && tag + 4 <= b.size() &&
            (std::equal(b.begin() + long(tag), b.begin() + long(tag) + 4, "Info") ||
             std::equal(b.begin() + long(tag), b.begin() + long(tag) + 4, "Xing"))) {
            // The information frame: flags say which fields follow; the LAME extension after
            // them carries the delay and padding as two 12-bit numbers.
            const uint32_t flags = (uint32_t(b[tag + 4]) << 24) | (uint32_t(b[tag + 5]) << 16) | (uint32_t(b[tag + 6]) << 8) | b[tag + 7];
            size_t p = tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            p += 9 + 1 + 1 + 8 + 1 + 1;  // encoder name, revision, lowpass, replay gain, flags, bitrate
            if (p + 3 <= b.size()) {
                len.delay = (b[p] << 4) | (b[p + 1] >> 4);
                len.padding = ((b[p + 1] & 0x0F) << 8) | b[p + 2];
            }
        } else {
            ++len.frames;
        }
        first = false;
        len.sampleRate = sr;
        i += size;
    }
    if (len.frames == 0) return std::nullopt;
    return len;
}

}  // namespace

TEST(SongAudio, EveryTrackLastsAsLongAsItsNotesWithin50ms) {
    StagedWorld world;
    auto* mgr = SongManagerClass::getInstance();
    int checked = 0;
    for (int i = 0; i < mgr->getSongCount(); ++i) {
        const SongModel* s = mgr->getSongList_fuc()[size_t(i)];
        if (!s || s->getIsBottom()) continue;
        SCOPED_TRACE(s->getFileName());
        const std::string file = std::to_string(s->getID()) + ".mp3";
        // Packaged songs ship under cv/; downloadable ones are served, not packaged.
        const auto path = s->getIsDownload() == 1 ? serverAudio() / file : staged() / "cv" / file;
        if (s->getIsDownload() == 1) {
            EXPECT_FALSE(std::filesystem::exists(staged() / "cv" / file)) << "a downloadable song is packaged";
        }
        const auto len = measure(readBytes(path));
        ASSERT_TRUE(len.has_value()) << path << " is not an MP3 stream";

        mgr->loadSong_fuc(s->getID(), false);
        double notes = 0;
        std::vector<SongNoteModel*> list;
        while (SongNoteModel* n = mgr->nextTile_fuc(list, nullptr)) notes += n->getPlayTime();
        EXPECT_NEAR(len->seconds(), notes, 0.050) << path;
        ++checked;
    }
    EXPECT_GE(checked, 12);
}

// The measurement itself: a file cut in the middle of the stream loses its tail frames, so it
// measures shorter; bytes that are no MP3 give nothing.
TEST(SongAudio, LengthComesFromTheFramesThemselves) {
    const auto whole = readBytes(staged() / "mp3" / "gold.mp3");
    const auto full = measure(whole);
    ASSERT_TRUE(full.has_value());
    EXPECT_GT(full->seconds(), 0.1);
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + long(whole.size() / 2));
    const auto half = measure(cut);
    ASSERT_TRUE(half.has_value());
    EXPECT_LT(half->frames, full->frames);
    EXPECT_FALSE(measure(std::vector<unsigned char>(64, 'x')).has_value());
}

// Every sound effect and voice clip the game plays is an MP3 stream with sound in it; a voice the
// speech synthesiser could not speak, or an effect whose notes were lost, leaves a silent stub.
TEST(SongAudio, EverySoundEffectAndVoiceClipIsAnAudibleMp3) {
    int checked = 0;
    for (const char* list : {"effects.txt", "voices.txt"}) {
        std::istringstream in(readText(source() / "tools" / "sfx" / list));
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream cells(line);
            std::string first, staged;
            cells >> first;
            if (std::string(list) == "effects.txt") cells >> staged;  // name, then the staged file
            else staged = first;
            SCOPED_TRACE(staged);
            const auto len = measure(readBytes(content_test::staged() / staged));
            ASSERT_TRUE(len.has_value()) << "not an MP3 stream";
            EXPECT_GT(len->seconds(), 0.05);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 15) << "twelve effects and three voice clips are played";
}
