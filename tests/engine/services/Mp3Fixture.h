#pragma once
// Test audio made at run time: a sine tone written as WAV, encoded to MP3 with the lame tool.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace trevalon_test {

/// Writes a 16-bit PCM WAV sine tone of `frames` sample frames; false on failure.
inline bool writeSineWav(const std::string& path, uint32_t frames, uint32_t rate, uint16_t channels) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t dataBytes = frames * channels * 2;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (uint16_t c = 0; c < channels; ++c) out.write(reinterpret_cast<const char*>(&s), 2);
    }
    return static_cast<bool>(out);
}

/// Runs lame with the given extra arguments (no shell); true when it exits with 0.
inline bool encodeMp3(const std::string& wav, const std::string& mp3, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"lame", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(wav);
    args.push_back(mp3);
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("lame", argv.data());
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A sine MP3 of `frames` sample frames at path (made through a WAV beside it); false on failure.
inline bool makeSineMp3(const std::string& path, uint32_t frames, uint32_t rate = 44100, uint16_t channels = 2,
                        const std::vector<std::string>& extra = {"-b", "64"}) {
    std::string wav = path + ".wav";
    bool ok = writeSineWav(wav, frames, rate, channels) && encodeMp3(wav, path, extra);
    ::unlink(wav.c_str());
    return ok;
}

}  // namespace trevalon_test
