#pragma once
// The saved record of one song: unlock state, best results and play count, plus the catalogue
// facts the song list shows. Stored under "song_record_<ID>" as seven ';'-separated integers.
#include <cstdint>
#include <string>

#include "songs/BaseDataModel.h"
#include "songs/SongModel.h"

class SongRecordModel : public BaseDataModel {
  public:
    /// A record holding the defaults below; autoreleased.
    static SongRecordModel* create();

    /// Copies the catalogue fields of `song` (names, index, ID, tempo values, group, scores, unlock
    /// kind and price, badges). Null changes nothing.
    void copyFromSong_fuc(const SongModel* song);
    /// Applies a stored entry: positions 0..6 are IsUnlcoked (exactly 1 is true), BestScore,
    /// BestTiles, NormalBestTiles, NormalBestScore, IsUnLockSong (1 still locked), PlayCount.
    /// Each is read by its leading decimal integer (0 without digits); missing positions keep
    /// their values, extra ones are ignored; "" changes nothing.
    void applyStoredText_fuc(const std::string& text);
    /// The stored form "%d;%d;%d;%d;%d;%d;%d" of the seven saved fields (IsUnLockSong as 0 or 1).
    std::string toStoredText_fuc() const;

    /// Best score over all runs (= BestScore).
    int getNewBestScore() const { return mBestScore; }
    /// Crowns earned by `tiles` tiles, with n = TilesNum and integer division: 3 when tiles >= n,
    /// 2 when tiles >= 2 * (n / 3), 1 when tiles >= n / 3, else 0.
    int getCrownCountByTiles(int tiles) const;
    /// Crowns of the best normal run (getCrownCountByTiles(NormalBestTiles)).
    int getNormalCorwnCount() const { return getCrownCountByTiles(mNormalBestTiles); }
    /// Whether the song may be played (= IsUnlcoked).
    bool isAvailableForPlay() const { return mIsUnlcoked; }
    /// Whether results of this song may be saved: always true.
    bool isAvailableForSaveRecord() const { return true; }

    // Fields in slot order, each with its getX()/setX() pair (plain values; no side effects).
    TRV_MODEL_FIELD_REF(std::string, FileName, "")
    TRV_MODEL_FIELD_REF(std::string, Author, "")
    TRV_MODEL_FIELD(int32_t, Index, 0)
    TRV_MODEL_FIELD(int32_t, ID, 0)
    TRV_MODEL_FIELD(float, NewBpm, 90.0f)
    TRV_MODEL_FIELD(SONG_UNLOCK_TYPE, UnlockType, 0)
    TRV_MODEL_FIELD(int32_t, UnlockVal, 0)
    TRV_MODEL_FIELD(int32_t, HardType, 0)
    TRV_MODEL_FIELD(int32_t, FullScore, 0)
    TRV_MODEL_FIELD(int32_t, TilesNum, 0)
    TRV_MODEL_FIELD(float, BPM, 0.0f)
    TRV_MODEL_FIELD(int32_t, BestScore, 0)
    TRV_MODEL_FIELD(int32_t, BestTiles, 0)
    TRV_MODEL_FIELD(bool, IsUnlcoked, false)
    TRV_MODEL_FIELD(int32_t, WorldBestRecord, 0)
    TRV_MODEL_FIELD(int32_t, ShortTiles, 0)
    TRV_MODEL_FIELD(int32_t, IsDownload, 0)
    TRV_MODEL_FIELD(int32_t, NormalBestTiles, 0)
    TRV_MODEL_FIELD(int32_t, NormalBestScore, 0)
    TRV_MODEL_FIELD(int32_t, IsUnLockSong, 1)
    TRV_MODEL_FIELD(bool, IsExcellent, false)
    TRV_MODEL_FIELD(int32_t, HardIsGet, 0)
    TRV_MODEL_FIELD(int32_t, SerialNumber, 0)
    TRV_MODEL_FIELD(int32_t, IsUnLock, 0)
    TRV_MODEL_FIELD(int32_t, UnLockCoin, 0)
    TRV_MODEL_FIELD(bool, IsPaly, false)
    TRV_MODEL_FIELD(bool, IsPitch, false)
    TRV_MODEL_FIELD(int32_t, IconType, 1)
    TRV_MODEL_FIELD(bool, IsHot, false)
    TRV_MODEL_FIELD(int32_t, PlayCount, 0)
    TRV_MODEL_FIELD(bool, IsFreeAndNodown, false)
    TRV_MODEL_FIELD(bool, IsBottom, false)
    TRV_MODEL_FIELD(int32_t, IsNewSongId, -1)
};
