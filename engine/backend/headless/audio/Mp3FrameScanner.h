#pragma once
// Reads the length of an MP3 stream from its frame headers, without decoding any audio.
#include <cstddef>
#include <cstdint>

namespace eng {

struct Mp3Info {
    bool valid = false;       ///< at least one MPEG audio frame was found
    int sampleRate = 0;       ///< Hz
    int channels = 0;         ///< 1 or 2
    uint64_t frames = 0;      ///< audio frames (an Info/Xing header frame is not counted)
    uint64_t samples = 0;     ///< samples per channel, without the encoder's delay and padding when known
    double duration = 0.0;    ///< seconds; 0 when not valid
    uint64_t declaredFrames = 0;  ///< audio frames the Info/Xing header announces; 0 without one
    uint64_t foundFrames = 0;     ///< audio frames actually present (fewer than declared: cut off)
};

class Mp3FrameScanner {
public:
    /// Scans data (not owned, size bytes): skips an ID3v2 tag, follows the frame chain (resyncing
    /// over damage), and honours an Info/Xing frame count and the LAME delay/padding fields, so
    /// the length matches a gapless decoder. Never reads outside data; gives valid=false when no
    /// frame is found.
    static Mp3Info scan(const unsigned char* data, size_t size);
};

}  // namespace eng
