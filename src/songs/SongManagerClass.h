#pragma once
// The one object that knows the songs: the catalogue ("data/song_list.csv" and
// "data/difficulty.csv"), loading a song's file ("song/<ID>_all"), the tile stream the board
// pulls from, and the game's single sound facade (every sound is gated by the voice setting).
//
// Split by concern over SongManagerClass.cpp (catalogue), SongManagerClass_load.cpp (song file),
// SongManagerClass_stream.cpp (tile stream) and SongManagerClass_sound.cpp (music and effects).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "songs/DifficultyModel.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"

class SongManagerClass {
  public:
    static constexpr int kMaxSongs = 300;
    static constexpr int kMaxDifficulties = 41;

    /// The one manager, created on first use; creating it reads both tables (a missing table
    /// leaves that part of the catalogue empty). Never null.
    static SongManagerClass* getInstance();
    /// Drops the manager with its catalogue and every loaded song; the next getInstance() reads
    /// the tables again (tests, a changed asset root).
    static void destroyInstance();

    // ---- Catalogue ----------------------------------------------------------------------------

    /// The song slots in list order: getSongCount() of them are set, the rest null. Owned by the
    /// manager for the life of the process.
    const std::array<SongModel*, kMaxSongs>& getSongList_fuc() const { return mSongs; }
    /// Number of songs in the catalogue (0..300).
    int getSongCount() const { return mSongCount; }
    /// The first song whose ID is `id`, or null. Owned by the manager.
    SongModel* getSongByID_fuc(int id) const;
    /// Loads the song at list position `index` (loadSong_fuc(ID, false)); a position outside the
    /// list becomes 0; with an empty catalogue nothing happens.
    void loadSongByIndex_fuc(int index);

    /// The difficulty slots in table order (getDifficultyCount() set, the rest null); owned.
    const std::array<DifficultyModel*, kMaxDifficulties>& getDifficultyList_fuc() const {
        return mDifficulties;
    }
    /// Number of difficulty levels read (0..41).
    int getDifficultyCount() const { return mDifficultyCount; }
    /// The difficulty row at position `level` (first data row is 0); 41 or more gives position
    /// 40. Null when that slot is empty or level is negative. Owned by the manager.
    DifficultyModel* getDifficultyListId_fuc(int level) const;

    /// The current song (the one last loaded), or null. Not owned by the caller.
    SongModel* getSong() const { return mSong; }
    /// Makes `song` (a catalogue song, or null) current without loading it.
    void setSong(SongModel* song) { mSong = song; }
    /// The current song's ID, or 0 when there is none.
    int getCurSongID_fuc() const;

    /// Plain counters and the listening flag kept for the screens (0, 0, false at start).
    int getInformationCount() const { return mInformationCount; }
    void setInformationCount(int count) { mInformationCount = count; }
    int getRewardCount() const { return mRewardCount; }
    void setRewardCount(int count) { mRewardCount = count; }
    bool getIsInListen() const { return mIsInListen; }
    void setIsInListen(bool listening) { mIsInListen = listening; }

    // ---- Song file ----------------------------------------------------------------------------

    /// Loads the song with ID `id` ("song/<id>_all", Base64 text when the configuration says so)
    /// and makes it the current song (null when no song has that ID). A song already parsed under
    /// the same file name is only reset. A missing or unparsable file leaves the song as it was
    /// (logged). `flag` has no effect.
    void loadSong_fuc(int id, bool flag);

    // ---- Whether a song can be played --------------------------------------------------------

    enum class SongProblem {
        None,          ///< the song can be played
        CatalogueRow,  ///< no such song, or its row lacks fields, an ID or a tempo above 0
        SongFile,      ///< its song file is missing, does not read as one, or holds no tile
    };
    /// Why the song with ID `id` cannot be played (None when it can). Found once per song, the
    /// file read and parsed then; a damaged file or row is reported to DamagedAssets.
    SongProblem getSongProblem_fuc(int id);
    /// getSongProblem_fuc(id) == None.
    bool isSongPlayable_fuc(int id) { return getSongProblem_fuc(id) == SongProblem::None; }
    /// The text key that tells a player why a song cannot be played ("" for None).
    static const char* songProblemTextKey_fuc(SongProblem problem);
    /// True when the current song is loaded and has at least one tile to play.
    bool hasTilesToPlay_fuc() const;

    // ---- Tile stream --------------------------------------------------------------------------

    /// The next main-track note of the current song, or null when the stream is dry (finished,
    /// no song, or a period with an empty main track). Empties `list` (except when answering null
    /// because the song is finished or missing); `note` is ignored. The note is owned by the song.
    SongNoteModel* nextTile_fuc(std::vector<SongNoteModel*>& list, SongNoteModel* note);
    /// Clears the finished flag and puts the current song's cursors back to its first tile.
    void reset_fuc();
    /// True once the stream has handed out the last tile (until the next load or reset).
    bool getIsSongFinished() const { return mIsSongFinished; }
    /// Sets the finished flag by hand (a set flag makes nextTile_fuc answer null).
    void setIsSongFinished(bool finished) { mIsSongFinished = finished; }

    // ---- The audio-sync click track (settings, calibration) -------------------------------------

    /// The click track's song file and its audio (rendered from it by the content tools).
    static constexpr const char* kClickTrackFile = "song/click_all";
    static constexpr const char* kClickTrackMusic = "cv/click.mp3";
    /// When each click of the track sounds, seconds from the track's start, in order: the starts
    /// of the sounding notes of its main track at the tempo of its own first chapter. Empty
    /// (logged) when the file is missing, damaged or has no tempo.
    std::vector<double> getClickTrackBeats_fuc();

    // ---- Music and effects (gated: nothing happens while the voice setting is off) -----------

    /// Gated. Plays the song's audio ("mp3/<id>.mp3" in the writable directory for a downloaded
    /// song, else "cv/<id>.mp3") as background music, then sets the music volume to 1.
    void playNewBgMusic(int songID, bool loop);
    /// The music file playNewBgMusic uses for a song (full path for a downloaded song).
    std::string songMusicPath_fuc(int songID) const;
    /// Gated. Plays `path` as background music, replacing any other.
    void playMusic_fuc(const std::string& path, bool loop);
    /// playMusic_fuc, then answers -666.
    int playMusicBg_fuc(const std::string& path, bool loop);
    /// Gated. Stops the background music (its data stays loaded).
    void stopMusic_fuc();
    /// Gated. Same as stopMusic_fuc.
    void stopMusicBg_fuc();
    /// Pauses / resumes the background music (not gated).
    void pauseMusicBg_fuc();
    void resumeMusicBg_fuc();
    /// Playing position of the background music in seconds (not gated).
    float getCurrentTime_fuc() const;
    void setCurrentTime_fuc(float seconds);
    /// The game's music level 0..1 (not gated; fades and the full level 1 of a song). The engine
    /// plays the music at this level times the player's music volume ("music_volume"), so a
    /// song at full level sounds at the player's volume.
    float getBackgroundMusicVolume_fuc() const { return musicLevel_; }
    void setBackgroundMusicVolume_fuc(float volume);
    /// Puts the engine's music volume at the game's level times the player's volume again (at
    /// start-up, and when the player changes the volume).
    void applyPlayerMusicVolume_fuc();
    /// The player's sound switch: stores "voice_enable"; switched off, every effect and the
    /// music stop at once (and the gate keeps new ones from starting).
    void setIsVoiceEnable_fuc(bool on);
    /// Gated. Plays an effect (pitch 1, pan 0, gain 1); answers its id, or -1 when gated.
    int playEffect_fuc(const std::string& path, bool loop);
    /// Gated. Stops one effect / every effect.
    void stopEffect_fuc(int id);
    void stopAllEffects_fuc();
    /// Preloads an effect (not gated).
    void preloadEffect_fuc(const std::string& path);
    /// Plays "sorvak/mp3/btn<n>.mp3", n a random whole number 1..3, once (gated by playEffect_fuc).
    void playBtn_Music();
    /// These make no sound (kept so callers have one place to change that).
    void playErrorEffect_fuc() {}
    void playClickEffect_fuc() {}

    /// Whether an audio file name ("12.mp3") is that of a downloadable song (asks the game state's
    /// isDownLoaDingSongString_fuc: exact "%d.mp3" of one of its downloadable ids).
    static bool isDownloadedSongFile_fuc(const std::string& fileName);

  private:
    SongManagerClass();
    ~SongManagerClass();
    void readSongList();
    void readDifficultyTable();
    bool voiceEnabled() const;
    void parseSongFile(SongModel* song, const std::string& fileName);
    // The text of a song file as the parser takes it (decoded when the configuration says so);
    // false when there is no such file.
    static bool readSongFileText(const std::string& fileName, std::string* text);
    static std::string songFileName(int id);

    float musicLevel_ = 1.0f;
    std::array<SongModel*, kMaxSongs> mSongs{};
    int mSongCount = 0;
    std::array<DifficultyModel*, kMaxDifficulties> mDifficulties{};
    int mDifficultyCount = 0;
    SongModel* mSong = nullptr;
    int mInformationCount = 0;
    int mRewardCount = 0;
    bool mIsInListen = false;
    bool mIsSongFinished = false;
    std::string mLoadedFileName;  // file name of the last parse
    std::vector<const SongModel*> mDamagedRows;  // catalogue rows that cannot be read
    std::map<int, SongProblem> mProblems;        // by song ID, once found
};
