/*
 * Keeps one record per catalogue song in memory, fills it from the settings store and writes it
 * back when a play, a better result or an unlock changes it. Starting a run picks the record,
 * counts the play, loads the song and may swap the scene; ending it updates the count of weak
 * runs. mIsGamePlaying spans the time between the two and turns further starts away. A separate
 * pass over the records unlocks star-priced songs.
 */
#include "state/SongRecordManagerClass.h"

#include <cstdio>

#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

SongRecordManagerClass* gInstance = nullptr;

// A function-local static is built on the first call, so a factory can be registered before the
// manager exists. Until one is set, the std::function is empty and tests false in
// replaceSecene_fuc.
SongRecordManagerClass::PlaySceneFactory& playSceneFactory() {
    static SongRecordManagerClass::PlaySceneFactory factory;
    return factory;
}

}  // namespace

SongRecordManagerClass* SongRecordManagerClass::getInstance() {
    if (gInstance == nullptr) {
        gInstance = new SongRecordManagerClass();
    }
    return gInstance;
}

void SongRecordManagerClass::destroyInstance() {
    if (gInstance != nullptr) {
        gInstance->release();
        gInstance = nullptr;
    }
}

void SongRecordManagerClass::setPlaySceneFactory_fuc(PlaySceneFactory factory) {
    playSceneFactory() = std::move(factory);
}

std::string SongRecordManagerClass::recordKey_fuc(int id) {
    // The prefix has 12 characters and an int at most 11 with its sign, so with the terminator no
    // key needs more than 24 bytes.
    char key[40];
    std::snprintf(key, sizeof key, "%s%d", "song_record_", id);
    return key;
}

SongRecordManagerClass::SongRecordManagerClass() { buildRecords(); }

SongRecordManagerClass::~SongRecordManagerClass() {
    for (SongRecordModel*& record : mRecords) {
        if (record != nullptr) {
            record->release();
            record = nullptr;
        }
    }
}

void SongRecordManagerClass::buildRecords() {
    mRecordCount = 0;
    mIsGamePlaying = false;
    mIsHaveCanUnlockSong = false;
    mWeakRunCount = 0;
    mCurPlaySong = nullptr;
    mStarUnlocked.clear();
    mPlayable.clear();

    SongManagerClass* songs = SongManagerClass::getInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const int count = songs->getSongCount();
    for (int i = 0; i < count && mRecordCount < kMaxRecords; ++i) {
        const SongModel* song = songs->getSongList_fuc()[static_cast<size_t>(i)];
        auto* record = new SongRecordModel();
        record->copyFromSong_fuc(song);
        // The catalogue copy comes first because it supplies the ID the key is made from. The
        // stored text then overrides the saved fields, and a song without an entry keeps its
        // defaults.
        record->applyStoredText_fuc(store->getStringForKey(recordKey_fuc(record->getID()), ""));
        mRecords[static_cast<size_t>(mRecordCount++)] = record;
        if (record->getIsUnlcoked()) {
            mPlayable.push_back(record->getID());
        }
    }
}

SongRecordModel* SongRecordManagerClass::getRecord_fuc(int id) const {
    for (int i = 0; i < mRecordCount; ++i) {
        if (mRecords[static_cast<size_t>(i)]->getID() == id) {
            return mRecords[static_cast<size_t>(i)];
        }
    }
    return mRecordCount > 0 ? mRecords[0] : nullptr;
}

void SongRecordManagerClass::saveRecord_fuc(SongRecordModel* record) {
    if (record == nullptr) {
        return;
    }
    eng::UserDefault::getInstance()->setStringForKey(recordKey_fuc(record->getID()),
                                                     record->toStoredText_fuc());
}

void SongRecordManagerClass::saveIsPlayStarted_fuc(int id, bool /*flag*/) {
    saveRecord_fuc(getRecord_fuc(id));
    eng::NotificationCenter::getInstance()->postNotification("song_list");
}

bool SongRecordManagerClass::saveBestScore_fuc(int id, int score, int tiles) {
    SongRecordModel* record = getRecord_fuc(id);
    if (record == nullptr) {
        return false;
    }
    // Reaching either old best is enough to go on. With bests of 500 points and 80 tiles, a run of
    // 400 and 90 raises NormalBestTiles alone of the two, 400 and 70 is turned away, and exactly
    // 500 and 80 saves unchanged normal bests and answers true.
    if (score < record->getNormalBestScore() && tiles < record->getNormalBestTiles()) {
        return false;
    }
    if (score > record->getBestScore()) {
        record->setBestScore(score);
    }
    if (score > record->getNormalBestScore()) {
        record->setNormalBestScore(score);
    }
    if (tiles > record->getNormalBestTiles()) {
        record->setNormalBestTiles(tiles);
    }
    saveRecord_fuc(record);
    return true;
}

void SongRecordManagerClass::saveUnlock_fuc(int id, bool flag) {
    SongRecordModel* record = getRecord_fuc(id);
    if (record == nullptr) {
        return;
    }
    record->setIsUnLockSong(flag ? 0 : 1);
    saveRecord_fuc(record);
    mPlayable.push_back(record->getID());
}

void SongRecordManagerClass::saveIsPlayCount_fuc(int id) {
    SongRecordModel* record = getRecord_fuc(id);
    if (record == nullptr) {
        return;
    }
    const int count = record->getPlayCount();
    // Saturate: a damaged stored count of INT_MAX must not wrap to a negative one.
    record->setPlayCount(count < 1 ? 1 : (count == INT32_MAX ? count : count + 1));
    saveRecord_fuc(record);
}

bool SongRecordManagerClass::startGamePlay_fuc(int id, bool fromFirstSong, bool sceneFlag, bool loadFlag) {
    if (mIsGamePlaying) {
        return true;
    }
    SongRecordModel* record = getRecord_fuc(id);
    if (record == nullptr) {
        return false;
    }
    // The weak-run count belongs to one song, so it restarts when another record is chosen. The
    // comparison has to come before mCurPlaySong is overwritten.
    if (mCurPlaySong == nullptr || mCurPlaySong->getID() != record->getID()) {
        mWeakRunCount = 0;
    }
    mCurPlaySong = record;
    // An unknown ID falls back to the first record; the run must then play that record's song,
    // not a song that does not exist.
    const int songId = record->getID();
    // A song whose file or catalogue row cannot be read has nothing to play: no run, no record.
    if (!SongManagerClass::getInstance()->isSongPlayable_fuc(songId)) {
        ENG_LOGW("song %d cannot be played (its song file or song-list row is damaged); no run", songId);
        return false;
    }
    saveIsPlayStarted_fuc(songId, true);
    GameDataClass::getInstance()->setCurrPlaySongIdx(songId);
    saveIsPlayCount_fuc(songId);
    // Set before the scene change, because replaceSecene_fuc clears the mark when no scene can be
    // made. Setting it afterwards would leave a run marked that never began and block the next
    // start.
    mIsGamePlaying = true;
    replaceSecene_fuc(songId, fromFirstSong, sceneFlag, loadFlag);
    return false;
}

void SongRecordManagerClass::replaceSecene_fuc(int id, bool fromFirstSong, bool sceneFlag, bool loadFlag) {
    SongManagerClass::getInstance()->loadSong_fuc(id, loadFlag);
    if (!sceneFlag) {
        return;
    }
    const PlaySceneFactory& factory = playSceneFactory();
    eng::Scene* scene = factory ? factory(fromFirstSong) : nullptr;
    if (scene == nullptr) {
        ENG_LOGW("no play scene could be made for song %d; the running scene stays", id);
        // No run is in progress, so the next start must not be taken for a second one.
        mIsGamePlaying = false;
        return;
    }
    eng::Director::getInstance()->replaceScene(scene);
}

void SongRecordManagerClass::finishGamePlay(int tiles) {
    mIsGamePlaying = false;
    // Three crowns need all TilesNum tiles, so anything short of that is weak: with TilesNum 100,
    // 99 tiles give 2 crowns and raise the count, while 100 tiles reset it.
    if (mCurPlaySong != nullptr && mCurPlaySong->getCrownCountByTiles(tiles) <= 2) {
        ++mWeakRunCount;
    } else {
        mWeakRunCount = 0;
    }
}

void SongRecordManagerClass::updataSongUnlock() {
    GameDataClass* game = GameDataClass::getInstance();
    mStarUnlocked.clear();
    game->setCanUnlockCount(0);
    // Read once before the loop. Prices are compared with this total and not taken off it, so 20
    // stars unlock songs priced 10 and 20 in the same pass.
    const int stars = game->getSaveGetStarCount();
    int unlocked = 0;
    for (int i = 0; i < mRecordCount; ++i) {
        SongRecordModel* record = mRecords[static_cast<size_t>(i)];
        if (record->getIsUnLockSong() == 0 || record->getIsUnLock() != 3 || record->getUnLockCoin() > stars) {
            continue;
        }
        // The unlock is saved before the notification goes out, so an observer already finds the
        // record unlocked. Later passes skip it because IsUnLockSong is then 0.
        saveUnlock_fuc(record->getID(), true);
        mStarUnlocked.push_back(record);
        mIsHaveCanUnlockSong = true;
        eng::NotificationCenter::getInstance()->postNotification("unlock_song_byStar", record);
        ++unlocked;
    }
    game->setCanUnlockCount(unlocked);
}
