#pragma once
// The revive offer over a lost run: a five-second countdown and one choice, a rewarded video
// (placement "revive") that continues the run. It revives nothing itself: a rewarded video runs
// the confirm callback once; declining or the end of the countdown runs the dismiss callback
// once. A failed video brings the countdown back with the time that was left.
#include "kit/NinePNGBaseDialog.h"

namespace eng {
class Label;
class ProgressTimer;
class Scale9Sprite;
}  // namespace eng
class MySprite;

class GameReliveDialogClass : public NinePNGBaseDialog {
  public:
    /// Seconds of the countdown.
    static constexpr int kCountdownSeconds = 5;

    /// A new autoreleased dialog with its relive type and double-check flag (the play scene passes
    /// 2 and false); it builds and starts counting when it enters the stage. Never null.
    static GameReliveDialogClass* create(int type, bool doubleCheck);

    /// Runs the dismiss callback with the dialog the first time; later calls do nothing.
    void onCancelClick(eng::Node* sender) override;
    virtual int getABConfigType() const { return abType_; }
    virtual void setABConfigType(int t) { abType_ = t; }
    virtual int getReliveType() const { return reliveType_; }
    virtual void setReliveType(int t) { reliveType_ = t; }
    /// 2 once a video revive succeeded, else 0.
    virtual int getReliveUsedType() const { return usedType_; }
    virtual void setReliveUsedType(int t) { usedType_ = t; }
    virtual bool getIsDoubleCheck() const { return doubleCheck_; }
    virtual void setIsDoubleCheck(bool d) { doubleCheck_ = d; }
    virtual int getRecordScore() const { return recordScore_; }
    virtual void setRecordScore(int s) { recordScore_ = s; }
    virtual int getCurScore() const { return curScore_; }
    virtual void setCurScore(int s) { curScore_ = s; }
    /// True until the player declines or the countdown ends.
    virtual bool getIsCanceledManually() const { return mayCancel_; }
    virtual void setIsCanceledManually(bool c) { mayCancel_ = c; }
    /// Kept for callers; no choice of this dialog uses them.
    virtual int getReliveDiamondCost() const { return diamondCost_; }
    virtual void setReliveDiamondCost(int c) { diamondCost_ = c; }
    virtual int getReliveTimes() const { return reliveTimes_; }
    virtual void setReliveTimes(int t) { reliveTimes_ = t; }
    /// One frame of the countdown (dt seconds); at 0 the dismiss path runs.
    virtual void onCountingDown(float dt);
    void initView_fuc() override;
    /// The mask over the canvas; the disc, the video button and "no thanks" at their heights on
    /// it, a move under way carried along.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

    /// Video button: puts the video overlay up (nothing when it is already up), stops the
    /// countdown and asks for the "revive" video, polling its outcome every 0.5 s.
    void onVideoBtnCallback_fuc(MySprite* sender);
    /// One poll: 3 runs the confirm path, 4 restarts the countdown, else keeps polling.
    void updateVideoCallback_fuc(float dt);
    /// "no thanks": stops the countdown, runs the dismiss path once and removes the dialog.
    void noBtnCallback_n(MySprite* sender);
    /// Slides the disc and the video button away and removes the dialog 0.15 s later (once).
    void onRemove();

    /// Seconds left and the text of the number label.
    float getRemainingSeconds() const { return remaining_; }
    eng::Label* getNumberLabel() const { return numberLabel_; }
    eng::ProgressTimer* getRing() const { return ring_; }
    bool isDismissed() const { return dismissed_; }

    void onEnter() override;
    void onExit() override;

  protected:
    GameReliveDialogClass() = default;

  private:
    void startCountdown();
    void stopCountdown();

    float remaining_ = static_cast<float>(kCountdownSeconds);
    int total_ = kCountdownSeconds;
    int reliveType_ = 0;
    int usedType_ = 0;
    bool doubleCheck_ = false;
    int recordScore_ = 0;
    int curScore_ = 0;
    bool mayCancel_ = true;
    int diamondCost_ = 0;
    int reliveTimes_ = 0;
    int abType_ = 0;
    bool dismissed_ = false;
    bool leaving_ = false;
    bool confirmed_ = false;
    eng::Scale9Sprite* mask_ = nullptr;
    eng::Size canvas_;  // the canvas the content stands on
    eng::ProgressTimer* ring_ = nullptr;
    eng::Label* numberLabel_ = nullptr;
};
