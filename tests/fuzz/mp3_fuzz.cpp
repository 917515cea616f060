// libFuzzer target for the MP3 frame scanner that measures song audio without decoding it.
// Any bytes must give either "not valid" with nothing else set, or a plausible stream: a known
// sample rate, one or two channels, and a finite length that matches the sample count.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "backend/headless/audio/Mp3FrameScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::Mp3Info info = eng::Mp3FrameScanner::scan(data, size);
    if (!info.valid) {
        fuzz::check(info.duration == 0.0);
        return 0;
    }
    static constexpr int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    bool knownRate = false;
    for (int rate : kRates) knownRate = knownRate || info.sampleRate == rate;
    fuzz::check(knownRate);
    fuzz::check(info.channels == 1 || info.channels == 2);
    // An MPEG audio frame holds at most 1152 samples per channel.
    fuzz::check(info.samples <= info.frames * 1152);
    // The frames counted are the ones there; a header may announce more (a cut-off file).
    fuzz::check(info.frames <= info.foundFrames && info.foundFrames > 0);
    fuzz::check(std::isfinite(info.duration) && info.duration >= 0.0);
    fuzz::check(std::fabs(info.duration - static_cast<double>(info.samples) / info.sampleRate) < 1e-6 * (1 + info.duration));
    return 0;
}
