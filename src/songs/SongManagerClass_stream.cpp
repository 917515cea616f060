// Tile-stream part of SongManagerClass: hands out the current song's main-track notes in order.
#include "songs/SongChapterModel.h"
#include "songs/SongManagerClass.h"
#include "songs/SongPeriodModel.h"

SongNoteModel* SongManagerClass::nextTile_fuc(std::vector<SongNoteModel*>& list, SongNoteModel* /*note*/) {
    if (mIsSongFinished || mSong == nullptr) {
        return nullptr;
    }
    list.clear();

    // A null at any level ends the look-up with the cursors unmoved, so an empty main track stops
    // the next call at the same place.
    SongChapterModel* chapter = mSong->getChapter_fuc(mSong->getCurChapterIndex());
    SongPeriodModel* period =
        chapter != nullptr ? chapter->getPeriod_fuc(chapter->getCurPeriodIndex()) : nullptr;
    SongNoteModel* note = period != nullptr ? period->getMainNote_fuc(period->getCurMainIndex()) : nullptr;
    if (note == nullptr) {
        return nullptr;
    }

    // The cursors carry over like an odometer. With two periods of 3 notes, the third call moves
    // to period 1, note 0; the sixth returns to period 0 and advances the chapter.
    period->setCurMainIndex(period->getCurMainIndex() + 1);
    if (period->getCurMainIndex() >= period->getMainLength()) {
        period->setCurMainIndex(0);
        period->setCurSecondIndex(0);
        chapter->setCurPeriodIndex(chapter->getCurPeriodIndex() + 1);
        if (chapter->getCurPeriodIndex() >= chapter->getPeriodLength()) {
            chapter->setCurPeriodIndex(0);
            mSong->setCurChapterIndex(mSong->getCurChapterIndex() + 1);
            if (mSong->getCurChapterIndex() >= mSong->getChapterLength()) {
                // Set in the call that still returns the last note; the chapter cursor now stands
                // one past the last chapter.
                mIsSongFinished = true;
            }
        }
    }
    return note;
}

void SongManagerClass::reset_fuc() {
    mIsSongFinished = false;
    if (mSong != nullptr) {
        mSong->reset_fuc();
    }
}
