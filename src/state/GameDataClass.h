#pragma once
// The player's progress and the shared flags of the running game. Every persistent value is
// loaded from the settings store once, at first use, and written back the moment it changes,
// so nothing is lost when the process is killed. Run-time values start afresh at each launch.
//
// Coins ("golds_sec") and the protected battle points ("battle_points_sec") are stored as the
// Base64 text of their decimal number (state/LumoDataCodec.h).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace eng {
class Node;
class SpriteFrame;
}
class GetStartAtcData;

class GameDataClass : public eng::Ref {
  public:
    /// The one instance: created on first use, published, then loaded (initData_fuc), so a call
    /// that reaches getInstance() during loading sees it. Needs the song catalogue and the
    /// language manager (it reads both while loading). Never freed in the game.
    static GameDataClass* getInstance();
    /// Drops the instance; the next getInstance() loads again from the settings store (tests,
    /// benchmarks).
    static void destroyInstance();

    ~GameDataClass() override;

    // ---- Slot-ordered accessors ---------------------------------------------------------------
    // Getter/setter pairs of one field each. Setters of persisted values write their settings key
    // at once (named below); the others only change the run-time value.

    /// Shared tile-press particle frame, or null (not owned by the caller).
    virtual eng::SpriteFrame* getParticleTilePressFrame() const;
    /// Retains the new frame and releases the old one (null clears).
    virtual void setParticleTilePressFrame(eng::SpriteFrame* frame);
    virtual bool getIsMainSceneLoaded() const;
    virtual void setIsMainSceneLoaded(bool v);
    /// Board scroll speed shared with the play scene, in points per second.
    virtual float getBlockMoveSpeed() const;
    virtual void setBlockMoveSpeed(float v);
    /// "IsUpdateBy15" (written, never read back: false at every launch).
    virtual bool getIsUpdateBy15() const;
    virtual void setIsUpdateBy15(bool v);
    virtual bool getUnLockHint() const;
    virtual void setUnLockHint(bool v);
    virtual bool getIsEnterSongsGame() const;
    virtual void setIsEnterSongsGame(bool v);
    /// "IsRate": the player has rated the app.
    virtual bool getIsRate() const;
    virtual void setIsRate(bool v);
    /// "IsSignIn": the daily sign-in is unlocked.
    virtual bool getIsSignIn() const;
    virtual void setIsSignIn(bool v);
    virtual int getPassGameNumber() const;
    virtual void setPassGameNumber(int v);
    virtual bool getIsEndOfNoviceBoot() const;
    virtual void setIsEndOfNoviceBoot(bool v);
    virtual int getCurSelectType() const;
    virtual void setCurSelectType(int v);
    virtual bool getShowBadgeHint() const;
    virtual void setShowBadgeHint(bool v);
    /// Song list scroll offset in points; 99999.0 means not yet set.
    virtual float getLevelOffestY() const;
    virtual void setLevelOffestY(float v);
    virtual bool getTopMaskIsAtOrg() const;
    virtual void setTopMaskIsAtOrg(bool v);
    virtual int getGetNewStarCount() const;
    virtual void setGetNewStarCount(int v);
    virtual bool getCanPlayBgMusic() const;
    virtual void setCanPlayBgMusic(bool v);
    virtual int getCanUnlockCount() const;
    virtual void setCanUnlockCount(int v);
    /// "recommend_times": how often a song recommendation was shown.
    virtual int getRecommendTimes() const;
    virtual void setRecommendTimes(int v);
    /// "best_tiles": best tile count.
    virtual int getBestTiles() const;
    /// Stores n only when it beats the best so far.
    virtual void setBestTiles(int n);
    /// "voice_enable": sound effects on.
    virtual bool getIsVoiceEnable() const;
    virtual void setIsVoiceEnable(bool v);
    /// "rank_challenge".
    virtual int getChallengeRankType() const;
    virtual void setChallengeRankType(int v);
    virtual int getGameFailTimes() const;
    virtual void setGameFailTimes(int v);
    virtual int getLastAdsShowTime() const;
    virtual void setLastAdsShowTime(int v);
    /// "battle_points".
    virtual int getBattlePoints() const;
    virtual void setBattlePoints(int v);
    /// "battle_points_sec", stored as a protected (Base64) value.
    virtual int getBattlePointsSec() const;
    virtual void setBattlePointsSec(int v);
    /// "battle_win".
    virtual int getBattleWinTimes() const;
    /// Stores n only when it is greater than the current count.
    virtual void setBattleWinTimes(int n);
    /// "battle_itmes" (spelled so in the store).
    virtual int getBattleTotalTimes() const;
    /// Stores n only when it is greater than the current count.
    virtual void setBattleTotalTimes(int n);
    /// "battle_rewarded".
    virtual bool getIsBattleWinRewarded() const;
    virtual void setIsBattleWinRewarded(bool v);
    /// "fb_invited".
    virtual bool getIsFBInvited() const;
    virtual void setIsFBInvited(bool v);
    /// "first_song": the first-song guide has been shown.
    virtual bool getIsFirstSongGuided() const;
    virtual void setIsFirstSongGuided(bool v);
    /// "consent_dialog" (written, never read back: false at every launch).
    virtual bool getConsentDialogAccepted() const;
    virtual void setConsentDialogAccepted(bool v);
    /// "bgm_mp3_enable": background music enabled.
    virtual bool getIsBGMBackgroundEnable() const;
    virtual void setIsBGMBackgroundEnable(bool v);
    /// The run-time song index as it is (the non-const form clamps it).
    virtual int getCurrPlaySongIndex() const;
    /// Sets the run-time song index and writes it under "curr_play_song".
    virtual void setCurrPlaySongIndex(int index);
    /// Board cell size shared with tiles and rows, in points.
    virtual float getBlockUnitWidth() const;
    virtual void setBlockUnitWidth(float v);
    virtual float getBlockUnitHeight() const;
    virtual void setBlockUnitHeight(float v);
    virtual bool getIsWorldBestRecordSynced() const;
    virtual void setIsWorldBestRecordSynced(bool v);
    virtual int getGameOverTimes() const;
    virtual void setGameOverTimes(int v);
    virtual bool getIsAdsStarted() const;
    virtual void setIsAdsStarted(bool v);
    virtual bool getIsVideoAdsStarted() const;
    virtual void setIsVideoAdsStarted(bool v);
    /// 1.0 for a brand-new player at this launch, else 0.0.
    virtual float getIsOpenAppFirstTime() const;
    virtual void setIsOpenAppFirstTime(float v);
    virtual int getHomeTabIndex() const;
    virtual void setHomeTabIndex(int v);

    // ---- Loading --------------------------------------------------------------------------------

    /// Sets every run-time value to its launch value and loads every persistent one (with the day
    /// check against the system clock's local day of the month).
    void initData_fuc();

    // ---- Typed writers (each writes one value to the settings store at once) -------------------

    void setBoolForKey_fuc(const std::string& key, bool value);
    void setIntegerForKey_fuc(const std::string& key, int value);
    void setFloatForKey_fuc(const std::string& key, float value);
    void setDoubleForKey_fuc(const std::string& key, double value);
    void setStringForKey_fuc(const std::string& key, const std::string& value);

    // ---- Protected values (Base64 text of a decimal number) ------------------------------------

    /// Stores the Base64 text of "%d" of value under key.
    void saveDataByKeyValue_fuc(const std::string& key, int value);
    /// The number stored under key; defaultValue when the key is missing; a damaged value reads
    /// its valid prefix and 0 when that holds no digits.
    int loadIntDataByKey_fuc(const std::string& key, int defaultValue);
    /// Stores the Base64 text of "%.2f" of value under key.
    void saveFloatDataByKeyValue_fuc(const std::string& key, float value);
    float loadFloatDataByKey_fuc(const std::string& key, float defaultValue);
    /// The decoded text stored under key, or the decoding of encodedDefault when it is missing.
    std::string loadStringDataByKey_fuc(const std::string& key, const std::string& encodedDefault);

    // ---- Day check --------------------------------------------------------------------------------

    /// Day of the month at the last check (1 to 31; 0 before the first).
    int getCurDay_fuc() const;
    /// When day differs from the stored day: today's sign-in and rating become available, a
    /// player past the first game gets the new-day flag (and sign-in unlocked), and the day is
    /// stored. The same day does nothing.
    void setCurDay_fuc(int day);
    bool getCurDayIsNew() const;
    void setCurDayIsNew(bool isNew);
    /// Replaces the clock that the load-time day check reads (the headless driver's --day, tests):
    /// it answers the day of the month, 1 to 31. An empty function goes back to the system clock.
    static void setDayOfMonthClock(std::function<int()> clock);

    // ---- Coins and progress ---------------------------------------------------------------------

    int getGoldNum_n() const;
    /// Sets the coins (a negative amount is stored as 0).
    void setGoldNum_fuc(int coins);
    bool getIsFirstTowStar() const;
    void setIsFirstTowStar(bool v);
    bool getIsFirstGame_fuc() const;
    void setIsFirstGame_fuc(bool v);
    bool getFirstGameFirbase() const;
    void setFirstGameFirbase(bool v);
    int getCurCountBx_fuc() const;
    /// Sets the reward-box counter; a negative value is ignored.
    void setCurCountBx_fuc(int count);
    int getSaveGetStarCount() const;
    /// Adds n stars to the total; a negative n is ignored.
    void setSaveGetStarCount(int n);
    bool getEvaluationState_fuc() const;
    void setEvaluationState_fuc(bool v);
    bool getSignInState_fuc() const;
    void setSignInState_fuc(bool v);
    /// Position in the 7-day sign-in cycle; a stored value outside 0 to 6 answers (and stores) 0.
    int getCurSignInDay_fuc();
    /// Stores the position; a value outside 0 to 6 is stored as 0.
    void setCurSignInDay_fuc(int day);
    /// Legacy tempo setting: always 80.
    int getBpmNew_fuc() const;
    void setBpmNew_fuc(int bpm);
    /// The id of the song last started or selected ("curr_play_song").
    int getCurrPlaySongIdx() const;
    void setCurrPlaySongIdx(int id);
    /// The run-time song index clamped into 1 to 28; the clamped value is kept.
    int getCurrPlaySongIndex();
    int getBattleRank() const;
    /// Always writes "battle_rank"; the in-memory value changes only when alsoInMemory is true.
    void setBattleRank(int rank, bool alsoInMemory);
    int getFg_fuc() const;
    void setFg_fuc(int v);
    int getFullNum_fuc() const;
    void setFullNum_fuc(int v);
    int getSensitivityNum_fuc() const;
    void setSensitivityNum_fuc(int v);
    int getFullType_fuc() const;
    void setFullType_fuc(int v);
    int getShowVideoNum_fuc() const;
    /// Sets the revive-video count; it is written to the store only when n is 2.
    void setShowVideoNum_fuc(int n);
    int getBuySongNum_fuc() const;
    /// Same storage rule as setShowVideoNum_fuc.
    void setBuySongNum_fuc(int n);

    // ---- The player's music volume ----------------------------------------------------------

    /// "music_volume": the player's music volume in percent, 0 to 100 (default 100); a stored
    /// value outside that range loads clamped.
    int getMusicVolume_fuc() const { return musicVolume_; }
    /// Stores the volume, clamped into 0 to 100 (the sound facade applies it).
    void setMusicVolume_fuc(int percent);

    // ---- Remote values ------------------------------------------------------------------------

    /// True when the remote "new_song" value read at load differs from 1.
    bool getFireABTextType() const;
    /// Remote "StageModeLifeCount" (default 3): lives of a run.
    int getStageModeLifeCount_fuc() const;
    /// Remote "AdIntervalCount" (default 2).
    int getAdIntervalCount_fuc() const;

    // ---- Run-time state ---------------------------------------------------------------------------

    int getCurLanguageType() const;
    void setCurLanguageType(int language);
    /// New-background index in 1 to 4: above 4 folds to 1, 0 or less to 4 (the fold is kept).
    int getNewBg_fuc();
    void setNewBg_fuc(int index);
    /// Play-scene background index in 1 to 4 (anything else becomes 1).
    int getGameSceneBgIdx();
    void setGameSceneBgIdx(int index);
    int getBpmNum_fuc() const;
    void setBpmNum_fuc(int v);
    int getCurCheckpointDifficulty_fuc() const;
    /// Clamped into 0 to 40.
    void setCurCheckpointDifficulty_fuc(int level);
    /// Outcome of the last rewarded video: -1 none yet, 3 rewarded, 4 not rewarded.
    int getVideoCallbackNum_fuc() const;
    void setVideoCallbackNum_fuc(int result);
    /// Whether the video overlay may be put up (armed at launch).
    bool getIsVideoMcArmed() const;
    void setIsVideoMcArmed(bool armed);
    bool getShowVideoAds_fuc() const;
    void setShowVideoAds_fuc(bool v);
    /// The start record (owned by this object; never null).
    GetStartAtcData* getStartAtcData() const;
    /// Replaces the start record (retained); null is ignored.
    void setStartAtcData(GetStartAtcData* record);

    /// Ids of the built-in songs (download flag 0), in catalogue order, as read at load.
    const std::vector<int>& getBuiltInSongIds_fuc() const;
    int getBuiltInSongCount_fuc() const;
    /// Ids of the downloadable songs (download flag 1), in catalogue order, as read at load.
    const std::vector<int>& getDownloadSongIds_fuc() const;
    int getDownloadSongCount_fuc() const;
    /// Ids, in catalogue order, of the songs whose download flag equals flag.
    std::vector<int> getHaveSongs_n(int flag) const;

    // ---- Derived answers ------------------------------------------------------------------------

    /// Touch movement factor for a sensitivity step: 1 + (step + 10) x 0.05.
    float getMovePosSc_fuc(int step) const;
    /// Gun shake strength: 30.
    int getGunShake() const;
    /// Reward box kind: 1.
    int getCurRewardBxType_fuc() const;

    // ---- Shared services (GameDataServices.cpp) -------------------------------------------------

    /// Sets the video result to -1 and asks the advert layer for a rewarded video for the
    /// placement; the outcome arrives only through the video result (3 or 4).
    void showVideo_fuc(const std::string& placement);
    /// Puts the invisible touch-swallowing overlay "mVideoMcSp" on the running scene at z-order
    /// 9999 for at most 10 s, when it is armed; answers whether it did (false: nothing added).
    bool addVideoMc_fuc();
    /// Re-arms the overlay, sets the video result to -1 and removes "mVideoMcSp" from the scene.
    void removeVideoMc_fuc();
    /// The overlay's click callback: does nothing (the overlay only swallows touches).
    void onVideoMc_fuc(eng::Node* sender);
    /// Whether id is one of the downloadable songs.
    bool getSongIdIsDownLoadingList_fuc(int id) const;
    /// Whether writable-path + "mp3/" + fileName holds a whole song: the check every download
    /// passes (SongAudioCheck). A file that fails it is moved aside to "<name>.damaged" (replacing
    /// an older one) and answers false, so the song is fetched again. A file found whole is not
    /// read again while its size and time stay. When whole and preload is true, the audio engine
    /// preloads it as background music.
    bool isHaveFileData_fuc(const std::string& fileName, bool preload);
    /// True for a downloadable song whose "%d.mp3" is not in the writable directory yet, or is
    /// there but no whole song.
    bool IsNeedDownLoad_fuc(int id);
    /// Preloads the downloaded audio of every downloadable song, in list order.
    void loadingAllSong_fuc();
    /// Whether name is exactly "%d.mp3" of a downloadable song id.
    bool isDownLoaDingSongString_fuc(const std::string& name) const;
    /// Shows or hides the banner advert (through the platform facade).
    void setBannterAdsVisible_fuc(bool visible);
    /// The button highlight: the "anniu_big" armature at the node's centre (z-order 10, removed
    /// again when it lacks the "anniu_big_idle" movement) and a pulse 1.05 / 1.0 / 0.95 / 1.0
    /// (0.3 s each) for ever. A null node does nothing.
    void addaniuTx_fuc(eng::Node* node);
    /// The pieces of text between delimiters, the text's end counting as one more delimiter; empty
    /// pieces are kept ("a,,b" -> a, "", b; "" -> ""). An empty delimiter gives the whole text.
    std::vector<std::string> split(const std::string& text, const std::string& delimiter) const;

  protected:
    GameDataClass();

  private:
    void initKey_fuc();

    // Song files of mp3/ found whole: path -> (size, modification time in ns) when checked.
    std::map<std::string, std::pair<long long, long long>> wholeSongFiles_;

    // Persistent values (one per settings key).
    bool isFirstTowStar_ = true;
    bool curDayIsNew_ = false;
    bool isFirstGame_ = true;
    bool firstGameFirbase_ = true;
    bool isRate_ = false;
    bool isSignIn_ = false;
    int curCountBx_ = 0;
    int saveGetStarCount_ = 0;
    int curDay_ = 0;
    bool evaluationState_ = true;
    bool signInState_ = true;
    int curSignInDay_ = 0;
    int bpmNew_ = 80;
    int goldNum_ = 0;
    int currPlaySongIdx_ = 0;
    int bestTiles_ = 0;
    int challengeRankType_ = 0;
    bool isVoiceEnable_ = true;
    int battleTotalTimes_ = 0;
    int battleWinTimes_ = 0;
    int battlePoints_ = 0;
    int battlePointsSec_ = 0;
    int battleRank_ = 0;
    bool isBattleWinRewarded_ = false;
    bool isFBInvited_ = false;
    bool isFirstSongGuided_ = false;
    bool consentDialogAccepted_ = false;
    int recommendTimes_ = 0;
    bool isBGMBackgroundEnable_ = false;
    int fg_ = 0;
    int fullNum_ = 0;
    int sensitivityNum_ = -4;
    int fullType_ = 2;
    int showVideoNum_ = 0;
    int buySongNum_ = 0;
    bool isUpdateBy15_ = false;
    int musicVolume_ = 100;

    // Remote value read at load.
    bool fireABTextType_ = false;

    // Run-time state.
    std::vector<int> builtInSongIds_;
    std::vector<int> downloadSongIds_;
    int curLanguageType_ = 0;
    int passGameNumber_ = 0;
    int newBg_ = 1;
    int gameSceneBgIdx_ = 1;
    int bpmNum_ = 0;
    int curCheckpointDifficulty_ = 0;
    int videoCallbackNum_ = -1;
    bool videoMcArmed_ = true;
    bool showVideoAds_ = false;
    int gameFailTimes_ = 1;
    int lastAdsShowTime_ = 0;
    bool isWorldBestRecordSynced_ = false;
    int gameOverTimes_ = 0;
    bool isAdsStarted_ = false;
    bool isVideoAdsStarted_ = false;
    float isOpenAppFirstTime_ = 0.0f;
    int homeTabIndex_ = 0;
    eng::SpriteFrame* particleTilePressFrame_ = nullptr;
    bool isMainSceneLoaded_ = false;
    float blockMoveSpeed_ = 0.0f;
    bool unLockHint_ = false;
    bool isEnterSongsGame_ = false;
    bool isEndOfNoviceBoot_ = false;
    bool showBadgeHint_ = false;
    int curSelectType_ = 0;
    float levelOffestY_ = 99999.0f;
    bool topMaskIsAtOrg_ = true;
    int getNewStarCount_ = 0;
    bool canPlayBgMusic_ = true;
    int canUnlockCount_ = 0;
    float blockUnitWidth_ = 0.0f;
    float blockUnitHeight_ = 0.0f;
    int currPlaySongIndex_ = 0;
    GetStartAtcData* startAtcData_ = nullptr;
};
