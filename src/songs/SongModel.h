#pragma once
// A song of the catalogue ("data/song_list.csv" row) and, once loaded, its parsed song file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "songs/ModelField.h"

class SongChapterModel;

/// Song group, copied into the song record.
using SONG_UNLOCK_TYPE = int32_t;

class SongModel : public eng::Ref {
  public:
    /// A song with the defaults below and no chapters; autoreleased.
    static SongModel* create();
    ~SongModel() override;

    /// Number of song-list columns the model reads (columns 0 .. 16).
    static constexpr unsigned kColumnCount = 17;
    /// Fills the field of song-list column `column` from cell text: integers by their leading
    /// digits (column 12 too, then converted to float), column 7 as a decimal, columns 14-16 true
    /// when the integer is non-zero, 2 and 8 as text. An empty cell or an unknown column changes
    /// nothing.
    void setColumnText_fuc(unsigned column, const char* text);

    /// The chapters in playing order (owned by the song; the pointers stay valid until the song
    /// is parsed again or destroyed).
    const std::vector<SongChapterModel*>& getChapters() const { return mChapters; }
    /// Chapter at `index`, or null when index is outside both ChapterLength and the stored chapters.
    SongChapterModel* getChapter_fuc(int index) const;
    /// Appends a chapter (retained). ChapterLength is not changed: the loader sets it. Null is ignored.
    void addChapter_fuc(SongChapterModel* chapter);
    /// Releases every chapter and sets ChapterLength and CurChapterIndex to 0.
    void clearChapters_fuc();
    /// Sets CurChapterIndex to 0 and resets every chapter (and so every period's cursors).
    void reset_fuc();

    // Fields in slot order, each with its getX()/setX() pair (plain values; no side effects).
    TRV_MODEL_FIELD(int32_t, Index, 0)
    TRV_MODEL_FIELD(int32_t, ID, 0)
    TRV_MODEL_FIELD_REF(std::string, FileName, "")
    TRV_MODEL_FIELD_REF(std::string, Author, "")
    TRV_MODEL_FIELD(float, NewBpm, 90.0f)
    TRV_MODEL_FIELD(int32_t, ChapterLength, 0)
    TRV_MODEL_FIELD(int32_t, CurChapterIndex, 0)

  protected:
    std::vector<SongChapterModel*> mChapters;

    TRV_MODEL_FIELD(int32_t, HardType, 0)
    TRV_MODEL_FIELD(SONG_UNLOCK_TYPE, UnlockType, 0)
    TRV_MODEL_FIELD(int32_t, UnlockVal, 0)
    TRV_MODEL_FIELD(int32_t, FullScore, 0)
    TRV_MODEL_FIELD(int32_t, TilesNum, 0)
    TRV_MODEL_FIELD(float, BPM, 0.0f)
    TRV_MODEL_FIELD(bool, IsSongLoaded, false)
    TRV_MODEL_FIELD(float, BlockSpeed, 0.0f)
    TRV_MODEL_FIELD(float, PlayTime, 0.0f)
    TRV_MODEL_FIELD(int32_t, IsDownload, 0)
    TRV_MODEL_FIELD(bool, IsExcellent, false)
    TRV_MODEL_FIELD(int32_t, IsUnLock, 0)
    TRV_MODEL_FIELD(int32_t, UnLockCoin, 0)
    TRV_MODEL_FIELD(bool, IsPaly, false)
    TRV_MODEL_FIELD(bool, IsPitch, false)
    TRV_MODEL_FIELD(int32_t, IconType, 1)
    TRV_MODEL_FIELD(bool, IsHot, false)
    TRV_MODEL_FIELD(bool, IsFreeAndNodown, false)
    TRV_MODEL_FIELD(bool, IsBottom, false)
    TRV_MODEL_FIELD(int32_t, IsNewSongId, -1)
};
