#pragma once
// The playing board: a window-sized layer holding the crosshair, a buffer of tile rows above it
// and the bonus items. It turns the song's tile stream into rows (spacing and effects from the
// difficulty table), scrolls them every frame in step with the music, shoots the tiles the
// crosshair lines up with, counts misses and lives, scores, lights stars, switches to endless
// play at the end of a song (with the coin-shower reward) and reports every visible event to
// the play scene (BoardSceneDelegate) and through six callbacks.
//
// Sources: BlocksLayerClass.cpp (set-up, generation), BlocksLayerClass_update.cpp (frame update,
// start/stop, revive), BlocksLayerClass_input.cpp (touches, crosshair, scoring),
// BlocksLayerClass_modes.cpp (song completion, reward, bonus items).
#include <functional>
#include <string>
#include <vector>

#include "core/Layer.h"
#include "core/Types.h"
#include "gameplay/BoardTypes.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class Event;
class Ref;
class ScaleTo;
class Sequence;
class Sprite;
class Touch;
}  // namespace eng
class BlockNodeClass;
class BlockRowClass;
class BoardSceneDelegate;
class SongNoteModel;

class BlocksLayerClass : public eng::Layer, public tukCanvasLayout {
  public:
    /// Callbacks of the board; each receives one engine object (see the setters).
    using Callback = std::function<void(eng::Ref*)>;

    /// Difficulty values copied from a difficulty-table row (defaults before one is applied).
    struct Difficulty {
        float leftScope = 0.5f;
        float rightScope = 2.5f;
        float intervalMin = 0.5f;
        float intervalMax = 1.0f;
        float interval = 0.5f;
        float moveMin = 0.0f;
        float moveMax = 0.0f;
        float speedTime = 0.2f;
        int moveNum = 10;
        float blockScaleMin = 0.5f;
        float blockScaleMax = 1.0f;
        int scaleNum = 1;
        float intervalKorKL = 1.0f;
        float intervalDistance = 0.4f;
        int speedUpNum = 0;
        float speedUpMin = 0.0f;
        float speedUpMax = 0.0f;
    };

    /// An autoreleased board of width x height points with `lanes` columns and `rows` visible
    /// rows (the play scene passes the window size, 4 and 4); `flag` has no effect. Stores the
    /// cell size in the game data store and fills the first rows from the current song.
    static BlocksLayerClass* create(float width, float height, int lanes, int rows, int flag);
    ~BlocksLayerClass() override;

    // ---- Set-up and generation --------------------------------------------------------------
    /// Copies row `level` of the difficulty table; no such row keeps the values.
    void setDifficultyModel_fuc(int level);
    /// Puts the first note on the crosshair line and sets the scroll speed.
    void addFirstBlock_fuc();
    /// Makes rows until visible rows + 6 are buffered or the song has no further note.
    void addBlock_fuc();
    /// Makes one row (or takes one rest); false when the song has no further note.
    bool addNextBlock_fuc();
    /// Stores board height x song BPM / 120 as the scroll speed (points per second).
    void updateMoveSpeed_fuc();
    /// The first row from the bottom of type 0 (or 3 when withStart) that is not played; null
    /// when none. Not retained for the caller.
    BlockRowClass* getNextBlockForPlay_fuc(bool withStart) const;
    /// Empties the board (rows and items) and clears the run's counters and flags, so the next
    /// start is a fresh one (restart on the same scene). Builds no rows: reset the song
    /// manager's stream, then call addFirstBlock_fuc and addBlock_fuc.
    void reset_fuc();
    /// The play scene receiving the board's direct calls (not owned; null: nobody is told).
    void setCurrScene(BoardSceneDelegate* scene) { scene_ = scene; }

    // ---- Frame update, start, stop, revive ---------------------------------------------------
    /// Starts or resumes the run; false when it is already started.
    bool startGame_fuc(float dt);
    /// Stops (pauses) the run; nothing before the first start. sender is ignored.
    void stopGame_fuc(eng::Ref* sender);
    /// One frame of play, dt in seconds; nothing while the run is lost.
    void updateOne_fuc(float dt);
    /// Starts the song's music from its beginning.
    void showSong_fuc();
    /// Revive, board side, called in the order rectifyBlocks_fuc, updateLowerBpmNew,
    /// reliveGame_fuc(true): difficulty step back, tempo after a completed song, lives back.
    void rectifyBlocks_fuc();
    void updateLowerBpmNew();
    void reliveGame_fuc(bool flag);
    /// Reports the lost run (game-over callback with the stars).
    void onGameOver_fuc(float dt);
    /// Clears the board at the end of a run (crosshair hidden, rows removed).
    void overHide(bool animated);
    /// Shows a tile's hit effect (particle at position); nothing when a name is empty,
    /// tilesCount is 0, the position is (0, 0) or the files are missing.
    void addBlockTx_fuc(const std::string& plist, const std::string& picture, const eng::Vec2& position,
                        float scale, float tilesCount);
    /// Vibrates once with the game's gun-shake strength.
    void updateShake_fuc();

    // ---- Input, crosshair, scoring -----------------------------------------------------------
    /// Touch handlers of the crosshair listener.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    /// The download of the song's audio finished: the music is set up and paused.
    void onSongDownloaded_fuc();
    /// Makes the download screen for a song whose audio must be fetched first (name "%d.mp3",
    /// id, and the finish callback to run when the file is there); the board names it
    /// "download" and puts it on the running scene at z 10000. Null from the factory: the touch
    /// is only refused.
    using DownloadScreenFactory =
        std::function<eng::Node*(const std::string& name, int id, std::function<void()> finished)>;
    void setDownloadScreenFactory_fuc(DownloadScreenFactory factory) {
        downloadFactory_ = std::move(factory);
    }
    /// The crosshair's idle sway (on the root) and wander (on the sight node).
    void addCrosshairAtc(bool start);
    void setTurn_sum(eng::Node* node);
    /// The crosshair's reaction to a row reaching the line; tells the scene addBgTxAtc(flag).
    void aimAtAnimation_fuc(bool flag);
    /// Overlap of the middle half of tileSprite with the upper middle of crosshair (world space).
    bool isCollsion_fuc(eng::Node* tileSprite, eng::Node* crosshair, float a, float b) const;
    /// Scores a tile whose shot completed.
    void onBlockTouchEnded_fuc(BlockNodeClass* tile);

    // ---- Modes, reward, bonus items ----------------------------------------------------------
    /// Stores the mode; 2 runs the song-complete switch.
    void setGameMode_fuc(EGAME_MODE_E mode);
    EGAME_MODE_E getGameMode_fuc() const { return mode_; }
    /// Places a gold / life item at position (board space).
    void addGBlocks_fuc(const eng::Vec2& position);
    void addLBlocks_fuc(const eng::Vec2& position);
    /// Moves the items down by step points and collects those the crosshair meets.
    void upGBlocks_fuc(float step);
    void upLBlocks_fuc(float step);
    /// Starts the end-of-song reward.
    void addJiangLi_fuc();
    /// Coin-shower timers.
    void delayTimeGoldNew_fuc(float dt);
    void addGoldNew_fuc(float dt);
    void updateTiaoNew_fuc(float dt);
    void updateGoldNew_fuc(float dt);
    void addAnimationPass_fuc();
    /// Fades the song-complete animation out over 0.3 s and removes it: "CLEAR!" after
    /// clearDelay seconds, "PERFECT" after passDelay. Nothing when neither is on the board.
    void fadeOutSongComplete_fuc(float clearDelay, float passDelay);
    /// True in the first game or within one second after a miss.
    bool onInvincibleMode_fuc() const;
    void upInvincibleMode_fuc(float dt);

    // ---- Callbacks -----------------------------------------------------------------------------
    void setGameStartCallback_fuc(Callback cb) { gameStartCb_ = std::move(cb); }
    void setGameOverCallback_fuc(Callback cb) { gameOverCb_ = std::move(cb); }
    void setm1Callback_fuc(Callback cb) { m1Cb_ = std::move(cb); }
    void setNewBgCallback(Callback cb) { newBgCb_ = std::move(cb); }
    void setAddWujinCallback(Callback cb) { addWujinCb_ = std::move(cb); }
    void setAddMissCallback(Callback cb) { addMissCb_ = std::move(cb); }

    // ---- Accessors -----------------------------------------------------------------------------
    int getCurPlayTimes() const { return curPlayTimes_; }
    int getCurScore() const { return curScore_; }
    int getCurPlayedBlockCount() const { return curPlayedBlockCount_; }
    float getCurPercent() const { return curPercent_; }
    int getLifeVal_fuc() const { return lives_; }
    bool getIsStarted() const { return isStarted_; }
    bool getisGameOver() const { return isGameOver_; }
    bool getIsPass() const { return isPass_; }
    void setIsPass(bool v) { isPass_ = v; }
    bool getIsHide() const { return isHide_; }
    void setIsHide(bool v) { isHide_ = v; }
    int getAddGunScope() const { return addGunScope_; }
    void setAddGunScope(int points) { addGunScope_ = points; }
    bool getisGoldBlocksOver() const { return goldBlocksOver_; }
    void setisGoldBlocksOver(bool v) { goldBlocksOver_ = v; }
    /// Stars of the run (0..3; 3 means the song is complete).
    int getStars() const { return stars_; }
    /// Seconds of play since the song was (re)started. While the music plays it follows the
    /// music clock: each frame eases out a small difference and jumps over a large one.
    float getPlayTime() const { return playTime_; }
    /// Sum of the scroll steps since the song was (re)started, in points.
    float getScrolledDistance() const { return scrolled_; }
    /// The rows, bottom first (not retained for the caller).
    const std::vector<BlockRowClass*>& getRows() const { return rows_; }
    const std::vector<eng::Sprite*>& getGoldBlocks() const { return goldItems_; }
    const std::vector<eng::Sprite*>& getLifeBlocks() const { return lifeItems_; }
    const std::vector<eng::Sprite*>& getRewardCoins() const { return rewardCoins_; }
    /// Horizontal offset of the next reward coin from the window centre (-180..180 points).
    int getRewardOffset() const { return rewardX_; }
    int getRewardCoinsLeft() const { return rewardLeft_; }
    bool getIsEndless() const { return endless_; }
    bool getIsCelebration() const { return celebration_; }
    bool getIsRewardPending() const { return rewardPending_; }
    /// The crosshair root (the finger moves it; the hit test uses it) and the sight; null when
    /// not built.
    eng::Sprite* getCrosshair() const { return crosshair_; }
    eng::Sprite* getCrosshairNode() const { return crosshairNode_; }
    /// y of the crosshair line and the cell size, in points.
    float getCrosshairLine() const { return line_; }
    float getUnitWidth() const { return unitWidth_; }
    float getUnitHeight() const { return unitHeight_; }
    float getBuildHeight() const { return buildHeight_; }
    float getLastColumn() const { return lastCol_; }
    void setLastColumn(float col) { lastCol_ = col; }
    float getGapLength() const { return gapLength_; }
    const Difficulty& getDifficulty() const { return diff_; }
    /// Overrides the difficulty values (tests, tools).
    void setDifficulty(const Difficulty& d) { diff_ = d; }
    /// Picks the next tile's column from the last column (see the generator); tests drive it.
    float chooseColumn_fuc(bool lastWasHalf);

    /// The scheduled frame: updateOne_fuc with the music's step in place of dt.
    void update(float dt) override;
    /// Lays the board out on canvas as if it had been dealt on it, mid-run too: its size and
    /// cells, the crosshair line at 30 % of the new height (the crosshair over the same place
    /// across), the rows, items and effects moved with the board (a row ky times as far from
    /// the line), the tiles' pictures at their own size, and the scroll speed from the new
    /// height, so that every row reaches the line when the music says. Score, lives and
    /// progress are untouched.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

  protected:
    BlocksLayerClass() = default;
    bool initBoard(float width, float height, int lanes, int rows);
    void initView_fuc();

  private:
    friend struct BoardAccess;
    /// The board's size (points, its own coordinates).
    eng::Size boardSize() const { return eng::Size(width_, height_); }
    /// x kept within the board for the crosshair root, so that its wandering sight stays whole.
    float clampedCrosshairX(float x) const;
    /// Name of the red flash a miss lays over the board.
    static constexpr const char* kMissFlash = "missFlash";
    struct Placement;
    void applyEffect(BlockNodeClass* tile, int kind, float amplitude);
    void removeRowAt(size_t index);
    void removeAllRows();
    void removeAllGoldItems();
    void writeOffTile(BlockRowClass* row, BlockNodeClass* tile);
    void showMissMarks();
    void showTileEffect(BlockNodeClass* tile);
    void collectItem(eng::Sprite* item, bool life, float startScale);
    void completeSongSteps();
    void startUpdate();
    void stopUpdate();
    bool songIsReady() const;
    void removeChildNamed(const std::string& name);
    void preloadPlayArt();
    // Registers an armature file unless the armature it defines is known already (no re-read).
    void registerArmatureFile(const std::string& file, const std::string& armature);
    // Seconds the song moves on in a frame of dt: dt corrected towards the music clock.
    float followMusicClock(float dt);

    BoardSceneDelegate* scene_ = nullptr;
    float width_ = 0, height_ = 0, line_ = 0;
    int lanes_ = 4, visibleRows_ = 4;
    float unitWidth_ = 0, unitHeight_ = 0;
    float lastCol_ = 0.5f;
    bool lastWasHalf_ = false;
    float gapLength_ = 0;
    int gapFlag_ = 0;
    int rowsMade_ = 0;
    float buildHeight_ = 0;
    float bpm_ = 100, speedRatio_ = 1;
    int songTiles_ = 100;
    bool endless_ = false;
    int lifeItemsPlaced_ = 0;
    bool lifeItemGiven_ = false;
    int coinTiles_ = 0;
    int moveCounter_ = 0, scaleCounter_ = 0, speedUpCounter_ = 0;
    Difficulty diff_;
    int curPlayTimes_ = 0;
    int curScore_ = 0;
    int curPlayedBlockCount_ = 0;
    float curPercent_ = 0;
    int stepCounter_ = 0;
    EGAME_MODE_E mode_ = EGAME_MODE_PLAY;
    int lives_ = 3;
    std::vector<BlockRowClass*> rows_;  // retained, bottom first
    std::vector<SongNoteModel*> secondNotes_;  // the tile stream's scratch list, kept with its capacity

    eng::Sprite* crosshair_ = nullptr;      // child of the board
    eng::Sprite* crosshairNode_ = nullptr;  // child of the root
    // The sight's two rings and the pulse each runs when a row meets the line: made once with
    // the sight (ring and pulse retained) and run again, with a new random peak, every time.
    struct AimPulse {
        eng::Node* ring = nullptr;
        eng::Sequence* pulse = nullptr;
        eng::ScaleTo* peak = nullptr;
        float peakMin = 0, peakMax = 0;  // the peak is 1 + a random share in [peakMin, peakMax]
    };
    AimPulse aimPulses_[2];
    void releaseAimPulses();
    eng::Vec2 home_{0, 0};
    int addGunScope_ = 0;
    bool dragging_ = false;
    bool songReady_ = false;

    bool isStarted_ = false, isGameOver_ = false, isPass_ = false, isPaused_ = false, isHide_ = false;
    float scrolled_ = 0, playTime_ = 0;
    bool resyncClock_ = false;  // the next frame takes the music clock as it is
    bool invulnerable_ = false;
    int stars_ = 0;
    bool celebration_ = false;
    bool firstGame_ = false;
    bool runEnded_ = false;     // the lost run was reported; touches wait for a revive
    bool startPending_ = true;  // the run has never started on this board

    std::vector<eng::Sprite*> goldItems_, lifeItems_, rewardCoins_;  // retained
    int rewardX_ = 0;
    int rewardLeft_ = 0;
    int rewardDropped_ = 0;
    bool goldBlocksOver_ = false;
    bool rewardPending_ = true;
    bool showerRunning_ = false;
    bool rewardHoldsUpdate_ = false;  // the reward runs: the frame update waits for its end

    DownloadScreenFactory downloadFactory_;
    Callback gameStartCb_, gameOverCb_, m1Cb_, newBgCb_, addWujinCb_, addMissCb_;
};
