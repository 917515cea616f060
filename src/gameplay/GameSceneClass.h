#pragma once
// The scene one song is played in: background, decorations, top bar, the board, the HUD (score,
// progress bar with three star marks, best score, hearts, pause button) and the first-touch
// guide. The board reports every visible event of play here (BoardSceneDelegate and six
// callbacks). At the end of a run the scene offers the revive dialog when the rules allow, and
// otherwise records the result and opens the settlement, maybe followed by the rating prompt.
//
// Sources: GameSceneClass.cpp (building, lifecycle, end of a run), GameSceneClass_hud.cpp (the
// board's calls: score, stars, hearts, coins and effects), GameSceneClass_guide.cpp (guide).
#include <cstdint>

#include "gameplay/BoardSceneDelegate.h"
#include "gameplay/BoardTypes.h"
#include "kit/CSceneExClass.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Action;
class Label;
class Node;
class Ref;
class Sprite;
class SpriteFrame;
}  // namespace eng
class BlocksLayerClass;
class GameSetLayerClass;
class MySprite;
class TopBarLayerClass;
class tukUIProgressBarClass;

class GameSceneClass : public CSceneExClass, public BoardSceneDelegate, public tukCanvasLayout {
  public:
    /// Hearts are tagged kLifeTag + slot (0..2).
    static constexpr int kLifeTag = 300;

    /// A new autoreleased play scene of the current song (the song is loaded already); it
    /// builds itself when it enters the stage. Never null.
    static GameSceneClass* create(bool fromFirstSong);
    /// Installs GameSceneClass as the play scene that SongRecordManagerClass makes for a run.
    static void registerAsPlayScene_fuc();
    ~GameSceneClass() override;

    // ---- Slot-ordered operations ---------------------------------------------------------------
    /// Reads ahead what a run shows mid-play (the coin burst's particle file).
    virtual void preloadRecourses_fuc();
    virtual void releaseResources_fuc() {}
    virtual void initView_fuc();
    virtual EGAME_MODE_E getGameMode() const { return gameMode_; }
    virtual void setGameMode(EGAME_MODE_E m) { gameMode_ = m; }
    virtual bool getIsFromFirstSong() const { return fromFirstSong_; }
    virtual void setIsFromFirstSong(bool v) { fromFirstSong_ = v; }
    virtual bool getIsTaskSong() const { return taskSong_; }
    virtual void setIsTaskSong(bool v) { taskSong_ = v; }
    virtual int getCurStarNum() const { return curStarNum_; }
    virtual void setCurStarNum(int n) { curStarNum_ = n; }
    /// 0.2 s after building: the pause button and the board become visible.
    virtual void onDelayBlockEnable_fuc(float dt);

    // ---- What the board calls -----------------------------------------------------------------
    void onGuideShow_fuc(bool touching, bool a, bool b, bool c) override;
    void touchGuide_fuc(bool fadeOut) override;
    void updateGuideIdel(bool visible) override;
    void distroyGuide() override;
    void hideUiFuc() override;
    void updateScoreLabelNumber(int score) override;
    void setScoredProgressBarRercentage(float percent) override;
    void setProgressOpacity(float percent) override;
    void addStartx_fuc(int stars) override;
    void mGoldShowAc_fuc(eng::Sprite* coin, bool playSound) override;
    void mLifeShowAc_fuc(eng::Sprite* heart, int lives) override;
    void deleteGameLife(int lives) override;
    void reliveGameLife(bool flag) override;
    void showLife_old() override;
    void showBestScore_fuc() override;
    void addBgTxAtc(bool flag) override;

    // ---- Board callbacks ------------------------------------------------------------------------
    /// The run is lost; stars (an Integer, 0..3) decide with the revive rules whether the revive
    /// dialog opens (after 0.1 s) or the run ends at once.
    void onGameOver_fuc(eng::Ref* stars);
    /// Pause button shown (null or a true Bool) or hidden.
    void updateBackBtnIdel(eng::Ref* flag);
    /// Background change: the current one fades out, the next index fades in.
    void changeNewBg(eng::Ref* sender);
    /// The endless-play banner (not in the first game): in 1.5 s after the call, gone 2.5 s after.
    void addWujinModelTitle(eng::Ref* sender);
    /// The "miss" sprite.
    void addMissAtcFuc(eng::Ref* sender);

    // ---- Other operations -----------------------------------------------------------------------
    /// Ends the run (records, best score, settlement, rating prompt); once per scene.
    void gameOverCallBack_fuc();
    /// Starts the song again on this scene.
    void startCallback_fuc(eng::Ref* sender);
    /// Opens the rating dialog on parent unless the player has rated.
    void createEvaluationDialog(eng::Node* parent);
    /// Opens the revive dialog "GameReliveDialogClass" at z 101.
    void addGameReliveDialog_fuc();
    /// Rebuilds the guide when it was destroyed, else fades it in when no touch holds it.
    void upStopGameGuideIdel();

    BlocksLayerClass* getBoard() const { return board_; }
    /// Places the backdrop, the top bar, the pause button and the HUD by the canvas edges (the
    /// board lays itself out). Run when the scene is built and on each new canvas.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;
    int getReviveCount() const { return reviveCount_; }
    int getStarsAtStart() const { return starsAtStart_; }
    bool getIsGameOverHandled() const { return gameOverHandled_; }

    /// Back (Escape on a computer, where nothing else stands for leaving the app): during a
    /// run it is the pause button; in the pause layer it is "Continue"; otherwise nothing.
    void onkeyBack() override;

    void onEnter() override;
    void onExit() override;

  protected:
    explicit GameSceneClass(bool fromFirstSong);

  private:
    /// Where the progress bar and the score stand on canvas.
    static eng::Vec2 progressBarPlace(const eng::Size& canvas);
    static eng::Vec2 scorePlace(const eng::Size& canvas);
    std::vector<eng::SpriteFrame*> coinFrames_;  // scratch of mGoldShowAc_fuc, kept between coins
    // Building (GameSceneClass.cpp).
    void addBackground();
    void addScoredLable_fuc();
    void addLife_fuc(bool animated);
    void addBestScore_fuc();
    void onPauseButton(MySprite* sender);
    void addRatingPrompt(int crowns);
    void hideBestSocre();
    // HUD (GameSceneClass_hud.cpp).
    void addLifeForFirstLogin(bool animated);
    eng::Vec2 heartSlotPosition(int slot) const;
    void addFlashing_fuc();
    void setTouchPromptImg();
    void addLx_fuc(float dt);
    // Guide (GameSceneClass_guide.cpp).
    void addGuide(bool hidden);
    void fadeGuide(uint8_t opacity, float seconds, float delay);

    int starsAtStart_ = 0;
    BlocksLayerClass* board_ = nullptr;
    int reviveCount_ = 0;
    bool firstGame_ = false;
    EGAME_MODE_E gameMode_ = EGAME_MODE_PLAY;
    bool fromFirstSong_ = false;
    bool taskSong_ = false;
    int curStarNum_ = 0;
    int lastLifeSlot_ = 0;
    bool uiHidden_ = false;
    bool gameOverHandled_ = false;
    bool guideTouched_ = false;
    bool built_ = false;
    MySprite* pauseButton_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    // The score's pulse and the hit flash's fade, made once (retained) and run again on every hit.
    eng::Action* scorePulse_ = nullptr;
    eng::Action* flashFade_ = nullptr;
    tukUIProgressBarClass* progressBar_ = nullptr;
    eng::Label* bestScoreLabel_ = nullptr;
    eng::Node* guideBg_ = nullptr;
    TopBarLayerClass* topBar_ = nullptr;
    GameSetLayerClass* pauseLayer_ = nullptr;  // the last pause layer opened (a child)
};
