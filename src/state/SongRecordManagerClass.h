#pragma once
// The records of every catalogue song: built from the catalogue, restored from and saved to the
// settings store ("song_record_<ID>"), plus run start / end and the star-price unlock check.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "state/SongRecordModel.h"

namespace eng {
class Scene;
}

class SongRecordManagerClass : public eng::Ref {
  public:
    static constexpr int kMaxRecords = 300;

    /// Makes the play scene for a run (from-first-song flag already applied); the factory hands
    /// over a new scene (autoreleased is fine) or null when it cannot make one.
    using PlaySceneFactory = std::function<eng::Scene*(bool fromFirstSong)>;

    /// The one manager, created on first use; creating it builds the records (and the song
    /// catalogue, when that does not exist yet). Never null.
    static SongRecordManagerClass* getInstance();
    /// Drops the manager and its records; the next getInstance() rebuilds them (tests, a fresh
    /// settings store). The play-scene factory survives.
    static void destroyInstance();

    /// Registers how replaceSecene_fuc makes the play scene. The play scene's code installs this
    /// once at start-up; without one, runs load their song but the scene does not change (logged).
    static void setPlaySceneFactory_fuc(PlaySceneFactory factory);

    /// The record slots in catalogue order (getRecordCount() of them are set, the rest null).
    /// Owned by the manager.
    const std::array<SongRecordModel*, kMaxRecords>& getRecords_fuc() const { return mRecords; }
    /// Number of records (one per catalogue song, at most 300).
    int getRecordCount() const { return mRecordCount; }
    /// The record whose ID is `id`; when none has it, the first record; null without records.
    /// Owned by the manager.
    SongRecordModel* getRecord_fuc(int id) const;

    /// Writes the record's entry to the settings store at once; null is ignored.
    void saveRecord_fuc(SongRecordModel* record);
    /// Saves the record of `id` and posts "song_list" (the flag has no effect).
    void saveIsPlayStarted_fuc(int id, bool flag);
    /// Raises BestScore / NormalBestScore to `score` and NormalBestTiles to `tiles` where larger
    /// and saves; answers false (saving nothing) when score is below NormalBestScore and tiles
    /// below NormalBestTiles, or when there is no record.
    bool saveBestScore_fuc(int id, int score, int tiles);
    /// Sets IsUnLockSong to 0 (flag true) or 1 (false), saves, and adds the ID to the playable list.
    void saveUnlock_fuc(int id, bool flag);
    /// Counts one play: PlayCount becomes 1 when below 1, else one more; saves.
    void saveIsPlayCount_fuc(int id);

    /// Starts a run of `id` (an unknown ID starts the first record's song): answers true and does
    /// nothing while a run is in progress; false otherwise (also when there are no records). A
    /// song that SongManagerClass cannot play (damaged file or row) is not started and nothing
    /// about it is saved.
    bool startGamePlay_fuc(int id, bool fromFirstSong, bool sceneFlag, bool loadFlag);
    /// Loads the song and, with sceneFlag, makes a new play scene the running scene; when no
    /// play scene can be made the running scene stays and the run is no longer in progress.
    void replaceSecene_fuc(int id, bool fromFirstSong, bool sceneFlag, bool loadFlag);
    /// Ends the run in progress; a run of 2 crowns or fewer (by `tiles`) counts as weak.
    void finishGamePlay(int tiles);
    /// Number of weak runs in a row of the current song.
    int getWeakRunCount() const { return mWeakRunCount; }

    /// Unlocks every still-locked star-priced song whose price the collected stars reach, posting
    /// "unlock_song_byStar" with each record, and stores how many it unlocked (setCanUnlockCount).
    void updataSongUnlock();
    /// The records unlocked by the last star check (a copy; the records stay owned by the manager).
    std::vector<SongRecordModel*> getSongUnlockByStar() const { return mStarUnlocked; }
    /// IDs of the playable songs in the order they became playable.
    const std::vector<int>& getPlayableList() const { return mPlayable; }

    /// Plain properties: the record of the run in progress (or the last one; not owned by the
    /// caller, may be null), the in-progress mark, the star-unlock flag and the group count.
    SongRecordModel* getCurPlaySong() const { return mCurPlaySong; }
    void setCurPlaySong(SongRecordModel* record) { mCurPlaySong = record; }
    bool getIsGamePlaying() const { return mIsGamePlaying; }
    void setIsGamePlaying(bool playing) { mIsGamePlaying = playing; }
    bool getIsHaveCanUnlockSong() const { return mIsHaveCanUnlockSong; }
    void setIsHaveCanUnlockSong(bool value) { mIsHaveCanUnlockSong = value; }
    int getLevelGroupCount() const { return mLevelGroupCount; }
    void setLevelGroupCount(int count) { mLevelGroupCount = count; }

    /// Settings-store key of a song's record: "song_record_" + id.
    static std::string recordKey_fuc(int id);

  private:
    SongRecordManagerClass();
    ~SongRecordManagerClass() override;
    void buildRecords();

    int32_t mRecordCount = 0;
    int32_t mLevelGroupCount = 0;
    SongRecordModel* mCurPlaySong = nullptr;
    bool mIsGamePlaying = false;
    std::vector<SongRecordModel*> mStarUnlocked;
    int32_t mWeakRunCount = 0;
    bool mIsHaveCanUnlockSong = false;
    std::vector<int> mPlayable;
    std::array<SongRecordModel*, kMaxRecords> mRecords{};
};
