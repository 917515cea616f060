/*
 * Holds the game's start-up settings, read from a JSON file: encryption switches, reward amounts,
 * revive limits and the lottery and revive cost tables. The first getInstance call creates the
 * object and loads data/init.json; later calls return the same object. A load first resets every
 * member, then fills them one key at a time through small readers that turn a missing or wrongly
 * typed value into false, 0 or a zero-filled table. Getters and setters then work on the members
 * in memory only, so a changed value lasts until the next load or the end of the process.
 */
#include "state/GameInitManagerClass.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "core/Log.h"
#include "services/FileUtils.h"

namespace {

// A table longer than this comes only from a damaged file; without the bound a huge count
// would ask for gigabytes and end the process.
constexpr int kMaxTableEntries = 1024;

// Only a JSON true switches on; 1 and "true" both read as false. Like the other readers it needs
// root to be an object, which loadFromFile_fuc checks before calling any of them.
bool readSwitch(const rapidjson::Value& root, const char* key) {
    const auto it = root.FindMember(key);
    return it != root.MemberEnd() && it->value.IsTrue();
}

int readInt(const rapidjson::Value& root, const char* key) {
    const auto it = root.FindMember(key);
    // IsInt also rejects fractions, quoted numbers and values beyond the int range, so 2.5, "5"
    // and 3000000000 all give 0.
    if (it == root.MemberEnd() || !it->value.IsInt()) {
        return 0;
    }
    return it->value.GetInt();
}

// An array of count entries filled from the JSON array under key, in order; the rest stay 0.
std::vector<int> readTable(const rapidjson::Value& root, const char* key, int count) {
    if (count > kMaxTableEntries) {
        ENG_LOGW("init.json: %s wants %d entries, keeping %d", key, count, kMaxTableEntries);
        count = kMaxTableEntries;
    }
    // A negative count has to become 0 before the cast, since -1 as size_t would be an enormous
    // length.
    std::vector<int> table(static_cast<size_t>(std::max(count, 0)), 0);
    const auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsArray()) {
        return table;
    }
    const rapidjson::Value& array = it->value;
    // The count decides the length, not the array: count 3 with [10, 20] gives 10, 20, 0, and
    // count 2 with [10, 20, 30] gives 10, 20.
    const size_t n = std::min<size_t>(table.size(), array.Size());
    for (size_t i = 0; i < n; ++i) {
        const rapidjson::Value& v = array[static_cast<rapidjson::SizeType>(i)];
        // A bad entry becomes 0 instead of being skipped, so the entries after it keep their
        // index.
        table[i] = v.IsInt() ? v.GetInt() : 0;
    }
    return table;
}

}  // namespace

GameInitManagerClass* GameInitManagerClass::getInstance() {
    // A function-local static runs its initialiser once, even when several threads make the first
    // call. The load result is not checked, because a failed load leaves a usable object with
    // every value at its default.
    static GameInitManagerClass* instance = [] {
        auto* created = new GameInitManagerClass();
        created->loadFromFile_fuc("data/init.json");
        return created;
    }();
    return instance;
}

GameInitManagerClass::GameInitManagerClass() = default;

// Defaults are false, 0 and empty tables. A new setting needs its line here too, or a reload from
// a file that cannot be read would keep its old value.
void GameInitManagerClass::resetToDefaults() {
    isImageEncrypted_ = isSongListEncrypted_ = isSongDataEncrypted_ = false;
    goldForFirstPlay_ = diamondForFirstPlay_ = diamondForAds_ = goldForAds_ = 0;
    goldForSignInInit_ = goldForSignInACC_ = goldForSignInMAX_ = 0;
    diamondForSignInInit_ = diamondForSignInACC_ = diamondForSignInMAX_ = 0;
    reviveDownTimeSec_ = reviveMAXTimes_ = revivieScoreLeast_ = revivieTwiceScoreLeast_ = 0;
    reviveDiamondCost_.clear();
    lotteryRewardCount_ = 0;
    lotteryRewardType_.clear();
    lotteryRewardVal_.clear();
    goldForWinBattle_ = goldForLoseBattle_ = diamondForWinBattle_ = scoreForWinBattle_ = 0;
}

// The reset comes before any check, so false means that all members are at their defaults, not
// that the earlier values survived. Values changed through the setters are lost as well.
bool GameInitManagerClass::loadFromFile_fuc(const std::string& path) {
    resetToDefaults();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested damaged file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // Valid JSON can still be an array or a plain number, and FindMember may only be called on an
    // object.
    if (doc.HasParseError() || !doc.IsObject()) {
        ENG_LOGW("%s is not a JSON object; using the built-in defaults", path.c_str());
        return false;
    }
    isImageEncrypted_ = readSwitch(doc, "img_encrypt");
    isSongListEncrypted_ = readSwitch(doc, "song_list_encrypt");
    isSongDataEncrypted_ = readSwitch(doc, "song_data_encrypt");
    goldForFirstPlay_ = readInt(doc, "gold_for_first_play");
    diamondForFirstPlay_ = readInt(doc, "diamond_for_first_play");
    diamondForAds_ = readInt(doc, "diamond_for_ads");
    goldForAds_ = readInt(doc, "gold_for_ads");
    goldForSignInInit_ = readInt(doc, "gold_for_signin_init");
    goldForSignInACC_ = readInt(doc, "gold_for_signin_acc");
    goldForSignInMAX_ = readInt(doc, "gold_for_signin_max");
    diamondForSignInInit_ = readInt(doc, "diamond_for_signin_init");
    diamondForSignInACC_ = readInt(doc, "diamond_for_signin_acc");
    diamondForSignInMAX_ = readInt(doc, "diamond_for_signin_max");
    reviveDownTimeSec_ = readInt(doc, "revive_downtime_sec");
    reviveMAXTimes_ = readInt(doc, "revive_max_times");
    revivieScoreLeast_ = readInt(doc, "revive_score_least");
    revivieTwiceScoreLeast_ = readInt(doc, "revive_twice_score_least");
    // The table takes its length from reviveMAXTimes_, so that value must be read first. With a
    // maximum of 3 the table has three costs, and any the file leaves out are 0.
    reviveDiamondCost_ = readTable(doc, "revive_diamond_cost", reviveMAXTimes_);
    lotteryRewardCount_ = readInt(doc, "lottery_reward_count");
    // Both lottery tables are sized by the count read just above, so they have equal length and
    // one index is valid in both.
    lotteryRewardType_ = readTable(doc, "lottery_reward_type", lotteryRewardCount_);
    lotteryRewardVal_ = readTable(doc, "lottery_reward_val", lotteryRewardCount_);
    goldForWinBattle_ = readInt(doc, "gold_for_win_battle");
    goldForLoseBattle_ = readInt(doc, "gold_for_lose_battle");
    diamondForWinBattle_ = readInt(doc, "diamond_for_win_battle");
    scoreForWinBattle_ = readInt(doc, "score_for_win_battle");
    return true;
}

// These three return references to the members, so a later load changes what the caller sees; copy
// the table to keep it.
const std::vector<int>& GameInitManagerClass::getReviveDiamondCosts_fuc() const { return reviveDiamondCost_; }
const std::vector<int>& GameInitManagerClass::getLotteryRewardTypes_fuc() const { return lotteryRewardType_; }
const std::vector<int>& GameInitManagerClass::getLotteryRewardValues_fuc() const { return lotteryRewardVal_; }

// Defines one getter and one setter per use, which must match the declarations in the class. The
// setters store the value unchecked, and those for the lottery count and the revive maximum do not
// resize the tables.
#define TREVALON_INIT_ACCESSORS(Type, Name, field)                 \
    Type GameInitManagerClass::get##Name() const { return field; } \
    void GameInitManagerClass::set##Name(Type v) { field = v; }

// This line, for example, defines getIsImageEncrypted and setIsImageEncrypted on
// isImageEncrypted_.
TREVALON_INIT_ACCESSORS(bool, IsImageEncrypted, isImageEncrypted_)
TREVALON_INIT_ACCESSORS(bool, IsSongListEncrypted, isSongListEncrypted_)
TREVALON_INIT_ACCESSORS(bool, IsSongDataEncrypted, isSongDataEncrypted_)
TREVALON_INIT_ACCESSORS(int, GoldForFirstPlay, goldForFirstPlay_)
TREVALON_INIT_ACCESSORS(int, DiamondForFirstPlay, diamondForFirstPlay_)
TREVALON_INIT_ACCESSORS(int, DiamondForAds, diamondForAds_)
TREVALON_INIT_ACCESSORS(int, GoldForAds, goldForAds_)
TREVALON_INIT_ACCESSORS(int, GoldForSignInInit, goldForSignInInit_)
TREVALON_INIT_ACCESSORS(int, GoldForSignInACC, goldForSignInACC_)
TREVALON_INIT_ACCESSORS(int, GoldForSignInMAX, goldForSignInMAX_)
TREVALON_INIT_ACCESSORS(int, DiamondForSignInInit, diamondForSignInInit_)
TREVALON_INIT_ACCESSORS(int, DiamondForSignInACC, diamondForSignInACC_)
TREVALON_INIT_ACCESSORS(int, DiamondForSignInMAX, diamondForSignInMAX_)
TREVALON_INIT_ACCESSORS(int, ReviveDownTimeSec, reviveDownTimeSec_)
TREVALON_INIT_ACCESSORS(int, ReviveMAXTimes, reviveMAXTimes_)
TREVALON_INIT_ACCESSORS(int, RevivieScoreLeast, revivieScoreLeast_)
TREVALON_INIT_ACCESSORS(int, RevivieTwiceScoreLeast, revivieTwiceScoreLeast_)
TREVALON_INIT_ACCESSORS(int, LotteryRewardCount, lotteryRewardCount_)
TREVALON_INIT_ACCESSORS(int, GoldForWinBattle, goldForWinBattle_)
TREVALON_INIT_ACCESSORS(int, GoldForLoseBattle, goldForLoseBattle_)
TREVALON_INIT_ACCESSORS(int, DiamondForWinBattle, diamondForWinBattle_)
TREVALON_INIT_ACCESSORS(int, ScoreForWinBattle, scoreForWinBattle_)

#undef TREVALON_INIT_ACCESSORS
