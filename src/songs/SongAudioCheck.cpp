/*
 * Reads the whole file into memory in blocks, giving up as soon as the size cap is passed, then
 * judges the stream by the frame scanner's totals.
 */
#include "songs/SongAudioCheck.h"

#include <fstream>
#include <vector>

#include "backend/headless/audio/Mp3FrameScanner.h"

bool SongAudioCheck::isPlayableSongFile_fuc(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes;
    char buffer[65536];
    // The last block usually fails the read; gcount() still counts its bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (static_cast<int64_t>(bytes.size()) > kMaxSongBytes) return false;
    }
    const eng::Mp3Info info = eng::Mp3FrameScanner::scan(bytes.data(), bytes.size());
    if (!info.valid || info.duration <= 0.0) return false;
    return info.declaredFrames == 0 || info.foundFrames >= info.declaredFrames;
}
