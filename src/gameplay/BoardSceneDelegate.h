#pragma once
// What the board asks of the play scene that hosts it. The play scene implements this; tests
// host the board in a scene that records every call.
namespace eng {
class Sprite;
}

class BoardSceneDelegate {
  public:
    virtual ~BoardSceneDelegate() = default;

    /// Guide overlay: a touch began (show = true) or a download came and went (show = false);
    /// the board's celebration, lost and game-start flags follow.
    virtual void onGuideShow_fuc(bool show, bool celebration, bool lost, bool gameStart) = 0;
    /// A touch ended or was cancelled during a run (fadeOut is false from the board).
    virtual void touchGuide_fuc(bool fadeOut) = 0;
    /// Shows or hides the guide overlay.
    virtual void updateGuideIdel(bool visible) = 0;
    /// Removes the guide overlay for good.
    virtual void distroyGuide() = 0;
    /// Fades out the score, stars, hearts and pause button.
    virtual void hideUiFuc() = 0;
    /// A tile was scored; score is the run's new score.
    virtual void updateScoreLabelNumber(int score) = 0;
    /// Progress in percent (0..100).
    virtual void setScoredProgressBarRercentage(float percent) = 0;
    /// Progress glow position in percent (0..100).
    virtual void setProgressOpacity(float percent) = 0;
    /// Star n (1..3) was reached.
    virtual void addStartx_fuc(int stars) = 0;
    /// A gold item was collected; the scene flies it to the coin counter and owns its removal.
    virtual void mGoldShowAc_fuc(eng::Sprite* coin, bool playSound) = 0;
    /// A life item was collected; slot is the board's lives after the collection.
    virtual void mLifeShowAc_fuc(eng::Sprite* heart, int slot) = 0;
    /// A tile was missed; lives is what is left (a free miss repeats the count, 0 loses the run).
    virtual void deleteGameLife(int lives) = 0;
    /// The board revived the run: all three hearts are full again.
    virtual void reliveGameLife(bool flag) = 0;
    /// Shows the hearts again (start of endless play).
    virtual void showLife_old() = 0;
    /// Shows the best score instead of the progress bar.
    virtual void showBestScore_fuc() = 0;
    /// The crosshair reacted (hit flash); flag is the reaction's flag.
    virtual void addBgTxAtc(bool flag) = 0;
};
