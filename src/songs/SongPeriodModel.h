#pragma once
// One period of a chapter: the "main" and "second" note tracks and their sequencing cursors.
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "songs/ModelField.h"

class SongChapterModel;
class SongNoteModel;

class SongPeriodModel : public eng::Ref {
  public:
    /// An empty period (no notes, cursors 0); autoreleased.
    static SongPeriodModel* create();
    ~SongPeriodModel() override;

    /// Appends a note to the main track (the period retains it). MainLength is not changed: the
    /// loader sets it. A null note is ignored.
    void addMainNote_fuc(SongNoteModel* note);
    /// Appends a note to the second track (retained); a null note is ignored.
    void addSecondNote_fuc(SongNoteModel* note);
    /// The main-track notes in playing order (owned by the period).
    const std::vector<SongNoteModel*>& getMainNotes() const { return mMainNotes; }
    /// The second-track notes in playing order (owned by the period).
    const std::vector<SongNoteModel*>& getSecondNotes() const { return mSecondNotes; }
    /// Main note at `index`, or null when index is outside both MainLength and the stored notes.
    SongNoteModel* getMainNote_fuc(int index) const;
    /// Puts the four cursors (CurMainIndex, CurSecondIndex, MainBeatsIndex, SecondBeatsIndex) to 0.
    void resetCursors_fuc();

    // Fields in slot order, each with its getX()/setX() pair (plain values; no side effects).
    TRV_MODEL_FIELD(int32_t, CurMainIndex, 0)
    TRV_MODEL_FIELD(int32_t, CurSecondIndex, 0)
    TRV_MODEL_FIELD(int32_t, MainLength, 0)
    TRV_MODEL_FIELD(int32_t, SecondLength, 0)

  protected:
    std::vector<SongNoteModel*> mMainNotes;
    std::vector<SongNoteModel*> mSecondNotes;

    TRV_MODEL_FIELD(SongChapterModel*, ChapterModel, nullptr)
    TRV_MODEL_FIELD(int32_t, MainBeatsIndex, 0)
    TRV_MODEL_FIELD(int32_t, SecondBeatsIndex, 0)
};
