#pragma once
// A small synthesiser that plays a song score: the main track as the melody, the second track
// as the accompaniment, each note starting exactly where its tile reaches the crosshair.
#include <cstdint>
#include <string>
#include <vector>

#include "SongScore.h"

namespace songtool {

class Synth {
public:
    static constexpr int kRate = 44100;

    /// Names of the voices: "lead", "keys", "bell", "pluck", "bass", "noise", "click", "buzz".
    static bool isVoice(const std::string& name);

    /// Renders the score as mono samples (-1..1); its length is exactly the main track's time.
    /// melody / accompaniment name the voices of the two tracks; gains scale them.
    static std::vector<float> render(const SongScore& score, const std::string& melody, float melodyGain,
                                     const std::string& accompaniment, float accGain);

    /// Writes 16-bit mono PCM WAV; false on an I/O error.
    static bool writeWav(const std::string& path, const std::vector<float>& samples);
};

}  // namespace songtool
