#pragma once
// The payout animation: 6 to 8 coin pictures burst from a start point, scatter, and fly into the
// coin counter of the top bar; when the last one lands the coins are added to the gold (reward
// type 2 with save on), "gold_up" is posted with the count, the finish callback runs and the
// dialog removes itself. It blocks every touch below it while it flies and cannot be closed.
#include <functional>
#include <vector>

#include "core/Types.h"
#include "kit/NinePNGBaseDialog.h"

class TopBarLayerClass;

/// Reward kinds of the payout; every caller in the game uses kLotteryRewardCoins.
enum LOTTERY_REWARD_TYPE_E : int {
    kLotteryRewardCoins = 2,  ///< flies to the top bar's gold icon and pays the coins
    kLotteryRewardEndPos = 3,  ///< flies to the end position
    kLotteryRewardPs = 4,      ///< flies to the top bar's other counter
};

class CollectRewardDialogClass : public NinePNGBaseDialog {
  public:
    using Callback = std::function<void(CollectRewardDialogClass*)>;
    /// The nine burst offsets (points from the start position); each payout uses each at most once.
    static const std::vector<eng::Vec2>& burstOffsets();

    /// Readies what a payout's coins are made of (see the .cpp), so that its frames take no new
    /// memory; for a screen that may pay out, as it opens.
    static void preloadEffects_fuc();
    /// A new autoreleased payout of `count` coins of reward type `type` (2 = coins); it flies
    /// when it enters the stage. Never null.
    static CollectRewardDialogClass* create(int type, int count);

    virtual int getRewardType() const { return type_; }
    virtual void setRewardType(int t) { type_ = t; }
    /// Number of coins paid (not the number of pictures).
    virtual int getRewardCount() const { return count_; }
    virtual void setRewardCount(int c) { count_ = c; }
    /// Kept for callers; nothing reads it.
    virtual bool getHasBgMarsk() const { return hasMask_; }
    virtual void setHasBgMarsk(bool m) { hasMask_ = m; }
    /// When false the gold is left alone ("gold_up" is still posted).
    virtual bool getNeedSaveRewardResult() const { return save_; }
    virtual void setNeedSaveRewardResult(bool s) { save_ = s; }
    /// Where the coins burst from, world points (default: window centre - (0, 250)).
    virtual eng::Vec2 getInitPos() const { return initPos_; }
    virtual void setInitPos(const eng::Vec2& p) { initPos_ = p; }
    /// Target of reward type 3, world points (default: window centre - (0, 560)).
    virtual eng::Vec2 getEndPos() const { return endPos_; }
    virtual void setEndPos(const eng::Vec2& p) { endPos_ = p; }
    /// Slides a top bar in for the flight and out after it.
    virtual bool getNeedShowTopBar() const { return showTopBar_; }
    virtual void setNeedShowTopBar(bool s) { showTopBar_ = s; }
    /// Seconds before the first coin moves.
    virtual float getDelayTimes() const { return delay_; }
    virtual void setDelayTimes(float d) { delay_ = d; }
    void initView_fuc() override;

    /// Runs once with the dialog after the gold is paid, just before the dialog goes.
    void setFinishCallback_fuc(Callback fn) { finish_ = std::move(fn); }
    /// Runs with the dialog as each coin but the last arrives.
    void setProcessCallback_fuc(Callback fn) { process_ = std::move(fn); }
    /// The coin pictures of the flight and the burst offset each one took (same order).
    const std::vector<eng::Vec2>& getUsedOffsets() const { return used_; }
    int getCoinPictureCount() const { return static_cast<int>(used_.size()); }

  protected:
    CollectRewardDialogClass();

  private:
    void onCoinArrived(bool last);
    void finishPayout();

    bool hasMask_ = true;
    bool save_ = true;
    eng::Vec2 initPos_;
    eng::Vec2 endPos_;
    bool showTopBar_ = false;
    float delay_ = 0.0f;
    Callback finish_;
    Callback process_;
    int type_ = 0;
    TopBarLayerClass* topBar_ = nullptr;
    int count_ = 0;
    std::vector<eng::Vec2> used_;
    bool finished_ = false;
};
