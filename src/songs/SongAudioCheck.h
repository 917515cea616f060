#pragma once
// The one test of a song's audio file: a whole MP3 stream with audio in it. The song download
// runs it on every body before it takes the song's name, and the game runs it on a file already
// in mp3/ before it counts the song as present.
#include <cstdint>
#include <string>

class SongAudioCheck {
  public:
    /// Largest song file read by the check (bytes), the downloads' own cap.
    static constexpr int64_t kMaxSongBytes = 64ll * 1024 * 1024;

    /// Whether path holds a whole MP3 stream with audio in it (at most kMaxSongBytes): at least
    /// one audio frame, a length above 0 and, when the stream declares its frame count, every
    /// frame present. An empty, cut-off or foreign file (an error page) answers false. Reads only
    /// the file, so it is safe on the downloader's worker thread.
    static bool isPlayableSongFile_fuc(const std::string& path);
};
