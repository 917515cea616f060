/*
 * Stores one song's list columns as typed fields and holds its chapters by reference count. The
 * loader passes cells in by column number, adds chapters and then sets ChapterLength; while that
 * is 0, chapter lookup answers null. The retain made on adding a chapter is matched by the release
 * on clearing, which the destructor also runs.
 */
#include "songs/SongModel.h"

#include <cstddef>

#include "songs/LeadingNumber.h"
#include "songs/SongChapterModel.h"

SongModel* SongModel::create() {
    auto* song = new SongModel();
    song->autorelease();
    return song;
}

SongModel::~SongModel() { clearChapters_fuc(); }

void SongModel::setColumnText_fuc(unsigned column, const char* text) {
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    // Parsed once for the integer and flag columns; columns 2, 7 and 8 ignore i and read the text
    // themselves. In column 14, "0" gives false and "2" gives true.
    const int i = songs_text::parseLeadingInt(text);
    switch (column) {
        case 0:
            setIndex(i);
            break;
        case 1:
            setID(i);
            break;
        case 2:
            setFileName(text);
            break;
        case 3:
            setUnlockType(i);
            break;
        case 4:
            setUnlockVal(i);
            break;
        case 5:
            setTilesNum(i);
            break;
        case 6:
            setFullScore(i);
            break;
        case 7:
            setBPM(songs_text::parseLeadingFloat(text));
            break;
        case 8:
            setAuthor(text);
            break;
        case 9:
            setIsDownload(i);
            break;
        case 10:
            setIsUnLock(i);
            break;
        case 11:
            setUnLockCoin(i);
            break;
        case 12:
            setNewBpm(static_cast<float>(i));
            break;
        case 13:
            setIconType(i);
            break;
        case 14:
            setIsHot(i != 0);
            break;
        case 15:
            setIsFreeAndNodown(i != 0);
            break;
        case 16:
            setIsBottom(i != 0);
            break;
        default:
            break;
    }
}

SongChapterModel* SongModel::getChapter_fuc(int index) const {
    // Both limits must hold: with 3 stored chapters and ChapterLength 2, index 2 gives null; with
    // ChapterLength 5, index 3 gives null instead of reading past the vector.
    if (index < 0 || index >= mChapterLength || static_cast<size_t>(index) >= mChapters.size()) {
        return nullptr;
    }
    return mChapters[static_cast<size_t>(index)];
}

void SongModel::addChapter_fuc(SongChapterModel* chapter) {
    if (chapter != nullptr) {
        chapter->retain();
        mChapters.push_back(chapter);
    }
}

void SongModel::clearChapters_fuc() {
    for (SongChapterModel* chapter : mChapters) {
        chapter->release();
    }
    mChapters.clear();
    // Zeroed together with the vector so that the old count does not outlive the chapters it
    // described.
    mChapterLength = 0;
    mCurChapterIndex = 0;
}

void SongModel::reset_fuc() {
    mCurChapterIndex = 0;
    for (SongChapterModel* chapter : mChapters) {
        chapter->reset_fuc();
    }
}
