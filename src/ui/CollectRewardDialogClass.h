#pragma once
// The payout animation: coin pictures burst from a start point and fly into the top bar, then
// the coins are paid. Placeholder shape: the full dialog replaces it.
#include <functional>

#include "core/Types.h"
#include "ui/NinePNGBaseDialog.h"

class CollectRewardDialogClass : public NinePNGBaseDialog {
  public:
    using Callback = std::function<void(CollectRewardDialogClass*)>;
    /// A new autoreleased payout of `count` coins of reward type `type` (2 = coins).
    static CollectRewardDialogClass* create(int type, int count);

    virtual int getRewardType() const { return type_; }
    virtual void setRewardType(int t) { type_ = t; }
    virtual int getRewardCount() const { return count_; }
    virtual void setRewardCount(int c) { count_ = c; }
    virtual bool getHasBgMarsk() const { return hasMask_; }
    virtual void setHasBgMarsk(bool m) { hasMask_ = m; }
    virtual bool getNeedSaveRewardResult() const { return save_; }
    virtual void setNeedSaveRewardResult(bool s) { save_ = s; }
    virtual eng::Vec2 getInitPos() const { return initPos_; }
    virtual void setInitPos(const eng::Vec2& p) { initPos_ = p; }
    virtual eng::Vec2 getEndPos() const { return endPos_; }
    virtual void setEndPos(const eng::Vec2& p) { endPos_ = p; }
    virtual bool getNeedShowTopBar() const { return showTopBar_; }
    virtual void setNeedShowTopBar(bool s) { showTopBar_ = s; }
    virtual float getDelayTimes() const { return delay_; }
    virtual void setDelayTimes(float d) { delay_ = d; }
    void setFinishCallback_fuc(Callback fn) { finish_ = std::move(fn); }

  protected:
    CollectRewardDialogClass() = default;

  private:
    bool hasMask_ = true;
    bool save_ = true;
    eng::Vec2 initPos_;
    eng::Vec2 endPos_;
    bool showTopBar_ = false;
    float delay_ = 0.0f;
    Callback finish_;
    int type_ = 0;
    int count_ = 0;
};
