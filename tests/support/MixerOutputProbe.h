#pragma once
// Where the music really left the mixer, against what the clocks said at the time.
//
// The probe stamps every chunk the mixer hands to the device (a post-mix effect: the time, a
// hash of the bytes and where the decoder stood) and, on the caller's thread, samples the music
// clock (AudioEngine::getMusicPosition) and the decoder position (Mix_GetMusicPosition). After
// the device is closed it reads what SDL's disk audio driver wrote (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE), finds every written frame in the track (the track decoded once more by the
// same decoder, matched sample for sample within a few units of rounding; where a song repeats
// itself exactly, the passage nearest the decoder is taken) and so knows which track position
// each chunk carried and when it was written. A chunk written at T is taken as heard from T + (offset - device
// buffer), the engine's own account of its latency, so with the default offset the clock should
// read a chunk's first frame at the moment the chunk is written.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace trevalon_test {

class MixerOutputProbe {
public:
    /// Signed distances (ms) of the two clocks from the output over one event's window.
    struct Window {
        std::string event;        ///< the mark() name that opened the window
        double atSeconds = 0;     ///< track position of the window's first heard frame, seconds
        double staleMs = 0;       ///< audio from before a move heard after it, ms
        int samples = 0;          ///< clock readings compared (after the event's samples were heard)
        double clockMaxMs = 0;    ///< largest |music clock - output|, ms
        double clockMedianMs = 0; ///< median of music clock - output (signed), ms
        double clockP90Ms = 0;    ///< 90th percentile of |music clock - output|, ms
        double decoderMaxMs = 0;  ///< largest |decoder position - offset - output|, ms
        double decoderMedianMs = 0;
        double playedMaxMs = 0;   ///< largest |played - output|, ms (0 when nothing was played)
        double playedMedianMs = 0;
    };
    struct Result {
        bool ok = false;        ///< false: the output could not be read or matched (see error)
        std::string error;
        int chunks = 0;         ///< chunks stamped while attached
        int musicChunks = 0;    ///< of those, chunks whose every frame was found in the track
        int unmatchedChunks = 0;///< chunks with sound that could not be placed in the track
        std::vector<Window> windows;
        /// The same over every compared reading of every window.
        double clockMaxMs = 0, clockMedianMs = 0, decoderMaxMs = 0, decoderMedianMs = 0;
        double clockP99Ms = 0;  ///< 99th percentile of |music clock - output|, ms
        double playedMaxMs = 0, playedMedianMs = 0, playedP99Ms = 0;  ///< |played - output| p99, ms
        int samples = 0;
        double backwardsMs = 0;  ///< largest step back of the clock between readings of one window, ms
    };

    /// Writes a mono 44.1 kHz MP3 through the lame tool (like the shipped songs): a click every
    /// 100 ms over a quiet noise bed, so that every few frames of it are unlike any others.
    /// `seconds` long; false when the WAV cannot be written or lame fails.
    static bool makeClickTrack(const std::string& mp3Path, double seconds);

    MixerOutputProbe() = default;
    /// Detaches when still attached.
    ~MixerOutputProbe();
    MixerOutputProbe(const MixerOutputProbe&) = delete;
    MixerOutputProbe& operator=(const MixerOutputProbe&) = delete;

    /// Decodes the track with the open mixer's decoder into the device format (16-bit stereo
    /// expected); false when the mixer is closed, the file cannot be decoded or the format differs.
    bool loadReference(const std::string& trackPath);
    /// Starts stamping the mixed chunks; false when the effect cannot be registered.
    bool attach();
    /// Stops stamping (before the device closes).
    void detach();
    /// Opens a new window named `event` at this moment (call it right after the start, seek or
    /// resume). `moves`: the event moved the decoder (a start or a seek), so the window's audio
    /// begins where the moved frames are first heard, after any the decoder had made before.
    void mark(const std::string& event, bool moves);
    /// Reads both clocks now and keeps them with the time, and `played` (seconds: a play time
    /// that follows the music, such as the board's; NaN for none) to be checked the same way.
    void sample(double played = NAN);
    /// Samples for `seconds`, about every half millisecond.
    void sampleFor(double seconds);
    /// Samples until `chunks` more chunks were mixed (at most a second longer than they take),
    /// so that what follows comes right after a chunk.
    void sampleForChunks(int chunks);
    /// Matches the disk driver's file (complete once the device is closed) against the stamps
    /// and the samples.
    Result analyse(const std::string& diskFile);

    /// After analyse(): when the output frame `outFrame` of the disk file was handed to the device,
    /// seconds on SDL's performance counter; NaN when no stamped chunk wrote it.
    double writtenAt(long long outFrame) const;
    /// After analyse(): what the music clock read when that frame was heard (written + offset -
    /// device buffer, as for the windows), between the two readings around that moment; NaN
    /// when no readings lie within 5 ms on both sides of it.
    double clockWhenHeard(long long outFrame) const;
    /// The decoded track (interleaved stereo), as loadReference made it.
    const std::vector<int16_t>& reference() const { return reference_; }
    /// Frames (stereo) where a sound starts after a quiet stretch: the first frame whose left
    /// sample reaches `share` of the loudest one after at least `quietFrames` frames below a
    /// quarter of that level.
    static std::vector<long long> onsets(const std::vector<int16_t>& stereo, double share, long long quietFrames);

    /// A stretch of the output that is the track, frame for frame.
    struct Segment {
        long long outFrame;    ///< first frame in the written file
        long long trackFrame;  ///< the track frame it carries
        long long frames;
    };
    /// The stretches found by the last analyse(), in output order.
    const std::vector<Segment>& segments() const { return segments_; }

private:
    struct Stamp {
        double t;       // seconds on SDL's performance counter
        uint64_t hash;  // of the chunk's bytes
        int bytes;
        double decoder;  // Mix_GetMusicPosition as the chunk was mixed (-1 without music)
    };
    static void onChunk(int channel, void* stream, int len, void* self);

    struct Reading {
        double t;        // seconds, midway between the two reads
        double clock;    // AudioEngine::getMusicPosition
        double decoder;  // Mix_GetMusicPosition
        double offset;   // AudioEngine::getAudioOffset
        double latency;  // AudioEngine::getOutputLatency
        double played;   // the caller's play time, NaN for none
        double span;     // seconds the two reads took (a thread put aside between them blurs t)
    };
    struct Mark {
        double t;
        std::string event;
        bool moves;
    };
    std::vector<int16_t> reference_;  // the decoded track, interleaved stereo
    int rate_ = 44100;
    bool attached_ = false;
    std::vector<Stamp> stamps_;  // reserved up front: the mixer thread must not allocate
    std::vector<Reading> readings_;
    std::vector<Mark> marks_;
    mutable std::mutex stampsMutex_;
    std::vector<Segment> segments_;
    // What analyse() placed: the stamps and which chunk of the file the first one wrote.
    std::vector<Stamp> analysedStamps_;
    long long firstChunk_ = 0;
    long long chunkFrames_ = 0;
};

}  // namespace trevalon_test
