/*
 * Joins two sources in one record: catalogue facts copied from a song, and seven saved values read
 * from and written to one line of text. The two sets of fields do not overlap, so refreshing one
 * leaves the other intact. The reader and the writer share a fixed field order and must change
 * together.
 */
#include "state/SongRecordModel.h"

#include <cstdio>

#include "songs/LeadingNumber.h"

SongRecordModel* SongRecordModel::create() {
    auto* record = new SongRecordModel();
    record->autorelease();
    return record;
}

void SongRecordModel::copyFromSong_fuc(const SongModel* song) {
    if (song == nullptr) {
        return;
    }
    mFileName = song->getFileName();
    mAuthor = song->getAuthor();
    mIndex = song->getIndex();
    mID = song->getID();
    mNewBpm = song->getNewBpm();
    mUnlockType = song->getUnlockType();
    mUnlockVal = song->getUnlockVal();
    mFullScore = song->getFullScore();
    mTilesNum = song->getTilesNum();
    mBPM = song->getBPM();
    mIsDownload = song->getIsDownload();
    mIsUnLock = song->getIsUnLock();
    mUnLockCoin = song->getUnLockCoin();
    mIconType = song->getIconType();
    mIsHot = song->getIsHot();
    mIsFreeAndNodown = song->getIsFreeAndNodown();
    mIsBottom = song->getIsBottom();
    mIsNewSongId = song->getIsNewSongId();
}

void SongRecordModel::applyStoredText_fuc(const std::string& text) {
    if (text.empty()) {
        return;
    }
    size_t start = 0;
    // Allowing start to equal the size gives a trailing ';' one last empty field: "1;5;" sets
    // BestTiles to 0, while "1;5" leaves it unchanged.
    for (int position = 0; position < 7 && start <= text.size(); ++position) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const int value = songs_text::parseLeadingInt(std::string_view(text).substr(start, end - start));
        switch (position) {
            case 0:
                mIsUnlcoked = value == 1;
                break;
            case 1:
                mBestScore = value;
                break;
            case 2:
                mBestTiles = value;
                break;
            case 3:
                mNormalBestTiles = value;
                break;
            case 4:
                mNormalBestScore = value;
                break;
            case 5:
                mIsUnLockSong = value;
                break;
            case 6:
                mPlayCount = value;
                break;
            default:
                break;
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
}

std::string SongRecordModel::toStoredText_fuc() const {
    // Seven ints of at most 11 characters, six separators and the terminator need at most 84
    // bytes.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d;%d;%d;%d;%d;%d;%d", mIsUnlcoked ? 1 : 0, mBestScore, mBestTiles,
                  mNormalBestTiles, mNormalBestScore, mIsUnLockSong != 0 ? 1 : 0, mPlayCount);
    return buffer;
}

int SongRecordModel::getCrownCountByTiles(int tiles) const {
    const int n = mTilesNum;
    // Thresholds are tested from the highest down, and the division drops remainders: TilesNum 100
    // gives n / 3 = 33, so 33 tiles earn one crown, 66 two and 100 three. With TilesNum 0, even
    // zero tiles earn three.
    if (tiles >= n) {
        return 3;
    }
    if (tiles >= 2 * (n / 3)) {
        return 2;
    }
    if (tiles >= n / 3) {
        return 1;
    }
    return 0;
}
