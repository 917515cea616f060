#pragma once
// Tunable numbers from the packaged "data/init.json": data-format switches, coin and diamond
// amounts, revive limits and lottery tables. Every value starts at false/0 and keeps it when the
// file or its key is missing or malformed. Read once, at first use.
#include <string>
#include <vector>

#include "core/Ref.h"

class GameInitManagerClass : public eng::Ref {
  public:
    /// The one instance, created (and "data/init.json" read) on first use; never freed.
    static GameInitManagerClass* getInstance();

    /// Resets every value to false/0 and reads a configuration file by resource-relative or full
    /// name. True when the file parsed as a JSON object; false (all defaults) otherwise.
    bool loadFromFile_fuc(const std::string& path);

    virtual bool getIsImageEncrypted() const;
    virtual void setIsImageEncrypted(bool v);
    virtual bool getIsSongListEncrypted() const;
    virtual void setIsSongListEncrypted(bool v);
    /// True when song files are stored as Base64 text.
    virtual bool getIsSongDataEncrypted() const;
    virtual void setIsSongDataEncrypted(bool v);
    virtual int getGoldForFirstPlay() const;
    virtual void setGoldForFirstPlay(int v);
    virtual int getDiamondForFirstPlay() const;
    virtual void setDiamondForFirstPlay(int v);
    virtual int getDiamondForAds() const;
    virtual void setDiamondForAds(int v);
    virtual int getGoldForAds() const;
    virtual void setGoldForAds(int v);
    virtual int getGoldForSignInInit() const;
    virtual void setGoldForSignInInit(int v);
    virtual int getGoldForSignInACC() const;
    virtual void setGoldForSignInACC(int v);
    virtual int getGoldForSignInMAX() const;
    virtual void setGoldForSignInMAX(int v);
    virtual int getDiamondForSignInInit() const;
    virtual void setDiamondForSignInInit(int v);
    virtual int getDiamondForSignInACC() const;
    virtual void setDiamondForSignInACC(int v);
    virtual int getDiamondForSignInMAX() const;
    virtual void setDiamondForSignInMAX(int v);
    /// Revive countdown, in seconds.
    virtual int getReviveDownTimeSec() const;
    virtual void setReviveDownTimeSec(int v);
    /// Revives offered per run; 0 means no revive.
    virtual int getReviveMAXTimes() const;
    virtual void setReviveMAXTimes(int v);
    virtual int getRevivieScoreLeast() const;
    virtual void setRevivieScoreLeast(int v);
    virtual int getRevivieTwiceScoreLeast() const;
    virtual void setRevivieTwiceScoreLeast(int v);
    virtual int getLotteryRewardCount() const;
    virtual void setLotteryRewardCount(int v);
    virtual int getGoldForWinBattle() const;
    virtual void setGoldForWinBattle(int v);
    virtual int getGoldForLoseBattle() const;
    virtual void setGoldForLoseBattle(int v);
    virtual int getDiamondForWinBattle() const;
    virtual void setDiamondForWinBattle(int v);
    virtual int getScoreForWinBattle() const;
    virtual void setScoreForWinBattle(int v);

    /// Revive costs, one per revive ("revive_max_times" entries as read, at most 1024; missing
    /// ones are 0; none for a count of 0 or less). The vector is owned by this object.
    const std::vector<int>& getReviveDiamondCosts_fuc() const;
    /// Lottery reward kinds and amounts ("lottery_reward_count" entries each as read, with the
    /// same bound).
    const std::vector<int>& getLotteryRewardTypes_fuc() const;
    const std::vector<int>& getLotteryRewardValues_fuc() const;

  protected:
    GameInitManagerClass();

  private:
    void resetToDefaults();

    bool isImageEncrypted_ = false;
    bool isSongListEncrypted_ = false;
    bool isSongDataEncrypted_ = false;
    int goldForFirstPlay_ = 0;
    int diamondForFirstPlay_ = 0;
    int diamondForAds_ = 0;
    int goldForAds_ = 0;
    int goldForSignInInit_ = 0;
    int goldForSignInACC_ = 0;
    int goldForSignInMAX_ = 0;
    int diamondForSignInInit_ = 0;
    int diamondForSignInACC_ = 0;
    int diamondForSignInMAX_ = 0;
    int reviveDownTimeSec_ = 0;
    int reviveMAXTimes_ = 0;
    int revivieScoreLeast_ = 0;
    int revivieTwiceScoreLeast_ = 0;
    std::vector<int> reviveDiamondCost_;
    int lotteryRewardCount_ = 0;
    std::vector<int> lotteryRewardType_;
    std::vector<int> lotteryRewardVal_;
    int goldForWinBattle_ = 0;
    int goldForLoseBattle_ = 0;
    int diamondForWinBattle_ = 0;
    int scoreForWinBattle_ = 0;
};
