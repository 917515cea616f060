#pragma once
// The unit the board scrolls: a plain node one cell wide and as tall as its note, carrying the
// tile of that note. It knows whether its tiles are played and forwards the board's shots.
#include <array>

#include "core/Node.h"
#include "gameplay/BoardTypes.h"

class BlockNodeClass;

class BlockRowClass : public eng::Node {
  public:
    /// An autoreleased empty row of `type`.
    static BlockRowClass* create(BLOCK_TYPE_E type);
    ~BlockRowClass() override;

    // Properties in slot order.
    /// The crosshair has already reacted to this row.
    virtual bool getIsAnimation() const { return isAnimation_; }
    virtual void setIsAnimation(bool v) { isAnimation_ = v; }
    /// The end of a shot has already been shown for this row.
    virtual bool getIsCancelled() const { return isCancelled_; }
    virtual void setIsCancelled(bool v) { isCancelled_ = v; }
    virtual float getBlocksCount() const { return blocksCount_; }
    virtual void setBlocksCount(float v) { blocksCount_ = v; }
    /// Scroll-speed multiplier of the row.
    virtual float getBlocksFromMultiple() const { return blocksFromMultiple_; }
    virtual void setBlocksFromMultiple(float v) { blocksFromMultiple_ = v; }
    virtual BLOCK_TYPE_E getBlockType() const { return blockType_; }
    virtual void setBlockType(BLOCK_TYPE_E v) { blockType_ = v; }
    /// Running number of the row on the board.
    virtual int getBlockRowIndex() const { return blockRowIndex_; }
    virtual void setBlockRowIndex(int v) { blockRowIndex_ = v; }

    /// Places the tile in the row (x = colFloat x unit width, bottom-left anchor), adds it as a
    /// child (z when z >= 1) and, unless its type is 4, stores it in slot colIndex (0..3; another
    /// index is refused, logged).
    void addBlock_fuc(BlockNodeClass* tile, int z);
    /// The four slots (not retained for the caller; empty slots are null).
    const std::array<BlockNodeClass*, 4>& getBlockTiles() const { return tiles_; }
    /// The tile in slot 0, or null.
    BlockNodeClass* firstTile() const { return tiles_[0]; }
    /// True when every stored tile is played; an empty row counts as played.
    bool getIsPlayed() const;
    /// Marks every stored tile played (false is ignored).
    void setIsPlayed(bool played);
    /// Forwards the shot to the tile.
    void showTouchBegin_fuc(BlockNodeClass* tile, bool single);
    void showTouchMoved_fuc(BlockNodeClass* tile);
    /// The first call for the row shows the end of the shot on the tile; later calls do nothing.
    void showTouchCancelled_fuc(BlockNodeClass* tile);
    /// Asks each unplayed tile to add its listener (tiles add none).
    void addBlock_fucsListener_fuc();
    /// Forwards to each unplayed tile.
    void enableStartMode_fuc();
    /// Also sets the opacity of each stored tile.
    void setOpacity(uint8_t opacity) override;
    /// Removes every stored tile from the row and empties the slots.
    void clearBlocks_fuc();
    /// Lays the row out on a board grown kx times across and ky times up (its cell now unitWidth x
    /// unitHeight): its height and its tiles' places follow, the tiles lay themselves out.
    void layoutForBoard_fuc(float kx, float ky, float unitWidth, float unitHeight);

  protected:
    BlockRowClass() = default;

  private:
    std::array<BlockNodeClass*, 4> tiles_{};
    bool isAnimation_ = false;
    bool isCancelled_ = false;
    float blocksCount_ = 0;
    float blocksFromMultiple_ = 1.0f;
    BLOCK_TYPE_E blockType_ = BLOCK_TYPE_NORMAL;
    int blockRowIndex_ = 0;
};
