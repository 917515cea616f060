#pragma once
// The settlement over a finished run: the song, the crowns won, the score and the coin reward,
// with the ways to collect it (the plain reward, a rewarded video paying a fixed larger amount
// instead, or just home). Every choice but a failed video ends in the home scene replacing the
// play scene: 2.7 s after a paid plain or "adReceiveSp" reward, 2.2 s after a rewarded
// "goldReceiveSpAd" video, 0.7 s after the home button. It claims every touch below it.
#include <string>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Scale9Sprite;
}
class MySprite;

class GameOverClass : public eng::Layer, public tukCanvasLayout {
  public:
    /// Coins of a rewarded settlement video (for a score of 10 or more).
    static constexpr int kVideoReward = 200;
    /// Coins of the plain reward per crown.
    static constexpr int kCoinsPerCrown = 30;

    /// Makes the settlement's effects ahead (its confetti, its payout's coins), so that they cost its frames
    /// nothing new; the play scene calls it as it loads.
    static void preloadEffects_fuc();
    /// A new autoreleased settlement of a run with its view built; crowns 0..3. Never null.
    static GameOverClass* create(int score, int best, const std::string& title, const std::string& author,
                                 int crowns);

    int getScoredNum() const { return score_; }
    void setScoredNum(int s) { score_ = s; }
    int getBestScore() const { return best_; }
    void setBestScore(int b) { best_ = b; }
    const std::string& getSongTitle() const { return title_; }
    void setSongTitle(const std::string& t) { title_ = t; }
    const std::string& getSongAuthor() const { return author_; }
    void setSongAuthor(const std::string& a) { author_ = a; }
    int getCrownCount() const { return crowns_; }
    void setCrownCount(int c) { crowns_ = c; }
    /// crowns x 30 with a current song record and a crown or more, else 0.
    int getPlainReward() const { return plainReward_; }
    /// 200 for a score of 10 or more, else 0.
    int getVideoReward() const { return videoReward_; }

    /// The one callback of the four buttons; tells them apart by the sender's name.
    void onHomeCallback_fuc(eng::Node* sender);
    /// Pays amount coins into the store at once and shows them flying from fromPosition (world
    /// points) in the payout animation, on the running scene at z 1000. The settlement pays once:
    /// a second payment of any kind is ignored.
    void addGold_fuc(int amount, const eng::Vec2& fromPosition);
    /// Leaving, in steps: home is called 1 s after delayScoreReduce_fuc; delayHomeCallback_fuc
    /// slides the settlement away and calls delayHomeCallbackNew_fuc 0.7 s later, which makes a
    /// new home scene the running scene. Home is made once, whatever path calls these.
    void delayScoreReduce_fuc(float dt);
    void delayHomeCallback_fuc(float dt);
    void delayHomeCallbackNew_fuc(float dt);
    /// Video polls (every 0.5 s) of "adReceiveSp" and "goldReceiveSpAd", and their outcomes.
    void updateVideoGameCallBack_fuc(float dt);
    void updateVideoGameCallBackForCallback_fuc(float dt);
    void updateVideoOk_fuc();
    void onSorF_fuc(bool success);

    /// Leaving the stage unpaid (the window closed on the settlement) pays the plain reward, as
    /// its home button would.
    void onExit() override;
    /// The layer and its mask the size of the canvas; the content and the buttons keep their
    /// places around its centre (a move under way, such as leaving, carried along).
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    GameOverClass() = default;
    void initView_fuc();

  private:
    // Puts amount coins in the store, once per settlement: false (and nothing done) when it has
    // paid already.
    bool payReward(int amount);
    // A button on the mask at `at` from the content's centre, drawn above the content.
    MySprite* addButton(const std::string& name, const std::string& picture, const eng::Vec2& at, int z);

    int score_ = 0;
    int best_ = 0;
    std::string title_;
    std::string author_;
    int crowns_ = 0;
    int plainReward_ = 0;
    int videoReward_ = 0;
    int scoreShown_ = 0;
    bool leaving_ = false;
    bool homeMade_ = false;
    bool paid_ = false;  // the reward (of whichever kind) is in the store
    eng::Scale9Sprite* mask_ = nullptr;
    eng::Size canvas_;  // the canvas the content and the buttons stand on
    eng::Node* content_ = nullptr;
    MySprite* homeButton_ = nullptr;
    MySprite* goldAdButton_ = nullptr;
    MySprite* adButton_ = nullptr;
    MySprite* goldButton_ = nullptr;
};
