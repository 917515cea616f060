#pragma once
// One note target on the board: a sprite the row holds and the board scrolls. Tiles take no
// touches; the board shoots a tile when the crosshair lines up with it, and the tile then
// reports through its touch-end callback once (that is where the score is counted).
//
// A short tile is one picture (the head, tag 100). A long tile is an invisible head carrying an
// overlay and a particle, a column of body segments (tags 101..) and an end cap above it.
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "gameplay/BoardTypes.h"
#include "render/Sprite.h"

class SongNoteModel;

class BlockNodeClass : public eng::Sprite {
  public:
    /// Tag of the head picture; body pieces follow at 101, 102, ...
    static constexpr int kHeadTag = 100;

    /// An autoreleased tile of `type` whose length is the note's tile length (cells). The note
    /// and `secondNotes` are not kept. Null when note is null.
    static BlockNodeClass* create(SongNoteModel* note, const std::vector<SongNoteModel*>& secondNotes,
                                  BLOCK_TYPE_E type);

    // Properties in slot order.
    virtual int getRowIndex() const { return rowIndex_; }
    virtual void setRowIndex(int v) { rowIndex_ = v; }
    virtual int getColIndex() const { return colIndex_; }
    virtual void setColIndex(int v) { colIndex_ = v; }
    /// Horizontal position in unit widths (left edge = colFloat x unit width).
    virtual float getColFloat() const { return colFloat_; }
    virtual void setColFloat(float v) { colFloat_ = v; }
    /// Pieces of a long tile's column (at least 2); 0 for a short tile.
    virtual int getNormalTileNum() const { return normalTileNum_; }
    virtual void setNormalTileNum(int v) { normalTileNum_ = v; }
    virtual bool getIsPlayed() const { return isPlayed_; }
    virtual void setIsPlayed(bool v) { isPlayed_ = v; }
    virtual bool getIsLastBlock() const { return isLastBlock_; }
    virtual void setIsLastBlock(bool v) { isLastBlock_ = v; }
    /// Points the tile is worth: 1 short, ceil(tilesCount) + 1 long (set when the picture is built).
    virtual int getScore() const { return score_; }
    virtual void setScore(int v) { score_ = v; }
    virtual BLOCK_TYPE_E getBlockType() const { return blockType_; }
    virtual void setBlockType(BLOCK_TYPE_E v) { blockType_ = v; }
    virtual bool getIsHalfBlock() const { return isHalfBlock_; }
    virtual void setIsHalfBlock(bool v) { isHalfBlock_ = v; }
    /// Length of the note in cells: at most 1 is short, at most 0.5 a half tile.
    virtual float getTilesCount() const { return tilesCount_; }
    virtual void setTilesCount(float v) { tilesCount_ = v; }
    /// Wall-clock milliseconds of the local time of day at the shot.
    virtual long getTouchStartTime() const { return touchStartTime_; }
    virtual void setTouchStartTime(long v) { touchStartTime_ = v; }
    /// Scroll-speed multiplier of the row (stretches the column, shortens its timings).
    virtual float getBlocksFromMultiple() const { return blocksFromMultiple_; }
    virtual void setBlocksFromMultiple(float v) { blocksFromMultiple_ = v; }

    /// Hooks for tile variants; nothing in the base tile.
    virtual void onSpecialInitView() {}
    virtual void onSpecialTouchBeginImp_fuc() {}
    virtual void onSpecialTouchEnd() {}

    /// Installs the callback the completed shot calls once with the tile (then cleared).
    void setTouchEndCallback_fuc(std::function<void(BlockNodeClass*)> callback);
    /// The shot: single = true when the crosshair hit the tile, false when it is written off.
    /// A second shot does nothing.
    void showTouchBegin_fuc(bool single);
    /// Does nothing (tiles follow no finger).
    void showTouchMoved_fuc() {}
    /// Shows the end of a shot (onSpecialTouchEnd).
    void showTouchCancelled_fuc();
    /// Gives the head the frame of `name` at scale 0.8 (coin tiles); nothing without a head.
    void updateBlockSprite(const std::string& name);
    /// Adds no listener (tiles take no touches); kept for the row's forwarding.
    void addBlockListener_fuc() {}
    /// Nothing in the base tile.
    void enableStartMode_fuc() {}

    /// Completes a shot whose touch-end callback is still waiting for the column to run through
    /// (calls it now); nothing for an unshot tile or a completed shot.
    void completeShot_fuc();
    /// Builds the pictures (runs once, when the tile first enters the stage).
    void initView_fuc();
    /// Lays the tile out on a board whose cell is now unitWidth x unitHeight: its size follows,
    /// its pictures keep their own size, the head moves to the middle of the first cell, and a
    /// long tile not yet shot gets the column a tile built on that cell has (pieces added or
    /// taken off under its cap).
    void layoutForUnit_fuc(float unitWidth, float unitHeight);

    /// Hit effect data prepared by the shot: particle plist and picture ("" before a shot),
    /// world position ((0, 0) before), scale (1, then 1.3).
    const std::string& getParticleStr_fuc() const { return *particleStr_; }
    const std::string& getParticlePngStr_fuc() const { return *particlePngStr_; }
    eng::Vec2 getPos() const { return effectPos_; }
    float getSc() const { return effectScale_; }
    /// Picture set 1..4 drawn when the picture was built (0 before).
    int getBlockColor_fuc() const { return blockColor_; }
    /// Scale of every picture of the tile (1.5).
    float getBlockSc_fuc() const { return blockScale_; }
    /// y of the tile when it was shot (its own position).
    float getShotY() const { return shotY_; }

    void onEnter() override;

  protected:
    BlockNodeClass();
    bool initTile(float tilesCount, BLOCK_TYPE_E type);
    void initNormalBlock_fuc();
    void TouchBeginImp_fuc(const eng::Vec2& position, bool single);
    void addGunTx_fuc(bool single);
    void fireTouchEnd();
    // Pieces of the long tile's column for a body segment of `segment` points.
    int columnPieces(float segment) const;
    void setColumnPieces(int n, float segment, eng::Sprite* spare);

  private:
    float unitWidth_ = 0;
    float unitHeight_ = 0;
    int rowIndex_ = 0;
    int colIndex_ = 0;
    float colFloat_ = 1.0f;
    int normalTileNum_ = 0;
    bool isPlayed_ = false;
    bool isLastBlock_ = false;
    int score_ = 0;
    BLOCK_TYPE_E blockType_ = BLOCK_TYPE_NORMAL;
    bool isHalfBlock_ = false;
    float tilesCount_ = 0;
    long touchStartTime_ = 0;
    float blocksFromMultiple_ = 1.0f;
    int blockColor_ = 0;
    float blockScale_ = 1.5f;
    // The effect's names are fixed texts: pointers to them (never null), so a shot copies none.
    const std::string* particleStr_;
    const std::string* particlePngStr_;
    eng::Vec2 effectPos_{0, 0};
    float effectScale_ = 1.0f;
    bool touched_ = false;
    bool built_ = false;
    float shotY_ = 0;
    std::function<void(BlockNodeClass*)> touchEnd_;
};
