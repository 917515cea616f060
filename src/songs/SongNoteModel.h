#pragma once
// One note of a song track: a chord or a single pitch (or a rest) with its duration.
//
// Token syntax, read left to right: "(" is ignored; "&" and ")" end the name being read (it is
// added, even when empty, and Length grows by one); "~" ends it without growing Length and marks
// the note gliding; "<" and ">" discard it; "[" ends a non-empty name like "&" and starts the
// duration letters, which "]" sums into NoteBeats. Any other character outside brackets is part
// of the name. A name "O" is stored as "mute". A name still being read at the end is dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "songs/ModelField.h"

class SongPeriodModel;

class SongNoteModel : public eng::Ref {
  public:
    /// A note parsed from a token (any bytes are accepted); autoreleased.
    static SongNoteModel* create(std::string_view token);
    /// A copy of `note` with every field and the name list; autoreleased; null when note is null.
    static SongNoteModel* create(const SongNoteModel* note);
    /// An empty note (a rest) of `beats` beat units; autoreleased.
    static SongNoteModel* createEmpty(int beats);

    /// Sum of the duration letters' values: G 256, H 128, I 64, J 32, K 16, L 8, M 4, N 2, O 1;
    /// any other character counts 0. Saturates at the int32 maximum.
    static int getDurationByChar(std::string_view letters);

    /// Parses `token` into this note (replacing names, Length, NoteBeats, IsEmpty, IsGliding and
    /// NoteStr). Never fails.
    void parseToken_fuc(std::string_view token);

    /// The note's names in reading order (pitch names, or "empty"/"mute" for rests).
    const std::vector<std::string>& getNames() const { return mNames; }

    // Fields in slot order, each with its getX()/setX() pair (plain values; no side effects).
    TRV_MODEL_FIELD(float, PlayTime, 0.0f)
    TRV_MODEL_FIELD(float, Length, 0.0f)
    TRV_MODEL_FIELD(int32_t, NoteBeats, 0)
    TRV_MODEL_FIELD(SongPeriodModel*, PeriodModel, nullptr)
    TRV_MODEL_FIELD_REF(std::string, NoteStr, "")
    TRV_MODEL_FIELD(int32_t, TileIndex, 0)
    TRV_MODEL_FIELD(float, TileLength, 0.0f)
    TRV_MODEL_FIELD(bool, IsEmpty, false)
    TRV_MODEL_FIELD(bool, IsGliding, false)

  protected:
    std::vector<std::string> mNames;
};
