/*
 * Checks how the saved game state loads, changes and writes itself back to the key-value store.
 * The usual path is to seed raw keys, relaunch through the fixture so the state is built again
 * from the store, and then compare both the getter and the stored key, since the two may differ on
 * purpose. The store keys and their encodings are compared literally, so renaming a key or
 * changing its text form breaks these tests just as it would break existing saves. Code that
 * relaunches asks for the state object again instead of keeping the old pointer. A last test
 * counts live engine objects over two rounds to show that a relaunch releases what it created.
 */
#include "state/GameDataClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "data/MultiLanguageManagerClass.h"
#include "state/GameDataFixture.h"
#include "state/GetStartAtcData.h"
#include "state/LumoDataCodec.h"

namespace {

// GoogleTest builds a new fixture object for every TEST_F, so state does not pass from one test to
// the next through fx_. Table-driven tests share one fixture across their rows and must clear or
// overwrite the keys themselves. Both helpers ask the fixture on each call, which makes them
// usable again right after a relaunch.
class GameDataClassTest : public ::testing::Test {
  protected:
    datatest::GameDataFixture fx_;
    eng::UserDefault* store() { return fx_.store(); }
    GameDataClass* data() { return fx_.data(); }
};

// The getters run before the key list is taken, so a getter that saved its default as a side
// effect would fail the test as well.
TEST_F(GameDataClassTest, FirstLaunchHasDefaultsAndOnlyWritesTheDayAndCounter) {
    GameDataClass* d = data();
    EXPECT_TRUE(d->getIsFirstTowStar());
    EXPECT_FALSE(d->getCurDayIsNew());
    EXPECT_TRUE(d->getIsFirstGame_fuc());
    EXPECT_TRUE(d->getFirstGameFirbase());
    EXPECT_FALSE(d->getIsRate());
    EXPECT_FALSE(d->getIsSignIn());
    EXPECT_EQ(d->getCurCountBx_fuc(), 0);
    EXPECT_EQ(d->getSaveGetStarCount(), 0);
    EXPECT_EQ(d->getCurDay_fuc(), fx_.today());
    EXPECT_TRUE(d->getEvaluationState_fuc());
    EXPECT_TRUE(d->getSignInState_fuc());
    EXPECT_EQ(d->getCurSignInDay_fuc(), 0);
    EXPECT_EQ(d->getBpmNew_fuc(), 80);
    EXPECT_EQ(d->getGoldNum_n(), 0);
    EXPECT_EQ(d->getCurrPlaySongIdx(), 0);
    EXPECT_EQ(d->getBestTiles(), 0);
    EXPECT_TRUE(d->getIsVoiceEnable());
    EXPECT_FALSE(d->getIsFirstSongGuided());
    EXPECT_FALSE(d->getConsentDialogAccepted());
    EXPECT_FALSE(d->getIsBGMBackgroundEnable());
    EXPECT_EQ(d->getSensitivityNum_fuc(), -4);
    EXPECT_FLOAT_EQ(d->getMovePosSc_fuc(d->getSensitivityNum_fuc()), 1.3f);
    EXPECT_EQ(d->getFullType_fuc(), 2);
    EXPECT_EQ(d->getShowVideoNum_fuc(), 0);
    EXPECT_FLOAT_EQ(d->getIsOpenAppFirstTime(), 1.0f);
    // Run-time values.
    EXPECT_EQ(d->getVideoCallbackNum_fuc(), -1);
    EXPECT_TRUE(d->getIsVideoMcArmed());
    EXPECT_EQ(d->getGameFailTimes(), 1);
    EXPECT_FLOAT_EQ(d->getLevelOffestY(), 99999.0f);
    EXPECT_TRUE(d->getTopMaskIsAtOrg());
    EXPECT_TRUE(d->getCanPlayBgMusic());
    EXPECT_EQ(d->getNewBg_fuc(), 1);
    // Only the range 1 to 4 is required here, while the value of getNewBg_fuc above is fixed at 1.
    EXPECT_GE(d->getGameSceneBgIdx(), 1);
    EXPECT_LE(d->getGameSceneBgIdx(), 4);
    ASSERT_NE(d->getStartAtcData(), nullptr);
    EXPECT_EQ(d->getStartAtcData()->getSongId(), 0);
    EXPECT_EQ(d->getGunShake(), 30);
    EXPECT_EQ(d->getCurRewardBxType_fuc(), 1);

    // The first launch writes the day and resets the launch counter; nothing else.
    std::vector<std::string> keys;
    for (const auto& [key, value] : store()->allValues()) {
        keys.push_back(key);
    }
    // The comparison includes the order in which allValues lists the keys and leaves no room for a
    // third one. Any new write at launch has to be added here.
    EXPECT_EQ(keys, (std::vector<std::string>{"mCurDay_n", "mFg_n"}));
    EXPECT_EQ(store()->getIntegerForKey("mCurDay_n"), fx_.today());
}

// Runs the launch-time day check against a stored day. A changed day opens today's reward in every
// row, but the new-day flag and the sign-in unlock also need the first game to be over. On the
// same day nothing is opened.
TEST_F(GameDataClassTest, DayCheckAtLaunch) {
    const struct {
        const char* name;
        bool firstGame;
        bool sameDay;
        bool signInUnlocked;
        // signIn is what the launch itself turns on. The checks combine it with signInUnlocked,
        // because an unlock that is already stored must survive. todaysRewardOpen covers both the
        // sign-in and the evaluation state.
        bool newDay, signIn, todaysRewardOpen;
    } cases[] = {
        {"first game, new day", true, false, false, false, false, true},
        {"past first game, new day", false, false, false, true, true, true},
        {"past first game, new day, sign-in already on", false, false, true, true, true, true},
        {"past first game, same day", false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        store()->setBoolForKey("mIsFirstGame_n", c.firstGame);
        store()->setBoolForKey("IsSignIn", c.signInUnlocked);
        // Seeded as false so that a true value afterwards can only come from the launch.
        store()->setBoolForKey("newDay", false);
        store()->setIntegerForKey("mCurDay_n", c.sameDay ? fx_.today() : fx_.otherDay());
        // Closed explicitly, because with no key stored this state and the next one read as open.
        // Without the seed, the same-day row could not show that they stay closed.
        store()->setBoolForKey("mSignInState_n", false);
        store()->setBoolForKey("mEvaluationState_n", false);
        fx_.relaunch();
        GameDataClass* d = data();
        EXPECT_EQ(d->getCurDayIsNew(), c.newDay) << c.name;
        EXPECT_EQ(store()->getBoolForKey("newDay", false), c.newDay) << c.name;
        EXPECT_EQ(d->getIsSignIn(), c.signIn || c.signInUnlocked) << c.name;
        EXPECT_EQ(store()->getBoolForKey("IsSignIn", false), c.signIn || c.signInUnlocked) << c.name;
        EXPECT_EQ(d->getSignInState_fuc(), c.todaysRewardOpen) << c.name;
        EXPECT_EQ(store()->getBoolForKey("mSignInState_n", false), c.todaysRewardOpen) << c.name;
        EXPECT_EQ(store()->getBoolForKey("mEvaluationState_n", false), c.todaysRewardOpen) << c.name;
        EXPECT_EQ(store()->getIntegerForKey("mCurDay_n"), fx_.today()) << c.name;
    }
}

// Each row runs its setters on a fresh state, then compares the value in memory with the value in
// the store. They are separate expectations because some setters update only one side: a battle
// rank set with false is stored as 5 while memory stays 0.
TEST_F(GameDataClassTest, SettersFollowTheirStorageRules) {
    const struct {
        const char* name;
        std::function<void(GameDataClass*)> act;
        std::function<int(GameDataClass*)> field;
        int expectedField;
        const char* key;
        int expectedStored;  // -999: key not written
    } cases[] = {
        {"best tiles only rises",
         [](GameDataClass* d) {
             d->setBestTiles(12);
             d->setBestTiles(10);
         },
         [](GameDataClass* d) { return d->getBestTiles(); }, 12, "best_tiles", 12},
        {"stars add up",
         [](GameDataClass* d) {
             // The setter adds its argument to the total, so two calls with 3 give 6. Passing an
             // already summed total would count the stars twice.
             d->setSaveGetStarCount(3);
             d->setSaveGetStarCount(3);
         },
         [](GameDataClass* d) { return d->getSaveGetStarCount(); }, 6, "mSaveGetStarCount", 6},
        {"negative stars ignored",
         [](GameDataClass* d) {
             d->setSaveGetStarCount(2);
             d->setSaveGetStarCount(-5);
         },
         [](GameDataClass* d) { return d->getSaveGetStarCount(); }, 2, "mSaveGetStarCount", 2},
        {"negative box count ignored",
         [](GameDataClass* d) {
             d->setCurCountBx_fuc(4);
             d->setCurCountBx_fuc(-1);
         },
         [](GameDataClass* d) { return d->getCurCountBx_fuc(); }, 4, "mCurCountBx_n", 4},
        {"sign-in day outside 0..6 stored as 0",
         [](GameDataClass* d) {
             // A valid 5 goes in first, so the final 0 proves that 7 was replaced by 0 and not
             // simply ignored.
             d->setCurSignInDay_fuc(5);
             d->setCurSignInDay_fuc(7);
         },
         [](GameDataClass* d) { return d->getCurSignInDay_fuc(); }, 0, "mCurSignInDay_n", 0},
        {"sign-in day in range", [](GameDataClass* d) { d->setCurSignInDay_fuc(6); },
         [](GameDataClass* d) { return d->getCurSignInDay_fuc(); }, 6, "mCurSignInDay_n", 6},
        {"revive videos: 1 not stored", [](GameDataClass* d) { d->setShowVideoNum_fuc(1); },
         [](GameDataClass* d) { return d->getShowVideoNum_fuc(); }, 1, "mShowVideoNum_n", -999},
        {"revive videos: 2 stored",
         [](GameDataClass* d) {
             d->setShowVideoNum_fuc(1);
             d->setShowVideoNum_fuc(2);
         },
         [](GameDataClass* d) { return d->getShowVideoNum_fuc(); }, 2, "mShowVideoNum_n", 2},
        {"revive videos: 3 keeps the stored 2",
         [](GameDataClass* d) {
             // The 2 reaches the store, while the 3 changes memory only. The field ends at 3 and
             // the key stays at 2.
             d->setShowVideoNum_fuc(2);
             d->setShowVideoNum_fuc(3);
         },
         [](GameDataClass* d) { return d->getShowVideoNum_fuc(); }, 3, "mShowVideoNum_n", 2},
        {"bought songs: same rule", [](GameDataClass* d) { d->setBuySongNum_fuc(1); },
         [](GameDataClass* d) { return d->getBuySongNum_fuc(); }, 1, "mBuySongNum_n", -999},
        {"battle rank stored, memory kept", [](GameDataClass* d) { d->setBattleRank(5, false); },
         [](GameDataClass* d) { return d->getBattleRank(); }, 0, "battle_rank", 5},
        {"battle rank in memory too", [](GameDataClass* d) { d->setBattleRank(5, true); },
         [](GameDataClass* d) { return d->getBattleRank(); }, 5, "battle_rank", 5},
        {"battles only rise",
         [](GameDataClass* d) {
             // The higher value comes first, so the later 2 must leave both the field and the key
             // at 4. The spelling of the key battle_itmes is part of the save format.
             d->setBattleTotalTimes(4);
             d->setBattleTotalTimes(2);
         },
         [](GameDataClass* d) { return d->getBattleTotalTimes(); }, 4, "battle_itmes", 4},
        {"battle wins only rise",
         [](GameDataClass* d) {
             d->setBattleWinTimes(3);
             d->setBattleWinTimes(1);
         },
         [](GameDataClass* d) { return d->getBattleWinTimes(); }, 3, "battle_win", 3},
        {"song index setter writes curr_play_song", [](GameDataClass* d) { d->setCurrPlaySongIndex(9); },
         [](GameDataClass* d) { return static_cast<const GameDataClass*>(d)->getCurrPlaySongIndex(); }, 9,
         "curr_play_song", 9},
        {"song id setter writes curr_play_song", [](GameDataClass* d) { d->setCurrPlaySongIdx(104); },
         [](GameDataClass* d) { return d->getCurrPlaySongIdx(); }, 104, "curr_play_song", 104},
        {"legacy tempo stored, always answers 80", [](GameDataClass* d) { d->setBpmNew_fuc(120); },
         [](GameDataClass* d) { return d->getBpmNew_fuc(); }, 80, "mBpmNew_n", 120},
    };
    for (const auto& c : cases) {
        // The old state is dropped before the keys are deleted, and data() is asked for only after
        // that, so every row begins with an empty store. The second star row depends on this: it
        // expects 2, although the row before it left 6 stored.
        fx_.relaunch();
        for (const auto& [key, value] : store()->allValues()) {
            store()->deleteValueForKey(key);
        }
        GameDataClass* d = data();
        c.act(d);
        EXPECT_EQ(c.field(d), c.expectedField) << c.name;
        if (c.expectedStored == -999) {
            EXPECT_FALSE(store()->hasKey(c.key)) << c.name;
        } else {
            // The fallback of -999 makes a missing key fail even in rows that expect a stored 0.
            EXPECT_EQ(store()->getIntegerForKey(c.key, -999), c.expectedStored) << c.name;
        }
    }
}

TEST_F(GameDataClassTest, ChangeOnlyFlagsWriteOnlyOnChange) {
    // The setters below capture this pointer, so the test must not relaunch while they are in use.
    GameDataClass* d = data();
    const struct {
        const char* key;
        std::function<void(bool)> set;
        // Must equal the value a fresh state holds. Otherwise the first set call would already be
        // a change and would write the key.
        bool initial;
    } cases[] = {
        {"isFirstTowStar", [d](bool v) { d->setIsFirstTowStar(v); }, true},
        {"newDay", [d](bool v) { d->setCurDayIsNew(v); }, false},
        {"mEvaluationState_n", [d](bool v) { d->setEvaluationState_fuc(v); }, true},
        {"mSignInState_n", [d](bool v) { d->setSignInState_fuc(v); }, true},
    };
    for (const auto& c : cases) {
        // With the key gone, its presence after a set call shows that the call wrote it.
        store()->deleteValueForKey(c.key);
        c.set(c.initial);
        EXPECT_FALSE(store()->hasKey(c.key)) << c.key;
        c.set(!c.initial);
        // The fallback is the old value, so a write that did not happen fails instead of passing
        // by default.
        EXPECT_EQ(store()->getBoolForKey(c.key, c.initial), !c.initial) << c.key;
    }
}

// Coins are turned into decimal text and then Base64: 100 becomes "100" and is stored as "MTAw".
// Negative amounts are raised to 0 first, so -5 is stored as "MA==", the text "0". The largest int
// must make the round trip unchanged.
TEST_F(GameDataClassTest, CoinsAreStoredAsBase64Text) {
    const struct {
        int set;
        int field;
        const char* stored;
    } cases[] = {
        {100, 100, "MTAw"}, {-5, 0, "MA=="}, {0, 0, "MA=="}, {2147483647, 2147483647, "MjE0NzQ4MzY0Nw=="}};
    for (const auto& c : cases) {
        data()->setGoldNum_fuc(c.set);
        EXPECT_EQ(data()->getGoldNum_n(), c.field) << c.set;
        EXPECT_EQ(store()->getStringForKey("golds_sec"), c.stored) << c.set;
        // Reloading proves that the stored text decodes to the same number, not just that the
        // field was set.
        fx_.relaunch();
        EXPECT_EQ(data()->getGoldNum_n(), c.field) << c.set;
    }
    // Unlike coins, battle points are not raised to 0: -7 is encoded with its sign.
    data()->setBattlePointsSec(-7);
    EXPECT_EQ(store()->getStringForKey("battle_points_sec"), lumoSaveData_old("-7"));
    // Floats are saved as text with two decimals, so 2.5 is stored as the encoded form of "2.50"
    // and finer digits would not survive.
    data()->saveFloatDataByKeyValue_fuc("f", 2.5f);
    EXPECT_EQ(store()->getStringForKey("f"), lumoSaveData_old("2.50"));
    EXPECT_FLOAT_EQ(data()->loadFloatDataByKey_fuc("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(data()->loadFloatDataByKey_fuc("missing", 1.25f), 1.25f);
    EXPECT_EQ(data()->loadIntDataByKey_fuc("missing", 42), 42);
    // The fallback for strings is decoded like a stored value, so it has to be passed in encoded
    // form: "MTAw" comes back as "100". The int and float fallbacks above are returned as they
    // are.
    EXPECT_EQ(data()->loadStringDataByKey_fuc("missing", "MTAw"), "100");
}

// Loading damaged text must give a number and not fail. Decoding keeps what comes before the first
// invalid character, and the leading digits of that are the amount: "MTAw!junk" gives "100" and so
// 100 coins. Text without digits gives 0, and a number too large for int stops at 2147483647. A
// stored -40 loads as -40, because only the setter raises negatives to 0.
TEST_F(GameDataClassTest, DamagedProtectedValuesLoadTheirValidPrefix) {
    const struct {
        // A std::string and not a char pointer, because the last row contains a zero byte and
        // needs its explicit length of 4.
        std::string stored;
        int coins;
    } cases[] = {
        {"MTAw!junk", 100},
        {"MTIzNA==", 1234},
        {"MTIz NA==", 123},  // decoding stops at the space, after "123"
        {"", 0},
        {"=====", 0},
        {"YWJj", 0},                       // "abc": no digits
        {"OTk5OTk5OTk5OTk5", 2147483647},  // "999999999999" saturates
        {lumoSaveData_old("-40"), -40},
        {std::string("\xff\xfe\0M", 4), 0},
    };
    for (const auto& c : cases) {
        // Written straight to the store, since the coin setter could not produce these texts.
        store()->setStringForKey("golds_sec", c.stored);
        fx_.relaunch();
        EXPECT_EQ(data()->getGoldNum_n(), c.coins) << c.stored;
    }
}

TEST_F(GameDataClassTest, ValuesSurviveARelaunch) {
    GameDataClass* d = data();
    d->setGoldNum_fuc(250);
    d->setBestTiles(77);
    d->setIsVoiceEnable(false);
    d->setIsFirstGame_fuc(false);
    d->setSaveGetStarCount(9);
    d->setSensitivityNum_fuc(2);
    d->setIsBGMBackgroundEnable(true);
    d->setIsFirstSongGuided(true);
    d->setRecommendTimes(3);
    d->setFg_fuc(5);
    d->setConsentDialogAccepted(true);
    d->setIsUpdateBy15(true);
    fx_.relaunch();
    // The relaunch replaces the state, so the pointer is fetched again before anything is read.
    d = data();
    EXPECT_EQ(d->getGoldNum_n(), 250);
    EXPECT_EQ(d->getBestTiles(), 77);
    EXPECT_FALSE(d->getIsVoiceEnable());
    EXPECT_FALSE(d->getIsFirstGame_fuc());
    EXPECT_EQ(d->getSaveGetStarCount(), 9);
    EXPECT_EQ(d->getSensitivityNum_fuc(), 2);
    EXPECT_TRUE(d->getIsBGMBackgroundEnable());
    EXPECT_EQ(d->getRecommendTimes(), 3);
    // Loaded and then reset at every launch, or never read back.
    EXPECT_EQ(d->getFg_fuc(), 0);
    // The fallback of -1 tells a stored 0 from a missing key: the launch must overwrite the saved
    // 5, not just ignore it.
    EXPECT_EQ(store()->getIntegerForKey("mFg_n", -1), 0);
    EXPECT_FALSE(d->getConsentDialogAccepted());
    EXPECT_FALSE(d->getIsUpdateBy15());
}

// Out-of-range values from the store become 0 at load: a box count of -3 and a sign-in day of 9,
// which is above the limit of 6. The corrected sign-in day is also written back.
TEST_F(GameDataClassTest, StoredOddValuesAreFoldedAtLoad) {
    store()->setIntegerForKey("mCurCountBx_n", -3);
    store()->setIntegerForKey("mCurSignInDay_n", 9);
    fx_.relaunch();
    EXPECT_EQ(data()->getCurCountBx_fuc(), 0);
    EXPECT_EQ(data()->getCurSignInDay_fuc(), 0);
    EXPECT_EQ(store()->getIntegerForKey("mCurSignInDay_n", -1), 0);
}

// The weight is 1 only when the store shows no progress. One coin, a best score, a challenge rank,
// a battle or the guided flag is each enough to make it 0 and to count the player as guided. A
// negative coin amount is not progress, so that player still counts as new.
TEST_F(GameDataClassTest, FirstOpenWeightOnlyForABrandNewPlayer) {
    const struct {
        const char* name;
        std::function<void(eng::UserDefault*)> seed;
        float weight;
        bool guided;
    } cases[] = {
        {"nothing", [](eng::UserDefault*) {}, 1.0f, false},
        {"one coin", [](eng::UserDefault* s) { s->setStringForKey("golds_sec", lumoSaveData_old("1")); },
         0.0f, true},
        {"a best score", [](eng::UserDefault* s) { s->setIntegerForKey("best_tiles", 3); }, 0.0f, true},
        {"a challenge rank", [](eng::UserDefault* s) { s->setIntegerForKey("rank_challenge", 1); }, 0.0f,
         true},
        {"a battle", [](eng::UserDefault* s) { s->setIntegerForKey("battle_itmes", 1); }, 0.0f, true},
        {"guided already", [](eng::UserDefault* s) { s->setBoolForKey("first_song", true); }, 0.0f, true},
        {"negative coins",
         [](eng::UserDefault* s) { s->setStringForKey("golds_sec", lumoSaveData_old("-2")); }, 1.0f, false},
    };
    for (const auto& c : cases) {
        // Progress left by an earlier row would make every later player look like a returning one.
        for (const auto& [key, value] : store()->allValues()) {
            store()->deleteValueForKey(key);
        }
        c.seed(store());
        // Read after seeding and before the launch, so the last check can tell whether the launch
        // touched the key. It is true only in the row that seeds the flag itself.
        const bool storedGuided = store()->getBoolForKey("first_song", false);
        fx_.relaunch();
        EXPECT_FLOAT_EQ(data()->getIsOpenAppFirstTime(), c.weight) << c.name;
        EXPECT_EQ(data()->getIsFirstSongGuided(), c.guided) << c.name;
        // The guided flag of a returning player is not written back.
        EXPECT_EQ(store()->getBoolForKey("first_song", false), storedGuided) << c.name;
    }
}

// The four setters treat out-of-range input differently. The song index is clamped to 1..28 and
// the difficulty to 0..40. The new background jumps to the opposite end of 1..4, so 0 gives 4 and
// 5 gives 1. This is not a modulo: 27 also gives 1. The scene background falls back to 1 on either
// side.
TEST_F(GameDataClassTest, IndexFoldsAndClamps) {
    GameDataClass* d = data();
    const struct {
        int in;
        int songIndex, newBg, sceneBg, difficulty;
    } cases[] = {
        {40, 28, 1, 1, 40}, {28, 28, 1, 1, 28}, {27, 27, 1, 1, 27}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1},
        {0, 1, 4, 1, 0},    {-6, 1, 4, 1, 0},   {4, 4, 4, 4, 4},    {5, 5, 1, 1, 5}, {41, 28, 1, 1, 40},
    };
    for (const auto& c : cases) {
        d->setCurrPlaySongIndex(c.in);
        EXPECT_EQ(d->getCurrPlaySongIndex(), c.songIndex) << c.in;
        // Must come after the non-const call, which stores the clamped index. Before that call,
        // the const form would still answer the raw input, such as 40.
        EXPECT_EQ(static_cast<const GameDataClass*>(d)->getCurrPlaySongIndex(), c.songIndex) << c.in;
        d->setNewBg_fuc(c.in);
        EXPECT_EQ(d->getNewBg_fuc(), c.newBg) << c.in;
        d->setGameSceneBgIdx(c.in);
        EXPECT_EQ(d->getGameSceneBgIdx(), c.sceneBg) << c.in;
        d->setCurCheckpointDifficulty_fuc(c.in);
        EXPECT_EQ(d->getCurCheckpointDifficulty_fuc(), c.difficulty) << c.in;
    }
    // The const form answers the raw index until the clamping form has run.
    d->setCurrPlaySongIndex(40);
    EXPECT_EQ(static_cast<const GameDataClass*>(d)->getCurrPlaySongIndex(), 40);
    EXPECT_EQ(d->getCurrPlaySongIndex(), 28);
    EXPECT_EQ(static_cast<const GameDataClass*>(d)->getCurrPlaySongIndex(), 28);
}

// The two lists share no id, and each count has to match the length of its list.
TEST_F(GameDataClassTest, SongListsComeFromTheCatalogue) {
    EXPECT_EQ(data()->getBuiltInSongIds_fuc(), (std::vector<int>{101, 103}));
    EXPECT_EQ(data()->getBuiltInSongCount_fuc(), 2);
    EXPECT_EQ(data()->getDownloadSongIds_fuc(), (std::vector<int>{102, 104}));
    EXPECT_EQ(data()->getDownloadSongCount_fuc(), 2);
    EXPECT_TRUE(data()->getHaveSongs_n(7).empty());
}

TEST_F(GameDataClassTest, LanguageAndRemoteValuesAtLoad) {
    // Set before this test first asks for the state, so that the language is in place when the
    // state reads it.
    MultiLanguageManagerClass::getInstance()->setCurLanguageType(kLanguageKorean);
    EXPECT_EQ(data()->getCurLanguageType(), kLanguageKorean);
    // The language manager is a shared singleton, so Korean must not carry over into later tests.
    MultiLanguageManagerClass::getInstance()->setCurLanguageType(kLanguageEnglish);
    // With no remote file written yet, these are the built-in values: flag off, 3 lives and an
    // interval of 2.
    EXPECT_FALSE(data()->getFireABTextType());
    EXPECT_EQ(data()->getStageModeLifeCount_fuc(), 3);
    EXPECT_EQ(data()->getAdIntervalCount_fuc(), 2);

    fx_.dir().write("writable/remote_config.json",
                    R"({"new_song": 2, "StageModeLifeCount": 5, "AdIntervalCount": 4})");
    // The relaunch makes the state load again with the file in place. A new_song value of 2 turns
    // the text flag on, and the two counts are taken over as given.
    fx_.relaunch();
    EXPECT_TRUE(data()->getFireABTextType());
    EXPECT_EQ(data()->getStageModeLifeCount_fuc(), 5);
    EXPECT_EQ(data()->getAdIntervalCount_fuc(), 4);
    fx_.dir().remove("writable/remote_config.json");
}

// The two setters differ on null. The start record ignores it and keeps the old object, so its
// getter still has something to return, while the particle frame accepts null and is cleared.
TEST_F(GameDataClassTest, StartRecordAndParticleFrameAreOwned) {
    GameDataClass* d = data();
    GetStartAtcData* first = d->getStartAtcData();
    d->setStartAtcData(nullptr);
    EXPECT_EQ(d->getStartAtcData(), first);
    GetStartAtcData* next = GetStartAtcData::create();
    next->setSongId(103);
    // Taken right before the setter, so the difference of exactly one is the reference that the
    // state itself holds.
    const unsigned before = next->getReferenceCount();
    d->setStartAtcData(next);
    EXPECT_EQ(next->getReferenceCount(), before + 1);
    EXPECT_EQ(d->getStartAtcData()->getSongId(), 103);
    d->setParticleTilePressFrame(nullptr);
    EXPECT_EQ(d->getParticleTilePressFrame(), nullptr);
}

}  // namespace

namespace {

// The first round is a warm-up: objects that are created once and then stay alive are already
// included in the baseline. The second round repeats the same steps and must return to the same
// count. A state that failed to release its start record would leave the count higher.
TEST(GameDataClassLifetimeTest, RelaunchLeavesNoObjectBehind) {
    datatest::GameDataFixture fx;
    GameDataClass* first = fx.data();
    first->setStartAtcData(GetStartAtcData::create());
    fx.relaunch();
    // Drained before counting, because objects still waiting in the autorelease pool would be
    // counted as live. The same step is needed before the final comparison.
    eng::AutoreleasePool::drain();
    const long live = eng::Ref::liveCount();
    fx.data()->setStartAtcData(GetStartAtcData::create());
    fx.relaunch();
    eng::AutoreleasePool::drain();
    EXPECT_EQ(eng::Ref::liveCount(), live);
}

}  // namespace
