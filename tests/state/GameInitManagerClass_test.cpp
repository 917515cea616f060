/*
 * Feeds JSON texts to the settings loader and reads the values back through its getters. The
 * fixture's load() writes a text to data/init.json in a scratch directory, which is the search
 * path during these tests, and has the shared GameInitManagerClass instance read it. That instance
 * outlives the tests, so TearDown loads an empty path to put the defaults back. The last test
 * reads the packaged file from the source tree instead of a scratch one.
 */
#include "state/GameInitManagerClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataTestDir.h"
#include "services/FileUtils.h"

namespace {

// Gives each test its own scratch directory while the settings object stays the same one
// throughout, which is why a test must not rely on values it has not loaded itself.
class GameInitManagerClassTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::FileUtils::getInstance()->setSearchPaths({dir_.path()}); }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths({});
        init()->loadFromFile_fuc("");
    }
    GameInitManagerClass* init() { return GameInitManagerClass::getInstance(); }
    // Returns the loader's own answer: true when the text parses with an object at its root, even
    // if single values in it have an unusable type.
    bool load(const std::string& json) {
        dir_.write("data/init.json", json);
        return init()->loadFromFile_fuc("data/init.json");
    }
    datatest::DataTestDir dir_;
};

TEST_F(GameInitManagerClassTest, ReadsEveryKey) {
    // The plain numbers mostly differ, so a getter tied to another key would show up.
    // revive_max_times and lottery_reward_count are 2 because they set the length of the arrays
    // that follow.
    ASSERT_TRUE(load(R"({
        "img_encrypt": true, "song_list_encrypt": true, "song_data_encrypt": true,
        "gold_for_first_play": 1, "diamond_for_first_play": 2, "diamond_for_ads": 3, "gold_for_ads": 4,
        "gold_for_signin_init": 5, "gold_for_signin_acc": 6, "gold_for_signin_max": 7,
        "diamond_for_signin_init": 8, "diamond_for_signin_acc": 9, "diamond_for_signin_max": 10,
        "revive_downtime_sec": 11, "revive_max_times": 2, "revive_score_least": 13,
        "revive_twice_score_least": 14, "revive_diamond_cost": [20, 40],
        "lottery_reward_count": 2, "lottery_reward_type": [1, 2], "lottery_reward_val": [50, 60],
        "gold_for_win_battle": 15, "gold_for_lose_battle": 16, "diamond_for_win_battle": 17,
        "score_for_win_battle": 18 })"));
    GameInitManagerClass* g = init();
    EXPECT_TRUE(g->getIsImageEncrypted());
    EXPECT_TRUE(g->getIsSongListEncrypted());
    EXPECT_TRUE(g->getIsSongDataEncrypted());
    // Listed in the order of the keys in the JSON text, so a mismatch in the printed vectors can
    // be traced to its key by position.
    const std::vector<int> ints = {
        g->getGoldForFirstPlay(),    g->getDiamondForFirstPlay(),    g->getDiamondForAds(),
        g->getGoldForAds(),          g->getGoldForSignInInit(),      g->getGoldForSignInACC(),
        g->getGoldForSignInMAX(),    g->getDiamondForSignInInit(),   g->getDiamondForSignInACC(),
        g->getDiamondForSignInMAX(), g->getReviveDownTimeSec(),      g->getReviveMAXTimes(),
        g->getRevivieScoreLeast(),   g->getRevivieTwiceScoreLeast(), g->getLotteryRewardCount(),
        g->getGoldForWinBattle(),    g->getGoldForLoseBattle(),      g->getDiamondForWinBattle(),
        g->getScoreForWinBattle()};
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 13, 14, 2, 15, 16, 17, 18}));
    EXPECT_EQ(g->getReviveDiamondCosts_fuc(), (std::vector<int>{20, 40}));
    EXPECT_EQ(g->getLotteryRewardTypes_fuc(), (std::vector<int>{1, 2}));
    EXPECT_EQ(g->getLotteryRewardValues_fuc(), (std::vector<int>{50, 60}));
}

TEST_F(GameInitManagerClassTest, SwitchIsOnOnlyForLiteralTrue) {
    // The case with true comes first, so the next one must switch the flag off again rather than
    // find it off. The number 1, the string "true" and an array holding true all count as off.
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"true", true},   {"1", false},    {"\"true\"", false},
                 {"false", false}, {"null", false}, {"[true]", false}};
    for (const auto& c : cases) {
        // The load itself succeeds for each of these values: a switch of another type is no reason
        // to reject the file.
        ASSERT_TRUE(load(std::string(R"({"song_data_encrypt": )") + c.value + "}")) << c.value;
        EXPECT_EQ(init()->getIsSongDataEncrypted(), c.on) << c.value;
    }
}

TEST_F(GameInitManagerClassTest, TablesTakeTheirLengthFromTheCount) {
    // The count decides the length and the array only fills it. Count 3 with [5, 7] gives 5, 7, 0,
    // while count 1 keeps just the 5. An entry that is no integer becomes 0 in its own place, so
    // later entries do not move up. A value that is no array gives zeros, and a negative, zero or
    // absent count gives an empty table. The single lottery count sizes both the type and the
    // value table.
    const struct {
        const char* json;
        std::vector<int> costs, kinds, amounts;
    } cases[] = {
        {R"({"revive_max_times": 3, "revive_diamond_cost": [5, 7]})", {5, 7, 0}, {}, {}},
        {R"({"revive_max_times": 1, "revive_diamond_cost": [5, 7]})", {5}, {}, {}},
        {R"({"revive_max_times": 2, "revive_diamond_cost": "5,7"})", {0, 0}, {}, {}},
        {R"({"revive_max_times": 3, "revive_diamond_cost": [1, "x", 2.5]})", {1, 0, 0}, {}, {}},
        {R"({"revive_max_times": -2, "revive_diamond_cost": [1]})", {}, {}, {}},
        {R"({"revive_diamond_cost": [1, 2]})", {}, {}, {}},
        {R"({"lottery_reward_count": 0, "lottery_reward_type": [1, 2], "lottery_reward_val": [9]})",
         {},
         {},
         {}},
        {R"({"lottery_reward_count": 3, "lottery_reward_type": [1, 2], "lottery_reward_val": [9]})",
         {},
         {1, 2, 0},
         {9, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(c.json)) << c.json;
        EXPECT_EQ(init()->getReviveDiamondCosts_fuc(), c.costs) << c.json;
        EXPECT_EQ(init()->getLotteryRewardTypes_fuc(), c.kinds) << c.json;
        EXPECT_EQ(init()->getLotteryRewardValues_fuc(), c.amounts) << c.json;
    }
}

TEST_F(GameInitManagerClassTest, HugeTableCountFromDamagedFileIsBounded) {
    ASSERT_TRUE(load(R"({"revive_max_times": 2000000000, "revive_diamond_cost": [3]})"));
    // The getter still reports the count as written in the file; only the table's length is
    // limited. Code that walks the table must therefore go by its size, not by this count.
    EXPECT_EQ(init()->getReviveMAXTimes(), 2000000000);
    ASSERT_FALSE(init()->getReviveDiamondCosts_fuc().empty());
    EXPECT_EQ(init()->getReviveDiamondCosts_fuc()[0], 3);
    EXPECT_LE(init()->getReviveDiamondCosts_fuc().size(), 1024u);
}

TEST_F(GameInitManagerClassTest, DamagedFilesKeepAllDefaults) {
    // The brackets balance, so this is well-formed JSON 100,000 levels deep. A parser that
    // recurses once per level without a limit could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // bytes is a std::string because the binary case contains zero bytes and needs its length of
    // 16 given. The case with wrong types is the one that parses: the string "3", the fraction
    // 2.5, the number 1 for a switch, 99999999999, which does not fit a 32-bit int, and null each
    // leave their setting at its default.
    const struct {
        const char* name;
        std::string bytes;
        bool parsed;
    } cases[] = {
        {"not JSON", "revive_max_times = 3", false},
        {"truncated", R"({"revive_max_times": 3, "img_encrypt": tr)", false},
        {"array root", R"([{"revive_max_times": 3}])", false},
        {"number root", "3", false},
        {"empty file", "", false},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {"deep nesting", deep, false},
        {"wrong types", R"({"revive_max_times": "3", "gold_for_ads": 2.5, "img_encrypt": 1,
                            "diamond_for_ads": 99999999999, "revive_downtime_sec": null})",
         true},
    };
    for (const auto& c : cases) {
        // A good file first, so that a damaged one must really reset the values.
        ASSERT_TRUE(
            load(R"({"revive_max_times": 3, "gold_for_ads": 5, "img_encrypt": true, "diamond_for_ads": 1,
                             "revive_downtime_sec": 4})"));
        EXPECT_EQ(load(c.bytes), c.parsed) << c.name;
        EXPECT_EQ(init()->getReviveMAXTimes(), 0) << c.name;
        EXPECT_EQ(init()->getGoldForAds(), 0) << c.name;
        EXPECT_EQ(init()->getDiamondForAds(), 0) << c.name;
        EXPECT_EQ(init()->getReviveDownTimeSec(), 0) << c.name;
        EXPECT_FALSE(init()->getIsImageEncrypted()) << c.name;
        // The table goes with its count: the good file loaded before it had set a count of 3, so
        // three entries must have been dropped.
        EXPECT_TRUE(init()->getReviveDiamondCosts_fuc().empty()) << c.name;
    }
    dir_.remove("data/init.json");
    // A file that does not exist fails like a damaged one, and the values stay at zero.
    EXPECT_FALSE(init()->loadFromFile_fuc("data/init.json"));
    EXPECT_EQ(init()->getReviveMAXTimes(), 0);
}

}  // namespace

namespace {

TEST(ShippedConfigurationTest, PackagedFileParses) {
    // Points at the source tree, whose path is a string constant set at build time.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(TREVALON_SOURCE_DIR) + "/assets/"});
    GameInitManagerClass* init = GameInitManagerClass::getInstance();
    EXPECT_TRUE(init->loadFromFile_fuc("data/init.json"));
    // Compares lengths with counts instead of fixed numbers, so the packaged values can be tuned
    // without touching this test. A negative count stands for an empty table, hence the lower
    // limit of 0.
    EXPECT_EQ(init->getReviveDiamondCosts_fuc().size(),
              static_cast<size_t>(std::max(0, init->getReviveMAXTimes())));
    EXPECT_EQ(init->getLotteryRewardTypes_fuc().size(),
              static_cast<size_t>(std::max(0, init->getLotteryRewardCount())));
    // No fixture cleans up here, so the shared search path and settings are reset by hand. The
    // checks above are EXPECT and not ASSERT, so a failure still reaches these lines.
    eng::FileUtils::getInstance()->setSearchPaths({});
    init->loadFromFile_fuc("");
}

}  // namespace
