/*
 * Holds the player's progress, settings and run-time state in one lazily created object and
 * mirrors the lasting part to the key-value store. The first getInstance call loads the stored
 * values into fields; after that their getters answer from memory, while the setters of lasting
 * values also write their key. A few numbers, the coins among them, are encoded on the way out and
 * decoded on the way in, so such a key needs the matching save and load helpers. Loading also
 * consults the song manager, the language manager and the remote configuration, which must be
 * usable by then.
 */
#include "state/GameDataClass.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/Random.h"
#include "data/MultiLanguageManagerClass.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "render/SpriteFrame.h"
#include "services/UserDefault.h"
#include "songs/LeadingNumber.h"
#include "songs/SongManagerClass.h"
#include "state/GetStartAtcData.h"
#include "state/LumoDataCodec.h"

namespace {

GameDataClass* gInstance = nullptr;

constexpr const char* kMusicVolumeKey = "music_volume";

eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// The replaceable clock sits in a function-local static, so it exists from its first use, whatever
// the order in which globals are set up, and it outlives destroyInstance.
std::function<int()>& dayOfMonthClock() {
    static std::function<int()> clock;
    return clock;
}

int localDayOfMonth() {
    // An empty std::function tests false, so without an injected clock, or after setting an empty
    // one, the device's local date is used.
    if (dayOfMonthClock()) return dayOfMonthClock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

}  // namespace

GameDataClass* GameDataClass::getInstance() {
    if (gInstance == nullptr) {
        // The pointer is published before loading starts. A getInstance call made from within
        // initData_fuc therefore gets this object, with some fields not loaded yet, instead of
        // constructing a second one and recursing.
        gInstance = new GameDataClass();
        gInstance->initData_fuc();
    }
    return gInstance;
}

void GameDataClass::destroyInstance() {
    GameDataClass* instance = gInstance;
    // Cleared before the release, so getInstance can no longer hand out an object that is being
    // destroyed. The next getInstance call builds a new object and loads it from the store again.
    gInstance = nullptr;
    if (instance != nullptr) {
        instance->release();
    }
}

GameDataClass::GameDataClass() = default;

GameDataClass::~GameDataClass() {
    // Passing null releases the frame through the ordinary setter. The start record needs its own
    // release below because its setter ignores null.
    setParticleTilePressFrame(nullptr);
    if (startAtcData_ != nullptr) {
        startAtcData_->release();
    }
}

// ---- Loading ----------------------------------------------------------------------------------

void GameDataClass::initData_fuc() {
    blockMoveSpeed_ = 0.0f;
    gameSceneBgIdx_ = eng::Random::shared().intIn(1, 4);
    initKey_fuc();
}

// The order of the steps matters: the day check and the brand-new test further down read fields
// loaded above them, so a load moved below its use would be judged on an old value. Most
// assignments go straight to the fields, because going through the setters would write back what
// was just read.
void GameDataClass::initKey_fuc() {
    eng::UserDefault* s = store();
    isFirstTowStar_ = s->getBoolForKey("isFirstTowStar", true);
    curDayIsNew_ = s->getBoolForKey("newDay", false);
    // True for any remote value but 1; without a remote value the default 1 makes it false. It is
    // read once here and then kept for the life of the object.
    fireABTextType_ = RemoteConfigLibraryClass::getInstance()->getLong("new_song", 1) != 1;

    canUnlockCount_ = 0;
    canPlayBgMusic_ = true;
    setStartAtcData(GetStartAtcData::create());
    levelOffestY_ = 99999.0f;
    getNewStarCount_ = 0;
    topMaskIsAtOrg_ = true;
    videoCallbackNum_ = -1;

    // Both lists are snapshots of the song manager's catalogue at this moment. Their getters
    // return the stored vectors and do not look at the catalogue again, so the songs must be
    // listed before the first getInstance call.
    builtInSongIds_ = getHaveSongs_n(0);
    downloadSongIds_ = getHaveSongs_n(1);

    curLanguageType_ = MultiLanguageManagerClass::getInstance()->getCurLanguageType();

    isFirstGame_ = s->getBoolForKey("mIsFirstGame_n", true);
    firstGameFirbase_ = s->getBoolForKey("mFirstGame_Firbase", true);
    isRate_ = s->getBoolForKey("IsRate", false);
    isSignIn_ = s->getBoolForKey("IsSignIn", false);
    passGameNumber_ = 0;
    newBg_ = 1;
    bpmNum_ = 0;

    // A negative stored count is raised to 0, in line with setCurCountBx_fuc, which refuses
    // negative values.
    curCountBx_ = std::max(0, s->getIntegerForKey("mCurCountBx_n", 0));
    saveGetStarCount_ = s->getIntegerForKey("mSaveGetStarCount", 0);

    curDay_ = s->getIntegerForKey("mCurDay_n", 0);
    evaluationState_ = s->getBoolForKey("mEvaluationState_n", true);
    signInState_ = s->getBoolForKey("mSignInState_n", true);
    curSignInDay_ = s->getIntegerForKey("mCurSignInDay_n", 0);
    bpmNew_ = s->getIntegerForKey("mBpmNew_n", 80);

    // Must follow the loading of mCurDay_n, the first-game flag, the sign-in flags and the
    // evaluation flag: setCurDay_fuc compares against them and may change them. A missing
    // mCurDay_n loads as 0, which no calendar day equals, so a first launch counts as a day
    // change.
    setCurDay_fuc(localDayOfMonth());

    curCheckpointDifficulty_ = 0;
    videoMcArmed_ = true;
    isWorldBestRecordSynced_ = false;
    battleRank_ = 0;
    gameFailTimes_ = 1;
    lastAdsShowTime_ = 0;

    // Stored in encoded form, so it has to be read with the decoding helper; a plain integer read
    // would not understand the text.
    goldNum_ = loadIntDataByKey_fuc("golds_sec", 0);
    currPlaySongIndex_ = 0;

    currPlaySongIdx_ = s->getIntegerForKey("curr_play_song", 0);
    bestTiles_ = s->getIntegerForKey("best_tiles", 0);
    challengeRankType_ = s->getIntegerForKey("rank_challenge", 0);
    isVoiceEnable_ = s->getBoolForKey("voice_enable", true);
    battleTotalTimes_ = s->getIntegerForKey("battle_itmes", 0);
    battleWinTimes_ = s->getIntegerForKey("battle_win", 0);
    battlePoints_ = s->getIntegerForKey("battle_points", 0);
    battlePointsSec_ = loadIntDataByKey_fuc("battle_points_sec", 0);
    battleRank_ = s->getIntegerForKey("battle_rank", 0);
    isBattleWinRewarded_ = s->getBoolForKey("battle_rewarded", false);
    isFBInvited_ = s->getBoolForKey("fb_invited", false);
    isFirstSongGuided_ = s->getBoolForKey("first_song", false);
    consentDialogAccepted_ = false;
    recommendTimes_ = s->getIntegerForKey("recommend_times", 0);
    isBGMBackgroundEnable_ = s->getBoolForKey("bgm_mp3_enable", false);
    // The stored number is clamped like a newly set one, because the sound code divides it by 100
    // and uses the result as a volume factor from 0 to 1.
    musicVolume_ = std::clamp(s->getIntegerForKey(kMusicVolumeKey, 100), 0, 100);

    fg_ = s->getIntegerForKey("mFg_n", 0);
    setFg_fuc(0);

    fullNum_ = s->getIntegerForKey("mFullNumber", 0);
    isMainSceneLoaded_ = false;

    // Brand new means no trace of earlier play: guide not seen, no coins, no best tiles, no
    // challenge rank and no battles. One sign is enough to count as returning, so a player with 5
    // coins and everything else at 0 takes the else branch.
    const bool brandNew = !isFirstSongGuided_ && goldNum_ <= 0 && bestTiles_ <= 0 &&
                          challengeRankType_ <= 0 && battleTotalTimes_ <= 0;
    if (brandNew) {
        isOpenAppFirstTime_ = 1.0f;
    } else {
        isOpenAppFirstTime_ = 0.0f;
        // A returning player who never saw the first-song guide does not need it (not stored).
        isFirstSongGuided_ = true;
    }

    isAdsStarted_ = false;
    isVideoAdsStarted_ = false;
    gameOverTimes_ = 0;
    homeTabIndex_ = 0;
    unLockHint_ = false;
    isEnterSongsGame_ = false;
    isEndOfNoviceBoot_ = false;
    curSelectType_ = 0;
    showBadgeHint_ = false;

    sensitivityNum_ = s->getIntegerForKey("mSensitivityNum", -4);
    fullType_ = s->getIntegerForKey("mFullType", 2);
    showVideoAds_ = false;
    showVideoNum_ = s->getIntegerForKey("mShowVideoNum_n", 0);
    buySongNum_ = s->getIntegerForKey("mBuySongNum_n", 0);
    isUpdateBy15_ = false;
}

// ---- Typed writers ------------------------------------------------------------------------------

void GameDataClass::setBoolForKey_fuc(const std::string& key, bool value) {
    store()->setBoolForKey(key, value);
}
void GameDataClass::setIntegerForKey_fuc(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
}
void GameDataClass::setFloatForKey_fuc(const std::string& key, float value) {
    store()->setFloatForKey(key, value);
}
void GameDataClass::setDoubleForKey_fuc(const std::string& key, double value) {
    store()->setDoubleForKey(key, value);
}
void GameDataClass::setStringForKey_fuc(const std::string& key, const std::string& value) {
    store()->setStringForKey(key, value);
}

// ---- Protected values -----------------------------------------------------------------------------

void GameDataClass::saveDataByKeyValue_fuc(const std::string& key, int value) {
    // Sixteen bytes hold the longest int, "-2147483648", with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setStringForKey_fuc(key, lumoSaveData_old(text));
}

// The default is encoded first, so that a missing key yields text which goes through the same
// decoding as a stored value. Default 0 becomes "0", is encoded, decoded and parsed back to 0.
int GameDataClass::loadIntDataByKey_fuc(const std::string& key, int defaultValue) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", defaultValue);
    return songs_text::parseLeadingInt(loadStringDataByKey_fuc(key, lumoSaveData_old(text)));
}

void GameDataClass::saveFloatDataByKeyValue_fuc(const std::string& key, float value) {
    char text[64];
    // Only two decimals survive: 1.239 is stored as "1.24" and loads as 1.24. The buffer has room
    // for the largest float, which needs 39 digits before the point.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    setStringForKey_fuc(key, lumoSaveData_old(text));
}

float GameDataClass::loadFloatDataByKey_fuc(const std::string& key, float defaultValue) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(defaultValue));
    return static_cast<float>(
        songs_text::parseLeadingDecimal(loadStringDataByKey_fuc(key, lumoSaveData_old(text))));
}

std::string GameDataClass::loadStringDataByKey_fuc(const std::string& key,
                                                   const std::string& encodedDefault) {
    // Decodes whatever the store returns, the fallback included, so callers must pass a default
    // that is already encoded, not plain text.
    return lumoParseData_old(store()->getStringForKey(key, encodedDefault));
}

// ---- Day check ----------------------------------------------------------------------------------

int GameDataClass::getCurDay_fuc() const { return curDay_; }

// Takes effect the next time the day is looked up, which happens during loading. To influence the
// day check, set the clock before the first getInstance call or before the one that follows
// destroyInstance.
void GameDataClass::setDayOfMonthClock(std::function<int()> clock) { dayOfMonthClock() = std::move(clock); }

// Runs the start-of-day changes once per change of day: a second call with the same number returns
// at once. The sign-in and evaluation states are switched back on for each new day.
void GameDataClass::setCurDay_fuc(int day) {
    if (day == curDay_) {
        return;
    }
    setSignInState_fuc(true);
    setEvaluationState_fuc(true);
    // During the first game the day is still recorded below, but the new-day flag and IsSignIn
    // stay untouched. They can first be raised here at a day change after the first-game flag has
    // been cleared.
    if (!isFirstGame_) {
        setCurDayIsNew(true);
        if (!isSignIn_) {
            setIsSignIn(true);
        }
    }
    curDay_ = day;
    // Storing the day is what keeps another launch on the same day from repeating the steps above.
    setIntegerForKey_fuc("mCurDay_n", day);
}

bool GameDataClass::getCurDayIsNew() const { return curDayIsNew_; }

void GameDataClass::setCurDayIsNew(bool isNew) {
    // Writes the store only on a real change, so setting the same value repeatedly costs nothing.
    // This relies on the field having been loaded from the same key.
    if (isNew != curDayIsNew_) {
        curDayIsNew_ = isNew;
        setBoolForKey_fuc("newDay", isNew);
    }
}

// ---- Coins and progress -----------------------------------------------------------------------------

int GameDataClass::getGoldNum_n() const { return goldNum_; }

void GameDataClass::setGoldNum_fuc(int coins) {
    // Coins never go below 0 through this setter: a purchase that would leave -5 leaves 0, and the
    // clamped number is what gets saved.
    goldNum_ = std::max(0, coins);
    saveDataByKeyValue_fuc("golds_sec", goldNum_);
}

bool GameDataClass::getIsFirstTowStar() const { return isFirstTowStar_; }
void GameDataClass::setIsFirstTowStar(bool v) {
    if (v != isFirstTowStar_) {
        isFirstTowStar_ = v;
        setBoolForKey_fuc("isFirstTowStar", v);
    }
}

bool GameDataClass::getIsFirstGame_fuc() const { return isFirstGame_; }
void GameDataClass::setIsFirstGame_fuc(bool v) {
    isFirstGame_ = v;
    setBoolForKey_fuc("mIsFirstGame_n", v);
}

bool GameDataClass::getFirstGameFirbase() const { return firstGameFirbase_; }
void GameDataClass::setFirstGameFirbase(bool v) {
    firstGameFirbase_ = v;
    setBoolForKey_fuc("mFirstGame_Firbase", v);
}

int GameDataClass::getCurCountBx_fuc() const { return curCountBx_; }
void GameDataClass::setCurCountBx_fuc(int count) {
    if (count < 0) {
        return;
    }
    curCountBx_ = count;
    setIntegerForKey_fuc("mCurCountBx_n", count);
}

int GameDataClass::getSaveGetStarCount() const { return saveGetStarCount_; }
// Adds to the total instead of replacing it, despite being a setter: with 10 saved, passing 3
// stores 13. A negative amount is ignored, so the total cannot be lowered here.
void GameDataClass::setSaveGetStarCount(int n) {
    if (n < 0) {
        return;
    }
    saveGetStarCount_ += n;
    setIntegerForKey_fuc("mSaveGetStarCount", saveGetStarCount_);
}

bool GameDataClass::getEvaluationState_fuc() const { return evaluationState_; }
void GameDataClass::setEvaluationState_fuc(bool v) {
    if (v != evaluationState_) {
        evaluationState_ = v;
        setBoolForKey_fuc("mEvaluationState_n", v);
    }
}

bool GameDataClass::getSignInState_fuc() const { return signInState_; }
void GameDataClass::setSignInState_fuc(bool v) {
    if (v != signInState_) {
        signInState_ = v;
        setBoolForKey_fuc("mSignInState_n", v);
    }
}

// Repairs the value while reading it, which is why it is not const: a stored 7 is outside 0 to 6,
// so 0 is written back to the field and the store, then returned.
int GameDataClass::getCurSignInDay_fuc() {
    if (curSignInDay_ < 0 || curSignInDay_ > 6) {
        setCurSignInDay_fuc(0);
    }
    return curSignInDay_;
}

void GameDataClass::setCurSignInDay_fuc(int day) {
    curSignInDay_ = day < 0 || day > 6 ? 0 : day;
    setIntegerForKey_fuc("mCurSignInDay_n", curSignInDay_);
}

int GameDataClass::getBpmNew_fuc() const { return 80; }
void GameDataClass::setBpmNew_fuc(int bpm) {
    bpmNew_ = bpm;
    setIntegerForKey_fuc("mBpmNew_n", bpm);
}

int GameDataClass::getCurrPlaySongIdx() const { return currPlaySongIdx_; }
void GameDataClass::setCurrPlaySongIdx(int id) {
    currPlaySongIdx_ = id;
    setIntegerForKey_fuc("curr_play_song", id);
}

int GameDataClass::getCurrPlaySongIndex() {
    // This non-const overload clamps the field itself to 1 to 28, so the 0 set at loading reads as
    // 1 and 40 reads as 28. The const overload returns the field unchanged, so which one runs
    // depends on whether the object is const at the call.
    currPlaySongIndex_ = std::clamp(currPlaySongIndex_, 1, 28);
    return currPlaySongIndex_;
}

int GameDataClass::getBattleRank() const { return battleRank_; }
// The store is updated in either case. With alsoInMemory false, getBattleRank keeps answering the
// old rank until the data is loaded again.
void GameDataClass::setBattleRank(int rank, bool alsoInMemory) {
    if (alsoInMemory) {
        battleRank_ = rank;
    }
    setIntegerForKey_fuc("battle_rank", rank);
}

int GameDataClass::getFg_fuc() const { return fg_; }
void GameDataClass::setFg_fuc(int v) {
    fg_ = v;
    setIntegerForKey_fuc("mFg_n", v);
}

int GameDataClass::getFullNum_fuc() const { return fullNum_; }
void GameDataClass::setFullNum_fuc(int v) {
    fullNum_ = v;
    setIntegerForKey_fuc("mFullNumber", v);
}

int GameDataClass::getSensitivityNum_fuc() const { return sensitivityNum_; }
void GameDataClass::setSensitivityNum_fuc(int v) {
    sensitivityNum_ = v;
    setIntegerForKey_fuc("mSensitivityNum", v);
}

int GameDataClass::getFullType_fuc() const { return fullType_; }
void GameDataClass::setFullType_fuc(int v) {
    fullType_ = v;
    setIntegerForKey_fuc("mFullType", v);
}

int GameDataClass::getShowVideoNum_fuc() const { return showVideoNum_; }
void GameDataClass::setShowVideoNum_fuc(int n) {
    showVideoNum_ = n;
    // Only the value 2 is stored; other counts live in memory until the object is destroyed.
    // Setting 1 and restarting gives back the default 0, unless 2 was stored earlier.
    if (n == 2) {
        setIntegerForKey_fuc("mShowVideoNum_n", n);
    }
}

int GameDataClass::getBuySongNum_fuc() const { return buySongNum_; }
void GameDataClass::setBuySongNum_fuc(int n) {
    buySongNum_ = n;
    if (n == 2) {
        setIntegerForKey_fuc("mBuySongNum_n", n);
    }
}

// ---- Remote values -------------------------------------------------------------------------------

bool GameDataClass::getFireABTextType() const { return fireABTextType_; }

// Asks the remote configuration on each call, so the answer can change during a run, unlike the
// value behind getFireABTextType. Without a remote value it is 3.
int GameDataClass::getStageModeLifeCount_fuc() const {
    return RemoteConfigLibraryClass::getInstance()->getLong("StageModeLifeCount", 3);
}

int GameDataClass::getAdIntervalCount_fuc() const {
    return RemoteConfigLibraryClass::getInstance()->getLong("AdIntervalCount", 2);
}

// ---- Run-time state --------------------------------------------------------------------------------

int GameDataClass::getCurLanguageType() const { return curLanguageType_; }
void GameDataClass::setCurLanguageType(int language) { curLanguageType_ = language; }

int GameDataClass::getNewBg_fuc() {
    // Passing the field through its own setter brings it into 1 to 4 before it is returned.
    setNewBg_fuc(newBg_);
    return newBg_;
}

// Wraps around at both ends, so callers can step by one in either direction: 5 becomes 1 and 0
// becomes 4. Larger jumps are not counted through; 7 also becomes 1.
void GameDataClass::setNewBg_fuc(int index) {
    if (index > 4) {
        index = 1;
    } else if (index <= 0) {
        index = 4;
    }
    newBg_ = index;
}

int GameDataClass::getGameSceneBgIdx() {
    setGameSceneBgIdx(gameSceneBgIdx_);
    return gameSceneBgIdx_;
}

// No wrapping here, unlike setNewBg_fuc: an index outside 1 to 4 falls back to 1, so both 0 and 5
// become 1.
void GameDataClass::setGameSceneBgIdx(int index) { gameSceneBgIdx_ = index < 1 || index > 4 ? 1 : index; }

int GameDataClass::getBpmNum_fuc() const { return bpmNum_; }
void GameDataClass::setBpmNum_fuc(int v) { bpmNum_ = v; }

int GameDataClass::getCurCheckpointDifficulty_fuc() const { return curCheckpointDifficulty_; }
void GameDataClass::setCurCheckpointDifficulty_fuc(int level) {
    curCheckpointDifficulty_ = std::clamp(level, 0, 40);
}

int GameDataClass::getVideoCallbackNum_fuc() const { return videoCallbackNum_; }
void GameDataClass::setVideoCallbackNum_fuc(int result) { videoCallbackNum_ = result; }

bool GameDataClass::getIsVideoMcArmed() const { return videoMcArmed_; }
void GameDataClass::setIsVideoMcArmed(bool armed) { videoMcArmed_ = armed; }

bool GameDataClass::getShowVideoAds_fuc() const { return showVideoAds_; }
void GameDataClass::setShowVideoAds_fuc(bool v) { showVideoAds_ = v; }

GetStartAtcData* GameDataClass::getStartAtcData() const { return startAtcData_; }

// Takes a reference of its own and drops the one on the previous record. Null is ignored, so a
// record once set can be replaced but not cleared. Pointers obtained earlier from getStartAtcData
// are not retained for the caller and may dangle after a replacement.
void GameDataClass::setStartAtcData(GetStartAtcData* record) {
    if (record == nullptr || record == startAtcData_) {
        return;
    }
    // Retained before the old record is released, so the new one survives even if the old one held
    // the last other reference to it.
    record->retain();
    if (startAtcData_ != nullptr) {
        startAtcData_->release();
    }
    startAtcData_ = record;
}

const std::vector<int>& GameDataClass::getBuiltInSongIds_fuc() const { return builtInSongIds_; }
int GameDataClass::getBuiltInSongCount_fuc() const { return static_cast<int>(builtInSongIds_.size()); }
const std::vector<int>& GameDataClass::getDownloadSongIds_fuc() const { return downloadSongIds_; }
int GameDataClass::getDownloadSongCount_fuc() const { return static_cast<int>(downloadSongIds_.size()); }

// Collects the ids of the songs whose IsDownload equals flag, in catalogue order; loading uses 0
// for the built-in list and 1 for the download list. Other flag values match neither list.
std::vector<int> GameDataClass::getHaveSongs_n(int flag) const {
    std::vector<int> ids;
    SongManagerClass* songs = SongManagerClass::getInstance();
    const auto& list = songs->getSongList_fuc();
    // The reported count and the list size may differ, so the smaller one bounds the loop and
    // keeps the index inside the list. Empty slots are skipped.
    const int count = std::min<int>(songs->getSongCount(), static_cast<int>(list.size()));
    for (int i = 0; i < count; ++i) {
        if (list[static_cast<size_t>(i)] != nullptr &&
            list[static_cast<size_t>(i)]->getIsDownload() == flag) {
            ids.push_back(list[static_cast<size_t>(i)]->getID());
        }
    }
    return ids;
}

// ---- Derived answers -------------------------------------------------------------------------------

float GameDataClass::getMovePosSc_fuc(int step) const { return 1.0f + static_cast<float>(step + 10) * 0.05f; }
int GameDataClass::getGunShake() const { return 30; }
int GameDataClass::getCurRewardBxType_fuc() const { return 1; }

// ---- Slot-ordered accessors ------------------------------------------------------------------------

eng::SpriteFrame* GameDataClass::getParticleTilePressFrame() const { return particleTilePressFrame_; }

// Null is accepted and means "hold no frame". The same frame again returns early, so its reference
// count stays balanced.
void GameDataClass::setParticleTilePressFrame(eng::SpriteFrame* frame) {
    if (frame == particleTilePressFrame_) {
        return;
    }
    if (frame != nullptr) {
        frame->retain();
    }
    if (particleTilePressFrame_ != nullptr) {
        particleTilePressFrame_->release();
    }
    particleTilePressFrame_ = frame;
}

// Defines a getter and setter pair for a value that lives in memory only and starts afresh with
// each new object.
#define TREVALON_PLAIN(Type, Name, field)                   \
    Type GameDataClass::get##Name() const { return field; } \
    void GameDataClass::set##Name(Type v) { field = v; }

// Defines a pair whose setter also writes the key on each call, changed or not. The writer has to
// suit the way initKey_fuc reads that key: battle_points_sec is loaded decoded, so its row names
// the encoding writer saveDataByKeyValue_fuc.
#define TREVALON_STORED(Type, Name, field, writer, key)     \
    Type GameDataClass::get##Name() const { return field; } \
    void GameDataClass::set##Name(Type v) {                 \
        field = v;                                          \
        writer(key, v);                                     \
    }

TREVALON_PLAIN(bool, IsMainSceneLoaded, isMainSceneLoaded_)
TREVALON_PLAIN(float, BlockMoveSpeed, blockMoveSpeed_)
TREVALON_STORED(bool, IsUpdateBy15, isUpdateBy15_, setBoolForKey_fuc, "IsUpdateBy15")
TREVALON_PLAIN(bool, UnLockHint, unLockHint_)
TREVALON_PLAIN(bool, IsEnterSongsGame, isEnterSongsGame_)
TREVALON_STORED(bool, IsRate, isRate_, setBoolForKey_fuc, "IsRate")
TREVALON_STORED(bool, IsSignIn, isSignIn_, setBoolForKey_fuc, "IsSignIn")
TREVALON_PLAIN(int, PassGameNumber, passGameNumber_)
TREVALON_PLAIN(bool, IsEndOfNoviceBoot, isEndOfNoviceBoot_)
TREVALON_PLAIN(int, CurSelectType, curSelectType_)
TREVALON_PLAIN(bool, ShowBadgeHint, showBadgeHint_)
TREVALON_PLAIN(float, LevelOffestY, levelOffestY_)
TREVALON_PLAIN(bool, TopMaskIsAtOrg, topMaskIsAtOrg_)
TREVALON_PLAIN(int, GetNewStarCount, getNewStarCount_)
TREVALON_PLAIN(bool, CanPlayBgMusic, canPlayBgMusic_)
TREVALON_PLAIN(int, CanUnlockCount, canUnlockCount_)
TREVALON_STORED(int, RecommendTimes, recommendTimes_, setIntegerForKey_fuc, "recommend_times")
TREVALON_STORED(bool, IsVoiceEnable, isVoiceEnable_, setBoolForKey_fuc, "voice_enable")
TREVALON_STORED(int, ChallengeRankType, challengeRankType_, setIntegerForKey_fuc, "rank_challenge")
TREVALON_PLAIN(int, GameFailTimes, gameFailTimes_)
TREVALON_PLAIN(int, LastAdsShowTime, lastAdsShowTime_)
TREVALON_STORED(int, BattlePoints, battlePoints_, setIntegerForKey_fuc, "battle_points")
TREVALON_STORED(int, BattlePointsSec, battlePointsSec_, saveDataByKeyValue_fuc, "battle_points_sec")
TREVALON_STORED(bool, IsBattleWinRewarded, isBattleWinRewarded_, setBoolForKey_fuc, "battle_rewarded")
TREVALON_STORED(bool, IsFBInvited, isFBInvited_, setBoolForKey_fuc, "fb_invited")
TREVALON_STORED(bool, IsFirstSongGuided, isFirstSongGuided_, setBoolForKey_fuc, "first_song")
TREVALON_STORED(bool, ConsentDialogAccepted, consentDialogAccepted_, setBoolForKey_fuc, "consent_dialog")
TREVALON_STORED(bool, IsBGMBackgroundEnable, isBGMBackgroundEnable_, setBoolForKey_fuc, "bgm_mp3_enable")
TREVALON_PLAIN(float, BlockUnitWidth, blockUnitWidth_)
TREVALON_PLAIN(float, BlockUnitHeight, blockUnitHeight_)
TREVALON_PLAIN(bool, IsWorldBestRecordSynced, isWorldBestRecordSynced_)
TREVALON_PLAIN(int, GameOverTimes, gameOverTimes_)
TREVALON_PLAIN(bool, IsAdsStarted, isAdsStarted_)
TREVALON_PLAIN(bool, IsVideoAdsStarted, isVideoAdsStarted_)
TREVALON_PLAIN(float, IsOpenAppFirstTime, isOpenAppFirstTime_)
TREVALON_PLAIN(int, HomeTabIndex, homeTabIndex_)

#undef TREVALON_PLAIN
#undef TREVALON_STORED

void GameDataClass::setMusicVolume_fuc(int percent) {
    // Clamps and stores the percentage but does not touch the audio engine. Running music keeps
    // its loudness until applyPlayerMusicVolume_fuc or setBackgroundMusicVolume_fuc is called.
    musicVolume_ = std::clamp(percent, 0, 100);
    setIntegerForKey_fuc(kMusicVolumeKey, musicVolume_);
}

int GameDataClass::getBestTiles() const { return bestTiles_; }
void GameDataClass::setBestTiles(int n) {
    // A record only goes up: with a best of 120, passing 90 changes neither the field nor the
    // store. The battle win and total counters below follow the same rule, so callers pass the new
    // total, not an increment.
    if (n > bestTiles_) {
        bestTiles_ = n;
        setIntegerForKey_fuc("best_tiles", n);
    }
}

int GameDataClass::getBattleWinTimes() const { return battleWinTimes_; }
void GameDataClass::setBattleWinTimes(int n) {
    if (n > battleWinTimes_) {
        battleWinTimes_ = n;
        setIntegerForKey_fuc("battle_win", n);
    }
}

int GameDataClass::getBattleTotalTimes() const { return battleTotalTimes_; }
void GameDataClass::setBattleTotalTimes(int n) {
    if (n > battleTotalTimes_) {
        battleTotalTimes_ = n;
        setIntegerForKey_fuc("battle_itmes", n);
    }
}

int GameDataClass::getCurrPlaySongIndex() const { return currPlaySongIndex_; }
void GameDataClass::setCurrPlaySongIndex(int index) {
    currPlaySongIndex_ = index;
    setIntegerForKey_fuc("curr_play_song", index);
}
