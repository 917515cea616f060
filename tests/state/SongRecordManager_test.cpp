// SongRecordManagerClass over a fixture catalogue and a fresh settings store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"

namespace {

using songs_test::songFile;
using songs_test::SongTestWorld;

// One song-list row: index, id, tiles, unlock kind and price.
std::string recordRow(int index, int id, int tiles, int unlockKind, int price) {
    // Columns that are the same for each row are fixed here, and the record test expects them
    // back: 4 and 9 as unlock type and value, 200 as full score, 120 as BPM and 3 as icon type.
    // The name and author carry the ID, so a record built from another row is noticed.
    return std::to_string(index) + "," + std::to_string(id) + ",Song " + std::to_string(id) + ",4,9," +
           std::to_string(tiles) + ",200,120,Author " + std::to_string(id) + ",0," +
           std::to_string(unlockKind) + "," + std::to_string(price) + ",95,3,1,0,1\n";
}

// Counts notifications of one name while it lives.
class NotificationCounter {
  public:
    // The callback holds this object's address, so a counter must stay where it was made and must
    // not be copied or moved.
    explicit NotificationCounter(std::string name) : name_(std::move(name)) {
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this](eng::Ref* object) { objects.push_back(object); }, name_);
    }
    // Without this the notification centre would call into a destroyed object at the next
    // notification.
    ~NotificationCounter() { eng::NotificationCenter::getInstance()->removeObserver(this, name_); }
    // The objects sent, in order of arrival. They are plain pointers that keep nothing alive, so
    // compare them only while the records exist.
    std::vector<eng::Ref*> objects;

  private:
    std::string name_;
};

// Gives each test a catalogue of four songs. Only 12 and 13 get a song file, so runs are started
// on these two.
class SongRecordManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kind 3 has a price in stars and kind 2 one in coins. The prices 10 and 20 for songs 13
        // and 14 let the star test unlock one before the other, and the tile counts 100 and 90 are
        // what the weak-run test measures against.
        world.writeSongList(recordRow(0, 12, 100, 0, 0) + recordRow(1, 13, 90, 3, 10) +
                            recordRow(2, 14, 60, 3, 20) + recordRow(3, 15, 30, 2, 5));
        world.writeAsset("song/12_all", songFile(32, {{"a[K],b[K]", ""}}));
        world.writeAsset("song/13_all", songFile(32, {{"m[K]", ""}}));
    }
    // The factory is shared by all managers, and the tests' factories capture local variables by
    // reference, so it must be cleared before a later test could call it.
    void TearDown() override { SongRecordManagerClass::setPlaySceneFactory_fuc({}); }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    // The manager is made on first use, so a test puts its entries in the store before calling
    // this.
    static SongRecordManagerClass* records() { return SongRecordManagerClass::getInstance(); }

    SongTestWorld world;
};

TEST_F(SongRecordManagerTest, BuildsRecordsFromCatalogueAndStore) {
    // The fields are: unlocked mark, best score, best tiles, normal best tiles, normal best score,
    // lock flag and play count. Tiles come before the score in the normal pair, the reverse of the
    // first pair: 35 is tiles and 110 is score.
    store()->setStringForKey("song_record_13", "1;120;40;35;110;0;7");
    // Empty fields are allowed and read as 0.
    store()->setStringForKey("song_record_15", "0;;;;;1;");
    ASSERT_EQ(records()->getRecordCount(), 4);

    const SongRecordModel* r = records()->getRecord_fuc(13);
    // The lookup by ID returns the very object in the list, at its catalogue position, and not a
    // copy.
    EXPECT_EQ(r, records()->getRecords_fuc()[1]);
    EXPECT_EQ(r->getFileName(), "Song 13");
    EXPECT_EQ(r->getAuthor(), "Author 13");
    EXPECT_EQ(r->getIndex(), 1);
    EXPECT_EQ(r->getUnlockType(), 4);
    EXPECT_EQ(r->getUnlockVal(), 9);
    EXPECT_EQ(r->getTilesNum(), 90);
    EXPECT_EQ(r->getFullScore(), 200);
    EXPECT_FLOAT_EQ(r->getBPM(), 120.0f);
    EXPECT_EQ(r->getIsUnLock(), 3);
    EXPECT_EQ(r->getUnLockCoin(), 10);
    EXPECT_EQ(r->getIconType(), 3);
    EXPECT_TRUE(r->getIsHot());
    EXPECT_TRUE(r->getIsBottom());
    // The saved part.
    EXPECT_TRUE(r->getIsUnlcoked());
    EXPECT_TRUE(r->isAvailableForPlay());
    EXPECT_EQ(r->getBestScore(), 120);
    EXPECT_EQ(r->getNewBestScore(), 120);
    EXPECT_EQ(r->getBestTiles(), 40);
    EXPECT_EQ(r->getNormalBestTiles(), 35);
    EXPECT_EQ(r->getNormalBestScore(), 110);
    // Mind the sense of this flag: 0 is unlocked and 1 is still locked, which is also what a song
    // without a stored entry gets.
    EXPECT_EQ(r->getIsUnLockSong(), 0);
    EXPECT_EQ(r->getPlayCount(), 7);

    // No entry: defaults.
    const SongRecordModel* fresh = records()->getRecord_fuc(12);
    EXPECT_FALSE(fresh->getIsUnlcoked());
    EXPECT_EQ(fresh->getIsUnLockSong(), 1);
    EXPECT_EQ(records()->getRecord_fuc(15)->getBestScore(), 0);

    // Only the unlocked record is playable; unknown IDs answer the first record.
    EXPECT_EQ(records()->getPlayableList(), std::vector<int>{13});
    // A caller therefore cannot tell an unknown ID from the first song by a null check.
    EXPECT_EQ(records()->getRecord_fuc(999), records()->getRecords_fuc()[0]);
}

TEST_F(SongRecordManagerTest, BestScoreChangesOnlyOnABetterRun) {
    struct BestCase {
        int score, tiles;
        bool changed;
        int best, normalScore, normalTiles;
    };
    // The stored normal bests are 110 points and 35 tiles. A run is saved unless it is below both,
    // and then each value rises on its own: 100 points with 50 tiles is saved for the tiles, which
    // go to 50, while the scores stay at 110.
    const BestCase cases[] = {
        {90, 20, false, 110, 110, 35},  // both below: nothing is saved
        {130, 20, true, 130, 130, 35},  // better score, fewer tiles: tiles stay
        {100, 50, true, 110, 110, 50},  // more tiles, lower score: scores stay
        {110, 35, true, 110, 110, 35},  // equal is not below
    };
    for (const BestCase& c : cases) {
        // Drops the manager so that the next lookup reads the entry written below; otherwise the
        // bests raised by the previous case would carry over.
        SongRecordManagerClass::destroyInstance();
        store()->setStringForKey("song_record_12", "1;110;40;35;110;0;2");
        SongRecordModel* r = records()->getRecord_fuc(12);
        // With the entry gone from the store, its reappearance shows whether anything was saved.
        store()->deleteValueForKey("song_record_12");
        EXPECT_EQ(records()->saveBestScore_fuc(12, c.score, c.tiles), c.changed) << c.score << "/" << c.tiles;
        EXPECT_EQ(r->getBestScore(), c.best);
        EXPECT_EQ(r->getNormalBestScore(), c.normalScore);
        EXPECT_EQ(r->getNormalBestTiles(), c.normalTiles);
        EXPECT_EQ(store()->hasKey("song_record_12"), c.changed) << "saved only when changed";
        if (c.changed) {
            // The store must hold exactly what the record itself produces, so the text cannot lag
            // behind the values in memory.
            EXPECT_EQ(store()->getStringForKey("song_record_12"), r->toStoredText_fuc());
        }
    }
}

TEST_F(SongRecordManagerTest, PlayCountUnlockAndSave) {
    store()->setStringForKey("song_record_13", "1;0;0;0;0;0;7");
    // Song 12 has no entry, so its count starts from 0, while song 13 continues from the stored 7.
    SongRecordModel* first = records()->getRecord_fuc(12);
    records()->saveIsPlayCount_fuc(12);
    EXPECT_EQ(first->getPlayCount(), 1);
    records()->saveIsPlayCount_fuc(13);
    EXPECT_EQ(records()->getRecord_fuc(13)->getPlayCount(), 8);
    // A negative count is treated as 0 before the run is added, so -4 becomes 1 and not -3.
    first->setPlayCount(-4);
    records()->saveIsPlayCount_fuc(12);
    EXPECT_EQ(first->getPlayCount(), 1);
    // The sixth field, 1, says still locked, and the last is the play count. Counting a run writes
    // the whole record at once, without a separate save.
    EXPECT_EQ(store()->getStringForKey("song_record_12"), "0;0;0;0;0;1;1");

    records()->saveUnlock_fuc(15, true);
    EXPECT_EQ(records()->getRecord_fuc(15)->getIsUnLockSong(), 0);
    // Unlocking turns the sixth field to 0 and leaves the first one, the unlocked mark, as it was.
    EXPECT_EQ(store()->getStringForKey("song_record_15"), "0;0;0;0;0;0;0");
    records()->saveUnlock_fuc(15, false);
    EXPECT_EQ(records()->getRecord_fuc(15)->getIsUnLockSong(), 1);
    EXPECT_EQ(records()->getPlayableList(), (std::vector<int>{13, 15, 15}));

    records()->saveRecord_fuc(nullptr);  // ignored

    // What was saved is what a new manager reads back.
    SongRecordManagerClass::destroyInstance();
    EXPECT_EQ(records()->getRecord_fuc(13)->getPlayCount(), 8);
    EXPECT_EQ(records()->getRecord_fuc(12)->getPlayCount(), 1);
}

TEST_F(SongRecordManagerTest, StarCheckUnlocksAffordableStarSongsOnce) {
    // 15 stars cover the price of song 13 but not that of song 14. Song 15 costs only 5, so it
    // would be unlocked too if the check ignored the kind of price.
    GameDataClass::getInstance()->setSaveGetStarCount(15);
    // Must exist before the check, since notifications are sent during the call and not kept for
    // later observers.
    NotificationCounter unlocked("unlock_song_byStar");
    records()->updataSongUnlock();

    // Song 13 costs 10 stars (unlocked), 14 costs 20 (not yet), 15 is a coin song (never here).
    ASSERT_EQ(unlocked.objects.size(), 1u);
    // The notification carries the unlocked record itself, so a listener need not look it up.
    EXPECT_EQ(unlocked.objects[0], records()->getRecord_fuc(13));
    EXPECT_EQ(records()->getSongUnlockByStar(), std::vector<SongRecordModel*>{records()->getRecord_fuc(13)});
    EXPECT_EQ(GameDataClass::getInstance()->getCanUnlockCount(), 1);
    EXPECT_TRUE(records()->getIsHaveCanUnlockSong());
    EXPECT_EQ(records()->getRecord_fuc(13)->getIsUnLockSong(), 0);
    EXPECT_EQ(records()->getRecord_fuc(14)->getIsUnLockSong(), 1);
    EXPECT_EQ(records()->getRecord_fuc(15)->getIsUnLockSong(), 1);
    // The unlock is saved by the check itself, so it survives a restart without a further call.
    EXPECT_EQ(store()->getStringForKey("song_record_13"), "0;0;0;0;0;0;0");

    // A second check finds nothing new; more stars unlock the next one.
    records()->updataSongUnlock();
    EXPECT_EQ(unlocked.objects.size(), 1u);
    // The list and the count describe the latest check alone; they are emptied when it finds
    // nothing, so read them before checking again.
    EXPECT_TRUE(records()->getSongUnlockByStar().empty());
    EXPECT_EQ(GameDataClass::getInstance()->getCanUnlockCount(), 0);
    GameDataClass::getInstance()->setSaveGetStarCount(20);
    records()->updataSongUnlock();
    ASSERT_EQ(unlocked.objects.size(), 2u);
    EXPECT_EQ(unlocked.objects[1], records()->getRecord_fuc(14));
}

TEST_F(SongRecordManagerTest, StartingARunLoadsTheSongAndOpensThePlayScene) {
    std::vector<bool> factoryCalls;
    eng::Scene* made = nullptr;
    // Records the flag of each call and keeps the scene it made, so the test can compare it with
    // the one the director ends up running.
    SongRecordManagerClass::setPlaySceneFactory_fuc([&](bool fromFirstSong) {
        factoryCalls.push_back(fromFirstSong);
        made = eng::Scene::create();
        return made;
    });
    NotificationCounter songList("song_list");

    // The return value tells whether another run was already in progress, so a normal start
    // answers false. The same answer comes when no scene or no record is available, so
    // getIsGamePlaying() is what shows that a run began.
    EXPECT_FALSE(records()->startGamePlay_fuc(13, true, true, true));
    EXPECT_TRUE(records()->getIsGamePlaying());
    EXPECT_EQ(records()->getCurPlaySong(), records()->getRecord_fuc(13));
    EXPECT_EQ(factoryCalls, std::vector<bool>{true});
    EXPECT_EQ(songList.objects.size(), 1u);
    EXPECT_EQ(GameDataClass::getInstance()->getCurrPlaySongIdx(), 13);
    EXPECT_EQ(records()->getRecord_fuc(13)->getPlayCount(), 1);
    // The play is counted and saved at the start of the run, so one that is never finished counts
    // too.
    EXPECT_EQ(store()->getStringForKey("song_record_13"), "0;0;0;0;0;1;1");
    EXPECT_EQ(SongManagerClass::getInstance()->getCurSongID_fuc(), 13);
    EXPECT_TRUE(SongManagerClass::getInstance()->getSong()->getIsSongLoaded());
    // The director changes scenes with the next frame, so the new scene is running only after this
    // step.
    world.app().stepFrames(1);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), made);

    // While the run is in progress another start changes nothing.
    EXPECT_TRUE(records()->startGamePlay_fuc(12, false, true, true));
    EXPECT_EQ(factoryCalls.size(), 1u);
    EXPECT_EQ(records()->getRecord_fuc(12)->getPlayCount(), 0);
    EXPECT_EQ(records()->getRecord_fuc(13)->getPlayCount(), 1);
    EXPECT_EQ(SongManagerClass::getInstance()->getCurSongID_fuc(), 13);
    EXPECT_EQ(songList.objects.size(), 1u);
}

TEST_F(SongRecordManagerTest, RunVariants) {
    int factoryCalls = 0;
    SongRecordManagerClass::setPlaySceneFactory_fuc([&](bool) {
        ++factoryCalls;
        return eng::Scene::create();
    });
    // Without the scene flag the song loads but no scene is made.
    EXPECT_FALSE(records()->startGamePlay_fuc(12, false, false, false));
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(SongManagerClass::getInstance()->getCurSongID_fuc(), 12);
    // Ends the run. Without it the next start would be refused with true.
    records()->finishGamePlay(0);
    EXPECT_FALSE(records()->getIsGamePlaying());

    // An unknown ID plays the first record's song, not a song that does not exist.
    EXPECT_FALSE(records()->startGamePlay_fuc(777, false, true, true));
    EXPECT_EQ(records()->getCurPlaySong(), records()->getRecord_fuc(12));
    EXPECT_EQ(SongManagerClass::getInstance()->getCurSongID_fuc(), 12);
    // Both starts counted for song 12: the one without a scene and the one that asked for 777.
    EXPECT_EQ(records()->getRecord_fuc(12)->getPlayCount(), 2);
    EXPECT_EQ(factoryCalls, 1);
    records()->finishGamePlay(0);

    // Without a play scene (no factory, or one that makes none) the song loads and the scene
    // stays, and no run is left marked in progress: the next start is a real one.
    const eng::Scene* before = eng::Director::getInstance()->getRunningScene();
    // The first pass has no factory and the second has one that returns null. Both must end alike,
    // and a run left marked by the first would make the second start return true.
    for (bool registered : {false, true}) {
        if (registered) {
            SongRecordManagerClass::setPlaySceneFactory_fuc([&](bool) -> eng::Scene* {
                ++factoryCalls;
                return nullptr;
            });
        } else {
            SongRecordManagerClass::setPlaySceneFactory_fuc({});
        }
        EXPECT_FALSE(records()->startGamePlay_fuc(13, false, true, true)) << registered;
        // The song is loaded before the missing scene is noticed, so it stays the current one even
        // though no run goes on.
        EXPECT_EQ(SongManagerClass::getInstance()->getCurSongID_fuc(), 13);
        EXPECT_FALSE(records()->getIsGamePlaying()) << registered;
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), before);
    }
    // One call came from the unknown ID and one from the factory that returned null; the pass
    // without a factory adds none.
    EXPECT_EQ(factoryCalls, 2);
    SongRecordManagerClass::setPlaySceneFactory_fuc([&](bool) {
        ++factoryCalls;
        return eng::Scene::create();
    });
    EXPECT_FALSE(records()->startGamePlay_fuc(12, false, true, true));
    EXPECT_EQ(factoryCalls, 3);
    EXPECT_TRUE(records()->getIsGamePlaying());
}

TEST_F(SongRecordManagerTest, WeakRunsAreCountedPerSong) {
    SongRecordManagerClass::setPlaySceneFactory_fuc([](bool) { return eng::Scene::create(); });
    // Song 12 has 100 tiles: 99 tiles is 2 crowns (weak), 100 is 3.
    struct Run {
        int id, tiles, weakAfter;
    };
    // Traced in order: 10 and 99 tiles on song 12 are both weak and give 1, then 2; 100 resets to
    // 0; 0 tiles gives 1 again. Changing to song 13 starts its own count at 1 instead of going on
    // to 2, and its full 90 tiles reset it.
    const Run runs[] = {{12, 10, 1}, {12, 99, 2}, {12, 100, 0}, {12, 0, 1}, {13, 0, 1}, {13, 90, 0}};
    for (const Run& run : runs) {
        // No scene is asked for: the counter needs just a current record and the tiles handed to
        // finishGamePlay.
        records()->startGamePlay_fuc(run.id, false, false, false);
        records()->finishGamePlay(run.tiles);
        EXPECT_EQ(records()->getWeakRunCount(), run.weakAfter) << run.id << " / " << run.tiles;
    }
    // Without a current record a finished run resets the counter.
    records()->setCurPlaySong(nullptr);
    records()->finishGamePlay(0);
    EXPECT_EQ(records()->getWeakRunCount(), 0);
}

// The world is made without a song list, so the manager has no records at all. The calls must then
// do nothing rather than reach for a first record.
TEST(SongRecordManagerEmptyTest, NoCatalogueMeansNoRecords) {
    SongTestWorld world;
    SongRecordManagerClass* records = SongRecordManagerClass::getInstance();
    EXPECT_EQ(records->getRecordCount(), 0);
    // With an empty catalogue there is no first record to fall back on, so this is the case in
    // which the lookup returns null and callers have to check.
    EXPECT_EQ(records->getRecord_fuc(1), nullptr);
    EXPECT_FALSE(records->startGamePlay_fuc(1, false, true, true));
    EXPECT_FALSE(records->getIsGamePlaying());
    EXPECT_FALSE(records->saveBestScore_fuc(1, 10, 10));
    // These three return nothing to compare; the test passes if they get through without a record
    // to work on.
    records->saveIsPlayCount_fuc(1);
    records->saveUnlock_fuc(1, true);
    records->updataSongUnlock();
    EXPECT_TRUE(records->getPlayableList().empty());
}

}  // namespace
