/*
 * Keeps a chapter's periods alive by reference count: each stored period is retained once on entry
 * and released once in the destructor. Look-ups are bounded by both PeriodLength and the stored
 * count, so a period added without raising PeriodLength stays out of reach.
 */
#include "songs/SongChapterModel.h"

#include <cstddef>

#include "songs/SongPeriodModel.h"

SongChapterModel* SongChapterModel::create() {
    auto* chapter = new SongChapterModel();
    chapter->autorelease();
    return chapter;
}

SongChapterModel::~SongChapterModel() {
    for (SongPeriodModel* period : mPeriods) {
        period->release();
    }
}

void SongChapterModel::addPeriod_fuc(SongPeriodModel* period) {
    if (period != nullptr) {
        period->retain();
        mPeriods.push_back(period);
    }
}

SongPeriodModel* SongChapterModel::getPeriod_fuc(int index) const {
    if (index < 0 || index >= mPeriodLength || static_cast<size_t>(index) >= mPeriods.size()) {
        return nullptr;
    }
    return mPeriods[static_cast<size_t>(index)];
}

void SongChapterModel::reset_fuc() {
    mCurPeriodIndex = 0;
    for (SongPeriodModel* period : mPeriods) {
        period->resetCursors_fuc();
    }
}
