#include "backend/headless/audio/Mp3FrameScanner.h"

namespace eng {
namespace {

struct Header {
    int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;
    int bitrate = 0;  // bits per second
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
    size_t length = 0;  // bytes, header included
};

bool parseHeader(const unsigned char* p, Header& h) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    int v = (p[1] >> 3) & 3, l = (p[1] >> 1) & 3, br = p[2] >> 4, sr = (p[2] >> 2) & 3;
    if (v == 1 || l == 0 || br == 0 || br == 15 || sr == 3) return false;  // reserved or free format
    static const int kRates[3] = {44100, 48000, 32000};
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    h.version = v == 3 ? 1 : v == 2 ? 2 : 25;
    h.layer = 4 - l;
    h.sampleRate = kRates[sr] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.bitrate = kBitrates[h.version == 1 ? 0 : 1][h.layer - 1][br] * 1000;
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.length = static_cast<size_t>((12 * h.bitrate / h.sampleRate + padding) * 4);
    } else {
        h.samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
        h.length = static_cast<size_t>(h.samplesPerFrame / 8 * h.bitrate / h.sampleRate + padding);
    }
    return h.length >= 4;
}

bool sameStream(const Header& a, const Header& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A frame found by searching is believed only when the next header follows it (or the data ends
// right there): a lone 0xFFE pattern inside damaged data is not a frame. A frame that continues
// the chain (inChain) needs only its own header, so the last one before a trailing tag counts.
bool frameAt(const unsigned char* data, size_t size, size_t pos, Header& h, const Header* like, bool inChain) {
    if (pos + 4 > size || !parseHeader(data + pos, h)) return false;
    if (like && !sameStream(*like, h)) return false;
    size_t next = pos + h.length;
    if (next > size) return false;
    if (inChain || next + 4 > size) return true;
    Header n;
    return parseHeader(data + next, n) && sameStream(h, n);
}

// Info/Xing header in the first frame: the frame count, and LAME's encoder delay and padding.
bool readInfoFrame(const unsigned char* f, const Header& h, uint64_t& frames, uint64_t& trim) {
    size_t side = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    size_t off = 4 + side;
    if (off + 8 > h.length) return false;
    const unsigned char* x = f + off;
    bool tag = (x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g') ||
               (x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o');
    if (!tag) return false;
    uint32_t flags = be32(x + 4);
    size_t p = off + 8;
    frames = 0;
    if (flags & 1) {
        if (p + 4 > h.length) return true;
        frames = be32(f + p);
        p += 4;
    }
    p += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    trim = 0;
    if (p + 24 <= h.length && f[p] == 'L' && f[p + 1] == 'A' && f[p + 2] == 'M' && f[p + 3] == 'E') {
        const unsigned char* d = f + p + 21;
        uint32_t delay = (uint32_t(d[0]) << 4) | (d[1] >> 4);
        uint32_t pad = (uint32_t(d[1] & 0x0F) << 8) | d[2];
        trim = delay + pad;
    }
    return true;
}

}  // namespace

Mp3Info Mp3FrameScanner::scan(const unsigned char* data, size_t size) {
    Mp3Info info;
    if (!data) return info;
    size_t pos = 0;
    // ID3v2: "ID3", version, flags, then a 28-bit size in four 7-bit bytes (+10 with a footer).
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3') {
        size_t tagSize = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) |
                         (size_t(data[8] & 0x7F) << 7) | size_t(data[9] & 0x7F);
        pos = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
    }

    Header first;
    bool haveFirst = false;
    uint64_t frames = 0;
    uint64_t tagFrames = 0, trim = 0;
    bool haveTag = false;
    size_t chainEnd = SIZE_MAX;  // where the previous frame ended
    while (pos + 4 <= size) {
        Header h;
        if (!frameAt(data, size, pos, h, haveFirst ? &first : nullptr, pos == chainEnd)) {
            ++pos;  // damage or padding between frames: look for the next real frame
            continue;
        }
        if (!haveFirst) {
            first = h;
            haveFirst = true;
            if (readInfoFrame(data + pos, h, tagFrames, trim)) {
                haveTag = true;
                pos += h.length;
                chainEnd = pos;
                continue;
            }
        }
        ++frames;
        pos += h.length;
        chainEnd = pos;
    }
    if (!haveFirst || frames == 0) return info;

    info.valid = true;
    info.sampleRate = first.sampleRate;
    info.channels = first.channels;
    info.declaredFrames = haveTag ? tagFrames : 0;
    info.foundFrames = frames;
    // A cut-off file keeps its header's count; only the frames that are there will play.
    info.frames = haveTag && tagFrames > 0 && tagFrames < frames ? tagFrames : frames;
    uint64_t total = info.frames * static_cast<uint64_t>(first.samplesPerFrame);
    info.samples = trim < total ? total - trim : total;
    info.duration = static_cast<double>(info.samples) / first.sampleRate;
    return info;
}

}  // namespace eng
