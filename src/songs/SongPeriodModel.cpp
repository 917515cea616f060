/*
 * Keeps a period's two note tracks, holding one reference per stored entry until the destructor
 * releases it, and bounds-checks access to the main track.
 */
#include "songs/SongPeriodModel.h"

#include <cstddef>

#include "songs/SongNoteModel.h"

SongPeriodModel* SongPeriodModel::create() {
    auto* period = new SongPeriodModel();
    period->autorelease();
    return period;
}

SongPeriodModel::~SongPeriodModel() {
    for (SongNoteModel* note : mMainNotes) {
        note->release();
    }
    for (SongNoteModel* note : mSecondNotes) {
        note->release();
    }
}

void SongPeriodModel::addMainNote_fuc(SongNoteModel* note) {
    if (note != nullptr) {
        note->retain();
        mMainNotes.push_back(note);
    }
}

void SongPeriodModel::addSecondNote_fuc(SongNoteModel* note) {
    if (note != nullptr) {
        note->retain();
        mSecondNotes.push_back(note);
    }
}

SongNoteModel* SongPeriodModel::getMainNote_fuc(int index) const {
    // MainLength is set separately from adding notes, so both limits are checked: with 4 notes
    // stored and MainLength still 0, index 0 gives null.
    if (index < 0 || index >= mMainLength || static_cast<size_t>(index) >= mMainNotes.size()) {
        return nullptr;
    }
    return mMainNotes[static_cast<size_t>(index)];
}

void SongPeriodModel::resetCursors_fuc() {
    mCurMainIndex = 0;
    mCurSecondIndex = 0;
    mMainBeatsIndex = 0;
    mSecondBeatsIndex = 0;
}
