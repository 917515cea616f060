#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace songtool {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// The sound of one voice at time t (seconds since the note began) for a note of length dur.
// Every voice is a sum of sines with its own envelope; "noise" draws from a fixed generator.
struct Voice {
    std::string kind;
    uint32_t noise = 22222;

    double envelope(double t, double dur, double attack, double decay, double sustain, double release) const {
        double e;
        if (t < attack) e = t / attack;
        else e = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
        if (t > dur) e *= std::max(0.0, 1.0 - (t - dur) / release);
        return e;
    }
    // Pitch factor at time t: the lead sings with a light vibrato that sets in after the attack.
    // It bends the frequency, not the phase, so long notes keep their pitch.
    double vibrato(double t) const {
        if (kind != "lead") return 1.0;
        return 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 3);
    }
    double tail() const {
        if (kind == "bell") return 0.6;
        if (kind == "pluck" || kind == "keys") return 0.25;
        return 0.1;
    }
    double sample(double t, double dur, double f, double phase) {
        const double p = phase;
        if (kind == "lead") {
            // Soft square-ish tone: mostly odd harmonics (the vibrato is in vibrato()).
            const double v = std::sin(p) + 0.30 * std::sin(3 * p) + 0.12 * std::sin(5 * p) + 0.25 * std::sin(2 * p);
            return 0.45 * v * envelope(t, dur, 0.008, 0.25, 0.55, 0.08);
        }
        if (kind == "bell") {
            const double m = std::sin(p * 3.5) * 1.6 * std::exp(-t * 3);  // two-operator FM
            return 0.5 * std::sin(p + m) * envelope(t, dur, 0.003, 0.5, 0.0, 0.5);
        }
        if (kind == "pluck") {
            const double v = std::sin(p) + 0.5 * std::sin(2 * p) * std::exp(-t * 8) + 0.25 * std::sin(3 * p) * std::exp(-t * 12);
            return 0.5 * v * envelope(t, dur, 0.004, 0.18, 0.2, 0.2);
        }
        if (kind == "keys") {
            const double v = std::sin(p) + 0.35 * std::sin(2 * p) + 0.1 * std::sin(4 * p);
            return 0.42 * v * envelope(t, dur, 0.01, 0.6, 0.35, 0.2);
        }
        if (kind == "bass") {
            const double v = std::sin(p) + 0.2 * std::sin(2 * p);
            return 0.6 * v * envelope(t, dur, 0.01, 0.3, 0.6, 0.06);
        }
        if (kind == "noise") {
            noise = noise * 1664525u + 1013904223u;
            const double n = (double(noise >> 8) / double(1u << 23)) - 1.0;
            return 0.5 * n * envelope(t, dur, 0.002, 0.05, 0.0, 0.05);
        }
        if (kind == "click") {
            return 0.8 * std::sin(p) * std::exp(-t * 60);
        }
        // "buzz": a sawtooth of a few harmonics, for failure sounds.
        double v = 0;
        for (int k = 1; k <= 6; ++k) v += std::sin(k * p) / k;
        return 0.35 * v * envelope(t, dur, 0.005, 0.3, 0.6, 0.08);
    }
};

void renderTrack(std::vector<float>& out, const SongScore& score, bool main, const std::string& kind, float gain) {
    Voice voice{kind};
    double start = 0;
    for (const auto& period : score.periods()) {
        for (const auto& n : main ? period.main : period.second) {
            const double dur = n.seconds;
            if (!n.empty && dur > 0) {
                std::vector<double> freqs;
                for (const auto& name : n.names) freqs.push_back(SongScore::frequency(name));
                // A gliding note slides from its first to its second pitch; a chord sounds all.
                const bool glide = n.gliding && freqs.size() >= 2 && freqs[0] > 0 && freqs[1] > 0;
                const size_t voices = glide ? 1 : freqs.size();
                const double chordGain = 1.0 / std::sqrt(double(std::max<size_t>(1, voices)));
                const double tail = voice.tail();
                const size_t s0 = size_t(std::llround(start * Synth::kRate));
                const size_t count = size_t((dur + tail) * Synth::kRate);
                for (size_t v = 0; v < voices; ++v) {
                    const double f0 = freqs[v];
                    if (f0 <= 0) continue;
                    double phase = 0;
                    for (size_t i = 0; i < count && s0 + i < out.size(); ++i) {
                        const double t = double(i) / Synth::kRate;
                        const double f = (glide ? f0 * std::pow(freqs[1] / f0, std::min(1.0, t / dur)) : f0) * voice.vibrato(t);
                        phase += kTwoPi * f / Synth::kRate;
                        out[s0 + i] += float(gain * chordGain * voice.sample(t, dur, f, phase));
                    }
                }
            }
            start += dur;
        }
    }
}
}  // namespace

bool Synth::isVoice(const std::string& name) {
    for (const char* v : {"lead", "keys", "bell", "pluck", "bass", "noise", "click", "buzz"})
        if (name == v) return true;
    return false;
}

std::vector<float> Synth::render(const SongScore& score, const std::string& melody, float melodyGain,
                                 const std::string& accompaniment, float accGain) {
    // The track is exactly as long as the main track's notes, so the music ends with the tiles.
    const size_t n = size_t(std::llround(score.mainSeconds() * kRate));
    std::vector<float> out(n, 0.f);
    renderTrack(out, score, true, melody, melodyGain);
    if (!accompaniment.empty()) renderTrack(out, score, false, accompaniment, accGain);
    // Gentle limiter, then a 15 ms fade at the end so the last sample does not click.
    for (auto& s : out) s = float(std::tanh(s * 0.9));
    const size_t fade = std::min(n, size_t(kRate * 0.015));
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= float(i) / float(fade);
    return out;
}

bool Synth::writeWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream o(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { o.put(char(v & 255)); o.put(char((v >> 8) & 255)); o.put(char((v >> 16) & 255)); o.put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { o.put(char(v & 255)); o.put(char(v >> 8)); };
    const uint32_t data = uint32_t(samples.size() * 2);
    o.write("RIFF", 4); u32(36 + data); o.write("WAVE", 4);
    o.write("fmt ", 4); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    o.write("data", 4); u32(data);
    for (float s : samples) {
        const int v = int(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        u16(uint16_t(int16_t(v)));
    }
    return bool(o);
}

}  // namespace songtool
