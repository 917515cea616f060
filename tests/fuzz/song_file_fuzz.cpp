// libFuzzer target for the song data read from outside: song-file text (plain JSON), note
// tokens and stored song-record entries. Every input must leave a consistent song and never
// crash. Built by the fuzz preset (see tests/fuzz/README.md).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "songs/SongChapterModel.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"
#include "songs/SongPeriodModel.h"
#include "state/SongRecordModel.h"

namespace {

using fuzz::check;

// Walks song, chapters, periods and notes, comparing each stored length with the size of its list.
// Second notes are only counted; the value checks below cover main notes.
void checkSong(const SongModel* song) {
    check(song->getChapterLength() == static_cast<int>(song->getChapters().size()));
    for (const SongChapterModel* chapter : song->getChapters()) {
        check(chapter->getPeriodLength() == static_cast<int>(chapter->getPeriods().size()));
        for (const SongPeriodModel* period : chapter->getPeriods()) {
            check(period->getMainLength() == static_cast<int>(period->getMainNotes().size()));
            check(period->getSecondLength() == static_cast<int>(period->getSecondNotes().size()));
            for (const SongNoteModel* note : period->getMainNotes()) {
                // Both halves are needed: infinity passes the >= 0 test, and -1 passes isfinite.
                check(std::isfinite(note->getTileLength()) && note->getTileLength() >= 0.0f);
                check(std::isfinite(note->getPlayTime()) && note->getPlayTime() >= 0.0f);
                check(note->getNoteBeats() >= 0);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A view over the fuzzer's buffer, with no copy and no terminating NUL, so readers must stop
    // at its size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto* song = new SongModel();
    song->setBPM(120.0f);
    if (SongFileParserClass::parse_fuc(text, song)) {
        checkSong(song);
        const SongFileStats stats = SongFileParserClass::computeStats_fuc(song);
        // As tilesNum is at least 0, this also rules out a negative full score; 10 tiles with a
        // full score of 9 would abort.
        check(stats.tilesNum >= 0 && stats.fullScore >= stats.tilesNum);
    } else {
        // Refused text must leave no chapters behind, even when the parse fails part way.
        check(song->getChapterLength() == 0);
    }
    song->release();

    auto* note = new SongNoteModel();
    // The same bytes serve as one note token, whether or not they parsed as a song.
    note->parseToken_fuc(text);
    // With 3 names a length of 3 passes and 3.5 aborts; NaN fails the comparison too.
    check(note->getNoteBeats() >= 0 && note->getLength() <= static_cast<float>(note->getNames().size()));
    note->release();

    auto* record = new SongRecordModel();
    record->applyStoredText_fuc(std::string(text));
    // The result is dropped: this only has to survive whatever best tile count the stored text
    // produced.
    record->getCrownCountByTiles(record->getBestTiles());
    record->release();
    return 0;
}
