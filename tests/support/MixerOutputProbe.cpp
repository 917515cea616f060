/*
 * Works out which track position each mixed chunk carried, and measures how far the music clock,
 * the decoder position and a caller's play time stood from it. The mixer thread adds stamps while
 * the caller's thread adds marks and readings; stamps_ is the state both touch, under
 * stampsMutex_. A run needs loadReference() while the mixer is open, then attach(), playback with
 * mark() and the sample calls, detach(), the device closed, and last analyse(). That ties stamps
 * to the file, the file to the decoded track, and readings to both. writtenAt() and
 * clockWhenHeard() work from what analyse() kept.
 */
#include "MixerOutputProbe.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "engine/services/Mp3Fixture.h"
#include "services/AudioEngine.h"

namespace trevalon_test {
namespace {

constexpr int kClickRate = 44100;
// 16 stereo frames are 32 samples or 64 bytes, hence the 4 * kWindowFrames passed to the hash. It
// is also the widest gap that analyse() closes between two stretches.
constexpr int kWindowFrames = 16;  // frames hashed to find a place in the track
constexpr int kRounding = 4;       // units two decodes of one passage may differ by

// Stamps, marks and readings all take their time from here, so times from the two threads can be
// compared directly.
double nowSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

uint64_t fnv1a(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The fields go out in host byte order, so the host must be little-endian as WAV is. One second at
// 44100 Hz gives 88200 data bytes and a RIFF size of 88236.
bool writeMonoWav(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
    return static_cast<bool>(out);
}

// The value below which `share` of the values lie (nearest rank); 0 for none.
double rank(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Four values with a share of 0.5 give ceil(2.0) - 1 = index 1: the lower of the two middle
    // values, not their mean.
    const size_t i = static_cast<size_t>(std::ceil(share * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Works on a copy, because the caller still needs the signed distances for the median.
std::vector<double> magnitudes(std::vector<double> v) {
    for (double& x : v) x = std::fabs(x);
    return v;
}

// Gives 0 for an empty list, so a window without readings shows 0 here; its sample count tells
// that apart from a perfect match.
double largestMagnitude(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

}  // namespace

bool MixerOutputProbe::makeClickTrack(const std::string& mp3Path, double seconds) {
    const auto frames = static_cast<size_t>(seconds * kClickRate);
    std::vector<int16_t> samples(frames);
    // A fixed seed gives the same noise on each run, so the samples handed to the encoder do not
    // vary for a given length.
    uint32_t lcg = 12345;
    for (size_t i = 0; i < frames; ++i) {
        lcg = lcg * 1664525u + 1013904223u;
        // The upper 16 bits give 0 to 65535, shifted to -32768 to 32767 and scaled to about 1500
        // either way: quiet beside a click, yet enough to make neighbouring windows differ.
        double v = double(int32_t(lcg >> 16) - 32768) / 32768.0 * 1500.0;
        const size_t sinceClick = i % (kClickRate / 10);
        // A click is a 3 kHz burst of 88 frames, about 2 ms, that falls to 1/e every 30 frames.
        if (sinceClick < 88) v += 20000.0 * std::exp(-double(sinceClick) / 30.0) * std::sin(2 * M_PI * 3000.0 * double(sinceClick) / kClickRate);
        samples[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    const std::string wav = mp3Path + ".wav";
    // A WAV that could not be written is not encoded; the temporary file is removed either way.
    const bool ok = writeMonoWav(wav, samples, kClickRate) && encodeMp3(wav, mp3Path, {"-b", "112"});
    ::unlink(wav.c_str());
    return ok;
}

// The registered effect holds a bare pointer to this object, so it must be gone before the members
// are destroyed.
MixerOutputProbe::~MixerOutputProbe() { detach(); }

bool MixerOutputProbe::loadReference(const std::string& trackPath) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // analyse() compares 16-bit samples directly and counts four bytes to a frame, so another
    // device format is refused here.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) return false;
    // Loading through the mixer converts the track to the device's rate and layout, which makes
    // its samples comparable with the output.
    Mix_Chunk* chunk = Mix_LoadWAV(trackPath.c_str());
    if (!chunk) return false;
    // alen counts bytes, so half of it is the number of samples. They are copied because the chunk
    // is freed next.
    reference_.assign(reinterpret_cast<const int16_t*>(chunk->abuf),
                      reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    rate_ = rate;
    return !reference_.empty();
}

bool MixerOutputProbe::attach() {
    if (attached_) return true;
    {
        std::lock_guard<std::mutex> lock(stampsMutex_);
        stamps_.clear();
        // Room for 131072 chunks, about 50 minutes at 1024 frames and 44100 Hz. onChunk() drops
        // stamps beyond this capacity rather than grow the vector.
        stamps_.reserve(1u << 17);
    }
    readings_.reserve(1u << 20);
    // Registered last, since the mixer thread may call onChunk() at once and the stamps must be
    // cleared and reserved by then.
    attached_ = Mix_RegisterEffect(MIX_CHANNEL_POST, &MixerOutputProbe::onChunk, nullptr, this) != 0;
    return attached_;
}

void MixerOutputProbe::detach() {
    if (!attached_) return;
    Mix_UnregisterEffect(MIX_CHANNEL_POST, &MixerOutputProbe::onChunk);
    attached_ = false;
}

// Mixer thread, inside the audio lock, on the final mix of a chunk: what the device is handed.
void MixerOutputProbe::onChunk(int, void* stream, int len, void* self) {
    auto* probe = static_cast<MixerOutputProbe*>(self);
    // Taken before the hashing, so the time that takes does not shift the stamp.
    const double t = nowSeconds();
    const uint64_t hash = fnv1a(stream, size_t(len));
    const double decoder = Mix_GetMusicPosition(nullptr);  // the audio lock is held already (it nests)
    // The audio lock is held here and this mutex is taken inside it. Code that holds stampsMutex_
    // must therefore not call anything that takes the audio lock, or the two threads can deadlock.
    std::lock_guard<std::mutex> lock(probe->stampsMutex_);
    if (probe->stamps_.size() < probe->stamps_.capacity()) probe->stamps_.push_back({t, hash, len, decoder});
}

// Marks must be added in time order, because analyse() finds a reading's window by binary search
// over them.
void MixerOutputProbe::mark(const std::string& event, bool moves) { marks_.push_back({nowSeconds(), event, moves}); }

void MixerOutputProbe::sample(double played) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    const double before = nowSeconds();
    const double clock = audio->getMusicPosition();
    const double decoder = Mix_GetMusicPosition(nullptr);
    const double after = nowSeconds();
    // The time is the middle of the two reads, so it is off by at most half the span. analyse()
    // compares only readings with a span up to 1 ms, which bounds this error to 0.5 ms.
    readings_.push_back({(before + after) / 2, clock, decoder, audio->getAudioOffset(), audio->getOutputLatency(), played, after - before});
}

void MixerOutputProbe::sampleForChunks(int chunks) {
    // The lock is released when this returns, before sample() calls into the audio code.
    auto stamped = [this] {
        std::lock_guard<std::mutex> lock(stampsMutex_);
        return stamps_.size();
    };
    const size_t until = stamped() + size_t(std::max(0, chunks));
    // The time limit ends the loop when no more stamps arrive, as when the device is paused. It
    // reckons with 1024 frames a chunk: 43 chunks at 44100 Hz may take about 2 s.
    const double end = nowSeconds() + chunks * 1024.0 / rate_ + 1.0;
    while (stamped() < until && nowSeconds() < end) {
        sample();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void MixerOutputProbe::sampleFor(double seconds) {
    const double end = nowSeconds() + seconds;
    while (nowSeconds() < end) {
        sample();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

MixerOutputProbe::Result MixerOutputProbe::analyse(const std::string& diskFile) {
    Result result;
    segments_.clear();
    std::vector<Stamp> stamps;
    {
        std::lock_guard<std::mutex> lock(stampsMutex_);
        // Works on a copy, so the lock is not held through the long matching below.
        stamps = stamps_;
    }
    result.chunks = int(stamps.size());
    if (stamps.empty() || reference_.empty()) {
        result.error = stamps.empty() ? "no chunk was stamped" : "no reference track";
        return result;
    }
    std::ifstream in(diskFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first stamp's size stands for every chunk; the file is cut into pieces of this size.
    const int chunkBytes = stamps.front().bytes;
    const long long chunkFrames = chunkBytes / 4;
    if (bytes.size() < size_t(chunkBytes) || chunkFrames <= 0) {
        result.error = "the disk driver's file is empty: " + diskFile;
        return result;
    }
    std::vector<int16_t> out(bytes.size() / 2);
    // Copied bytewise into 16-bit storage, which avoids reading samples through a misaligned
    // pointer; an odd last byte is dropped.
    std::copy_n(bytes.data(), out.size() * 2, reinterpret_cast<char*>(out.data()));
    const long long outFrames = static_cast<long long>(out.size() / 2);
    const long long refFrames = static_cast<long long>(reference_.size() / 2);

    // Which chunk of the file each stamp wrote: the stamps' hashes found among the file's chunks.
    const std::vector<char> zeros(size_t(chunkBytes), 0);
    // Silent chunks all share this hash and say nothing about their place, so they are kept out of
    // the vote.
    const uint64_t silent = fnv1a(zeros.data(), zeros.size());
    std::map<uint64_t, long long> fileChunk;  // hash -> chunk index, -1 when not unique
    for (long long j = 0; (j + 1) * chunkBytes <= static_cast<long long>(bytes.size()); ++j) {
        const uint64_t h = fnv1a(bytes.data() + j * chunkBytes, size_t(chunkBytes));
        auto [it, fresh] = fileChunk.emplace(h, j);
        if (!fresh) it->second = -1;
    }
    std::map<long long, int> votes;
    int sounding = 0;
    for (size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i].hash == silent) continue;
        ++sounding;
        auto it = fileChunk.find(stamps[i].hash);
        // Each recognised chunk votes for the distance between its place in the file and its stamp
        // number. If stamp 0 is file chunk 3 and stamp 5 is file chunk 8, both vote for 3.
        if (it != fileChunk.end() && it->second >= 0) ++votes[it->second - static_cast<long long>(i)];
    }
    if (votes.empty()) {
        result.error = "no stamped chunk with sound is in the file";
        return result;
    }
    const auto best = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // Nine tenths of the sounding stamps must agree, rounded down: of 25, 22 are enough. Chunks
    // that occur twice in the file cast no vote but still count in the total.
    if (best->second < sounding * 9 / 10) {
        result.error = "the file does not hold the stamped chunks in order";
        return result;
    }
    const long long firstChunk = best->first;
    analysedStamps_ = stamps;
    firstChunk_ = firstChunk;
    chunkFrames_ = chunkFrames;

    // Every window of the track by its hash. A song built from repeated bars repeats its samples
    // exactly (and the second decode may round a passage differently from the first by a unit),
    // so a window is placed near where SDL_mixer's decoder stood as the chunk was mixed (it runs
    // at most a few chunks ahead of the mix; repeats lie seconds apart): an exact match there,
    // else the closest fit within a few chunks of it. The decoder only picks among passages that
    // sound the same; the frames themselves say where in the passage the output is.
    std::vector<std::pair<uint64_t, long long>> places;
    places.reserve(size_t(std::max(0ll, refFrames - kWindowFrames)));
    for (long long p = 0; p + kWindowFrames <= refFrames; ++p) {
        const int16_t* w = reference_.data() + 2 * p;
        // Silent windows would match any silence in the track, so they are not listed.
        if (std::all_of(w, w + 2 * kWindowFrames, [](int16_t s) { return s == 0; })) continue;
        places.emplace_back(fnv1a(w, 4 * kWindowFrames), p);
    }
    // Sorted by hash, then position, for the binary search in placeOf().
    std::sort(places.begin(), places.end());
    // Equal within a few units of rounding; silence written by the driver matches only silence.
    auto sameFrame = [&](long long o, long long r) {
        const int16_t* a = out.data() + 2 * o;
        const int16_t* b = reference_.data() + 2 * r;
        if ((a[0] == 0 && a[1] == 0) != (b[0] == 0 && b[1] == 0)) return false;
        return std::abs(a[0] - b[0]) <= kRounding && std::abs(a[1] - b[1]) <= kRounding;
    };
    auto fits = [&](long long o, long long r) {
        for (long long k = 0; k < kWindowFrames; ++k)
            if (!sameFrame(o + k, r + k)) return false;
        return true;
    };
    // With chunks of 1024 frames this is 4096 frames, about 93 ms at 44100 Hz, to either side of
    // the expected place.
    const long long near = 4 * chunkFrames;
    // Returns the track frame that the window at output frame f carries, or -1 when there is none
    // or more than one candidate. Ambiguity is refused because a wrong place would turn into a
    // false clock error.
    auto placeOf = [&](long long f, long long expected) -> long long {
        const uint64_t h = fnv1a(out.data() + 2 * f, 4 * kWindowFrames);
        std::vector<long long> exact;
        // Positions start at 0, so -1 finds the first entry with this hash. The samples are then
        // compared as well, since different windows can share a hash.
        for (auto it = std::lower_bound(places.begin(), places.end(), std::make_pair(h, -1ll));
             it != places.end() && it->first == h; ++it)
            if (std::equal(out.begin() + 2 * f, out.begin() + 2 * (f + kWindowFrames), reference_.begin() + 2 * it->second))
                exact.push_back(it->second);
        if (expected >= 0) {
            long long nearExact = -1;
            int nearCount = 0;
            for (long long p : exact)
                if (std::llabs(p - expected) <= near) ++nearCount, nearExact = p;
            if (nearCount > 0) return nearCount == 1 ? nearExact : -1;  // several: a tone too even to place
            // Nothing exact near the decoder: a fit there beats an exact match far away (a repeat).
            long long fit = -1;
            int fitCount = 0;
            for (long long p = std::max(0ll, expected - near); p <= expected + near && p + kWindowFrames <= refFrames; ++p)
                if (fits(f, p)) ++fitCount, fit = p;
            if (fitCount > 0) return fitCount == 1 ? fit : -1;
        }
        // Frames the decoder made before a seek are heard after it, far from where it now stands.
        return exact.size() == 1 ? exact.front() : -1;
    };
    // Estimates the track frame at output frame f from the decoder position in its chunk's stamp,
    // or -1 without one. With the decoder at 2.0 s, 44100 Hz and chunks of 1024, the frame 100
    // into the chunk is expected at 88200 - 1024 + 100 = 87276.
    auto decoderFrameAt = [&](long long f) -> long long {
        const long long i = f / chunkFrames - firstChunk;
        if (i < 0 || i >= static_cast<long long>(stamps.size()) || stamps[size_t(i)].decoder < 0) return -1;
        // The decoder stands after what it has made; this frame was mixed a little before that.
        return static_cast<long long>(stamps[size_t(i)].decoder * rate_) - chunkFrames + f % chunkFrames;
    };
    // What was written before the first stamp has no time attached, so the search starts after it.
    const long long from = std::max(0ll, firstChunk) * chunkFrames;
    for (long long f = from; f + kWindowFrames <= outFrames;) {
        const int16_t* w = out.data() + 2 * f;
        const long long p =
            std::all_of(w, w + 2 * kWindowFrames, [](int16_t s) { return s == 0; }) ? -1 : placeOf(f, decoderFrameAt(f));
        if (p < 0) {
            // Moves on by a single frame, so that a stretch is found at its first placeable frame
            // and not at a window boundary.
            ++f;
            continue;
        }
        long long k = 0;
        while (f + k < outFrames && p + k < refFrames && sameFrame(f + k, p + k)) ++k;
        // A frame or two the second decode rounds differently does not break a stretch.
        if (!segments_.empty()) {
            Segment& last = segments_.back();
            const long long gap = f - (last.outFrame + last.frames);
            // Joined only when output and track advanced equally. With a stretch at output 1000,
            // track 5000, 300 frames long, a match of 200 frames at 1305 and 5305 leaves a gap of
            // 5, and both moved 305: one stretch of 505 frames.
            if (gap <= kWindowFrames && f - last.outFrame == p - last.trackFrame) {
                last.frames = f + k - last.outFrame;
                f += k;
                continue;
            }
        }
        segments_.push_back({f, p, k});
        f += k;
    }
    // Looks up the last stretch that starts at or before f, which relies on segments_ being in
    // output order without overlap. Gives -1 before the first stretch and in the gaps between
    // them.
    auto trackFrameAt = [&](long long f) -> long long {
        auto it = std::upper_bound(segments_.begin(), segments_.end(), f,
                                   [](long long v, const Segment& s) { return v < s.outFrame; });
        if (it == segments_.begin()) return -1;
        --it;
        return f < it->outFrame + it->frames ? it->trackFrame + (f - it->outFrame) : -1;
    };
    for (size_t i = 0; i < stamps.size(); ++i) {
        const long long j = static_cast<long long>(i) + firstChunk;
        if (j < 0 || (j + 1) * chunkFrames > outFrames) continue;
        const long long a = trackFrameAt(j * chunkFrames), b = trackFrameAt((j + 1) * chunkFrames - 1);
        // Both ends must lie one chunk apart in the track, so a chunk that contains a jump counts
        // as unmatched even if its two ends were placed. Silent chunks that are not found enter
        // neither count.
        if (a >= 0 && b == a + chunkFrames - 1) {
            ++result.musicChunks;
        } else if (stamps[i].hash != silent) {
            ++result.unmatchedChunks;
        }
    }

    // Where each window's own audio begins in the file: after a move, the first stretch that does
    // not carry on from the frames before it (the decoder may still hand over frames it made
    // before the move); otherwise the first chunk written after the mark.
    auto writtenAt = [&](long long frame) {
        // Unlike the member of the same name, this gives the time of the whole chunk, and a frame
        // outside the stamped range takes the nearest stamp.
        const long long i = std::clamp(frame / chunkFrames - firstChunk, 0ll, static_cast<long long>(stamps.size()) - 1);
        return stamps[size_t(i)].t;
    };
    std::vector<long long> opens(marks_.size(), -1);
    std::vector<double> stale(marks_.size(), 0);
    for (size_t w = 0; w < marks_.size(); ++w) {
        // The first chunk stamped at or after the mark. A mark with none keeps -1 in opens, and
        // its readings are not compared.
        auto s = std::lower_bound(stamps.begin(), stamps.end(), marks_[w].t, [](const Stamp& k, double v) { return k.t < v; });
        if (s == stamps.end()) continue;
        const long long after = (static_cast<long long>(std::distance(stamps.begin(), s)) + firstChunk) * chunkFrames;
        if (!marks_[w].moves) {
            opens[w] = after;
            continue;
        }
        for (size_t i = 0; i < segments_.size(); ++i) {
            const Segment& seg = segments_[i];
            if (seg.outFrame + seg.frames <= after) continue;
            const bool carriesOn = seg.outFrame < after ||
                                   (i > 0 && seg.trackFrame == segments_[i - 1].trackFrame + segments_[i - 1].frames);
            if (carriesOn) continue;
            // A stretch written after the next mark belongs to that mark's window.
            if (w + 1 < marks_.size() && writtenAt(seg.outFrame) >= marks_[w + 1].t) break;
            opens[w] = seg.outFrame;
            // For example, 2048 frames between the first chunk after the mark and the new audio
            // are 46.4 ms at 44100 Hz.
            stale[w] = 1000.0 * double(seg.outFrame - after) / rate_;
            break;
        }
        // A move that lands exactly where the music was going (a re-alignment) carries on.
        if (opens[w] < 0) opens[w] = after;
    }

    // Each reading against the output frame heard at its time.
    std::vector<std::vector<double>> clockErr(marks_.size()), decoderErr(marks_.size()), playedErr(marks_.size());
    std::vector<double> firstHeard(marks_.size(), -1);
    std::vector<double> allClock, allDecoder, allPlayed;
    const Reading* previous = nullptr;
    size_t previousWindow = 0;
    for (const Reading& r : readings_) {
        auto m = std::upper_bound(marks_.begin(), marks_.end(), r.t, [](double v, const Mark& k) { return v < k.t; });
        if (m == marks_.begin()) continue;
        const size_t w = size_t(std::distance(marks_.begin(), m) - 1);
        // Within a window (a seek may go back) the clock never goes back.
        if (previous && previousWindow == w) result.backwardsMs = std::max(result.backwardsMs, 1000 * (previous->clock - r.clock));
        previous = &r;
        previousWindow = w;
        // This comes after the backwards check, so slow readings still count there although they
        // are too blurred to compare with the output.
        if (opens[w] < 0 || r.span > 0.001) continue;
        // What is heard now was written this much earlier. An offset of 46 ms with a latency of 23
        // ms looks 23 ms back; equal values look at the chunk being written at the time of the
        // reading.
        const double heardAt = r.t - (r.offset - r.latency);
        auto s = std::upper_bound(stamps.begin(), stamps.end(), heardAt, [](double v, const Stamp& k) { return v < k.t; });
        if (s == stamps.begin()) continue;
        --s;
        const long long j = static_cast<long long>(std::distance(stamps.begin(), s)) + firstChunk;
        // A reading later than the chunk lasts stays on its last frame; the small margin keeps the
        // whole part below chunkFrames and so inside this chunk.
        const double into = std::min((heardAt - s->t) * rate_, double(chunkFrames) - 1e-6);
        const long long outFrame = j * chunkFrames + static_cast<long long>(into);
        if (outFrame < opens[w]) continue;  // the window's own audio is not heard yet
        const long long frame = trackFrameAt(outFrame);
        if (frame < 0) continue;
        // The fraction of a frame is added back, since the clocks are not bound to whole frames.
        const double truth = (double(frame) + (into - std::floor(into))) / rate_;
        if (firstHeard[w] < 0) firstHeard[w] = double(trackFrameAt(opens[w])) / rate_;
        clockErr[w].push_back(1000 * (r.clock - truth));
        // The decoder runs ahead of what is heard, so the offset is taken off before it is
        // compared.
        decoderErr[w].push_back(1000 * (r.decoder - r.offset - truth));
        allClock.push_back(clockErr[w].back());
        allDecoder.push_back(decoderErr[w].back());
        if (!std::isnan(r.played)) {
            playedErr[w].push_back(1000 * (r.played - truth));
            allPlayed.push_back(playedErr[w].back());
        }
    }
    // Each mark gets a window in the result, in mark order. One without compared readings has 0
    // samples and an atSeconds of -1.
    for (size_t w = 0; w < marks_.size(); ++w) {
        Window win;
        win.event = marks_[w].event;
        win.atSeconds = firstHeard[w];
        win.staleMs = stale[w];
        win.samples = int(clockErr[w].size());
        win.clockMaxMs = largestMagnitude(clockErr[w]);
        win.clockMedianMs = rank(clockErr[w], 0.5);
        win.clockP90Ms = rank(magnitudes(clockErr[w]), 0.9);
        win.decoderMaxMs = largestMagnitude(decoderErr[w]);
        win.decoderMedianMs = rank(decoderErr[w], 0.5);
        win.playedMaxMs = largestMagnitude(playedErr[w]);
        win.playedMedianMs = rank(playedErr[w], 0.5);
        result.windows.push_back(win);
    }
    result.samples = int(allClock.size());
    result.clockMaxMs = largestMagnitude(allClock);
    result.clockMedianMs = rank(allClock, 0.5);
    result.clockP99Ms = rank(magnitudes(allClock), 0.99);
    result.decoderMaxMs = largestMagnitude(allDecoder);
    result.decoderMedianMs = rank(allDecoder, 0.5);
    result.playedMaxMs = largestMagnitude(allPlayed);
    result.playedMedianMs = rank(allPlayed, 0.5);
    result.playedP99Ms = rank(magnitudes(allPlayed), 0.99);
    // Success means only that something could be compared. How large the errors are, and how many
    // chunks went unmatched, is left to the caller to judge.
    result.ok = result.samples > 0;
    if (!result.ok) result.error = "no clock reading fell on music in the output";
    return result;
}

double MixerOutputProbe::writtenAt(long long outFrame) const {
    if (chunkFrames_ <= 0 || outFrame < 0) return NAN;
    const long long i = outFrame / chunkFrames_ - firstChunk_;
    if (i < 0 || i >= static_cast<long long>(analysedStamps_.size())) return NAN;
    // Frames within a chunk are spread out from its stamp at the device rate. With chunks of 1024
    // and firstChunk_ 3, frame 5220 is frame 100 of file chunk 5: the time of stamp 2 plus 2.27
    // ms.
    return analysedStamps_[size_t(i)].t + double(outFrame % chunkFrames_) / rate_;
}

double MixerOutputProbe::clockWhenHeard(long long outFrame) const {
    const double written = writtenAt(outFrame);
    if (std::isnan(written) || readings_.empty()) return NAN;
    auto byTime = [](const Reading& r, double t) { return r.t < t; };
    auto near = std::lower_bound(readings_.begin(), readings_.end(), written, byTime);
    if (near == readings_.end()) return NAN;
    // The offset and latency come from the first reading at or after the writing, not from the
    // time of hearing, which is not known until they are applied.
    const double heard = written + (near->offset - near->latency);
    auto after = std::lower_bound(readings_.begin(), readings_.end(), heard, byTime);
    if (after == readings_.begin() || after == readings_.end()) return NAN;
    const auto before = after - 1;
    // Besides keeping both readings close, this makes sure that the division below has a positive
    // divisor.
    if (heard - before->t > 0.005 || after->t - heard > 0.005 || !(after->t > before->t)) return NAN;
    // Straight line between the two readings: 2.000 s at 10.000 and 2.001 s at 10.001 give 2.0004
    // s for a frame heard at 10.0004.
    return before->clock + (heard - before->t) * (after->clock - before->clock) / (after->t - before->t);
}

std::vector<long long> MixerOutputProbe::onsets(const std::vector<int16_t>& stereo, double share, long long quietFrames) {
    std::vector<long long> found;
    const long long frames = static_cast<long long>(stereo.size() / 2);
    int loudest = 0;
    // Widened to int before abs, because -32768 has no positive 16-bit counterpart. Only the left
    // channel is looked at.
    for (long long f = 0; f < frames; ++f) loudest = std::max(loudest, std::abs(int(stereo[size_t(2 * f)])));
    const double level = share * loudest, quiet = loudest / 4.0;
    // A sound starts when the level rises after a long quiet; a tone's own zero crossings are
    // short quiets and start nothing.
    long long quietRun = quietFrames;
    // The quiet run begins at its full length, so a sound at the very first frame counts as an
    // onset.
    bool starting = false;
    for (long long f = 0; f < frames && loudest > 0; ++f) {
        const int a = std::abs(int(stereo[size_t(2 * f)]));
        if (a < quiet) {
            ++quietRun;
            continue;
        }
        // Leaving the quiet only arms the search; the onset is the frame that reaches the level.
        // With a loudest sample of 20000 and a share of 0.5, 6000 after a long quiet arms it and a
        // later 12000 is recorded.
        if (quietRun >= quietFrames) starting = true;
        quietRun = 0;
        if (starting && a >= level) {
            found.push_back(f);
            starting = false;
        }
    }
    return found;
}

}  // namespace trevalon_test
