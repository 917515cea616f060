/*
 * Places tiles in a scrolled row and passes the board's calls on to them. addBlock_fuc makes each
 * tile a child and, unless it is a decor tile or its slot is out of range, also records it in one
 * of four slots. The played state, the opacity and the forwarding loops work through those slots,
 * while layoutForBoard_fuc walks the children and so also reaches tiles without a slot. A slot is
 * a bare pointer that takes no reference.
 */
#include "gameplay/BlockRowClass.h"

#include "core/Log.h"
#include "gameplay/BlockNodeClass.h"
#include "state/GameDataClass.h"

BlockRowClass* BlockRowClass::create(BLOCK_TYPE_E type) {
    auto* row = new BlockRowClass();
    row->blockType_ = type;
    row->autorelease();
    return row;
}

BlockRowClass::~BlockRowClass() { clearBlocks_fuc(); }

// The row's height and row index must be set before this call, because the tile copies both here.
// With a unit width of 180, a colFloat of 1.5 puts the tile at x = 270.
void BlockRowClass::addBlock_fuc(BlockNodeClass* tile, int z) {
    if (tile == nullptr) {
        return;
    }
    const float unitWidth = GameDataClass::getInstance()->getBlockUnitWidth();
    tile->setPositionX(tile->getColFloat() * unitWidth);
    tile->setAnchorPoint(eng::Vec2(0, 0));
    tile->setContentSize(eng::Size(unitWidth, getContentSize().height));
    tile->setRowIndex(blockRowIndex_);
    if (z >= 1) {
        addChild(tile, z);
    } else {
        addChild(tile);
    }
    if (tile->getBlockType() == BLOCK_TYPE_DECOR) {
        return;
    }
    const int slot = tile->getColIndex();
    if (slot < 0 || slot >= static_cast<int>(tiles_.size())) {
        // A slot outside the four would write past the row's storage.
        ENG_LOGW("BlockRowClass: tile slot %d outside 0..3 is not stored", slot);
        return;
    }
    tiles_[static_cast<size_t>(slot)] = tile;
    blocksCount_ += 1;
}

bool BlockRowClass::getIsPlayed() const {
    for (BlockNodeClass* tile : tiles_) {
        if (tile != nullptr && !tile->getIsPlayed()) {
            return false;
        }
    }
    return true;
}

void BlockRowClass::setIsPlayed(bool played) {
    if (!played) {
        return;
    }
    for (BlockNodeClass* tile : tiles_) {
        if (tile != nullptr) {
            tile->setIsPlayed(true);
        }
    }
}

void BlockRowClass::showTouchBegin_fuc(BlockNodeClass* tile, bool single) {
    if (tile != nullptr) {
        tile->showTouchBegin_fuc(single);
    }
}

void BlockRowClass::showTouchMoved_fuc(BlockNodeClass* tile) {
    if (tile != nullptr) {
        tile->showTouchMoved_fuc();
    }
}

void BlockRowClass::showTouchCancelled_fuc(BlockNodeClass* tile) {
    if (isCancelled_) {
        return;
    }
    // Set even when the tile is null, so a null call also uses up the row's one cancel.
    isCancelled_ = true;
    if (tile != nullptr) {
        tile->showTouchCancelled_fuc();
    }
}

void BlockRowClass::addBlock_fucsListener_fuc() {
    for (BlockNodeClass* tile : tiles_) {
        if (tile != nullptr && !tile->getIsPlayed()) {
            tile->addBlockListener_fuc();
        }
    }
}

void BlockRowClass::enableStartMode_fuc() {
    for (BlockNodeClass* tile : tiles_) {
        if (tile != nullptr && !tile->getIsPlayed()) {
            tile->enableStartMode_fuc();
        }
    }
}

void BlockRowClass::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (BlockNodeClass* tile : tiles_) {
        if (tile != nullptr) {
            tile->setOpacity(opacity);
        }
    }
}

void BlockRowClass::clearBlocks_fuc() {
    blocksCount_ = 0;
    // Each slot is taken by reference so that the null lands in the array; a second clear, such as
    // the destructor's, then finds nothing to remove.
    for (BlockNodeClass*& tile : tiles_) {
        if (tile != nullptr) {
            tile->removeFromParent();
            tile = nullptr;
        }
    }
}

void BlockRowClass::layoutForBoard_fuc(float kx, float ky, float unitWidth, float unitHeight) {
    // The width is always one unit, so it is set outright; the height depends on the note and is
    // scaled: 400 at ky 1.5 becomes 600.
    setContentSize(eng::Size(unitWidth, getContentSize().height * ky));
    for (eng::Node* child : getChildren()) {
        if (auto* tile = dynamic_cast<BlockNodeClass*>(child)) {
            tile->setPositionX(tile->getPositionX() * kx);
            tile->layoutForUnit_fuc(unitWidth, unitHeight);
        }
    }
}
