#include "ui/LevelLayerClass.h"

#include <algorithm>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "kit/tukUIKit.h"
#include "kit/tukUITableViewClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/VideoAdsHandler.h"
#include "render/TableViewCell.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"
#include "ui/SongSelectItemClass.h"

namespace {
constexpr float kNoOffsetStored = 99999.0f;
constexpr float kOffsetThreshold = 9999.0f;
constexpr int kListMoveTag = 7311;
constexpr int kRowTag = 1;
constexpr int kEntranceTag = 7312;
const eng::Size kRowSize(688.0f, 165.0f);

// The list's resting Y in the open home layout, and how much higher it rests on a notched screen.
constexpr float kListBaseY = -245.0f;
float notchLift() { return CPlatformDelegateClass::getInstance()->isDeviceIPhoneX() ? 70.0f : 0.0f; }

// The room under the play panel: the canvas less the panel and the list's margins.
float listHeightFor(const eng::Size& canvas) {
    const bool notched = CPlatformDelegateClass::getInstance()->isDeviceIPhoneX();
    return canvas.height - 95.0f - 15.0f - 200.0f - (notched ? 60.0f : 0.0f);
}
}  // namespace

LevelLayerClass* LevelLayerClass::create() {
    auto* layer = new LevelLayerClass();
    layer->initList();
    layer->autorelease();
    return layer;
}

void LevelLayerClass::initList() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    listHeight_ = listHeightFor(window);
    rowWidth_ = window.width;

    tableView_ = tukUITableViewClass::create(eng::Size(window.width, listHeight_),
                                             eng::Size(window.height, 200.0f), true);
    tableView_->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    tableView_->setTabelViewNonFixCellSizeCallback_fuc(
        [this](eng::TableView*, long) { return eng::Size(rowWidth_, 175.0f); });
    tableView_->setCellProcessCallback(eng::CallFunc::create([this] { buildRow(); }));
    addChild(tableView_, 0, "tableView");

    const auto& all = SongRecordManagerClass::getInstance()->getRecords_fuc();
    for (SongRecordModel* record : all) {
        if (record == nullptr) continue;
        records_.push_back(record);
        record->setSerialNumber(static_cast<int>(records_.size()));
    }
    rowCount_ = static_cast<int>(records_.size());
    tableView_->numberOfCells = rowCount_;

    // The first scroll report of the reload stores the fresh offset, so the player's offset is
    // read before it.
    GameDataClass* data = GameDataClass::getInstance();
    const float saved = data->getLevelOffestY();
    tableView_->setScrollDelegate(this);
    tableView_->reloadData_fuc();

    if (saved < kNoOffsetStored) {
        const float contentHeight = tableView_->getTableView()->getContainerSize().height;
        // The rows in sight at the restored offset are the ones that slide in, in order.
        entranceCounter_ = 0;
        if (contentHeight < listHeight_ - saved) {
            tableView_->getTableView()->setContentOffset(eng::Vec2(0.0f, listHeight_ - contentHeight));
        } else {
            // An offset kept while the list bounced past its last row is brought back to it.
            tableView_->getTableView()->setContentOffset(eng::Vec2(0.0f, std::min(saved, 0.0f)));
        }
    }
    setItemListPosition(saved);
    entranceOn_ = false;
    offsetOrgY_ = getContentOffsetY();
}

void LevelLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    const float height = listHeightFor(canvas);
    const float orgPosY = kListBaseY + notchLift();
    if (height == listHeight_ && canvas.width == rowWidth_ && orgPosY == getOrgPosY_) return;
    const float taller = height - listHeight_;
    listHeight_ = height;
    rowWidth_ = canvas.width;
    tableView_->setViewSizeKeepingTop_fuc(eng::Size(canvas.width, height));
    // The list keeps where the home layout put it, from its new resting place.
    tableView_->setPositionY(tableView_->getPositionY() + orgPosY - getOrgPosY_);
    getOrgPosY_ = orgPosY;
    // The drag's references are offsets too, counted from the bottom of the view.
    offsetYh_ += taller;
    offsetYl_ += taller;
    offsetOrgY_ += taller;
}

void LevelLayerClass::setItemListPosition(float savedOffset) {
    GameDataClass* data = GameDataClass::getInstance();
    if (savedOffset >= kOffsetThreshold) {
        data->setLevelOffestY(getContentOffsetY());
    }
    // The drag's top reference is where the list really stands: a saved offset beyond the room
    // was replaced above, and keeping the unreachable value would stop the disc coming back.
    offsetYh_ = getContentOffsetY();
    tableView_->setPosition(0.0f, kListBaseY + notchLift());
    getOrgPosY_ = tableView_->getPositionY();
}

void LevelLayerClass::buildRow() {
    const int index = tableView_->getCurrentIndex();
    if (index < 0 || index >= rowCount_) return;
    SongRecordModel* record = records_[static_cast<size_t>(index)];
    eng::TableViewCell* cell = tableView_->getCurrentCell();
    if (cell == nullptr) cell = tableView_->addCell();
    eng::Node* content = cell->getChildByName("content");
    SongSelectItemClass* row = nullptr;
    if (content != nullptr && content->getTag() == kRowTag) {
        row = static_cast<SongSelectItemClass*>(content);
        row->updateRecord_fuc(record, kSongItemTypeSong);
    } else {
        if (content != nullptr) content->removeFromParent();
        row = SongSelectItemClass::create(record, kRowSize, kSongItemTypeSong);
        row->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        cell->addChild(row, 0, "content");
        row->setTag(kRowTag);
    }
    // A recycled cell left the list with its row wherever a slide-in was cut off (leaving the
    // list stops the row's actions): every row handed out starts from its place in the cell.
    row->stopActionByTag(kEntranceTag);
    row->setPosition(rowWidth_ / 2.0f, 0.0f);  // a recycled cell may still have an older canvas's width
    if (entranceOn_) {
        const float width = eng::Director::getInstance()->getVisibleSize().width;
        row->setPositionX(row->getPositionX() + width);
        ++entranceCounter_;
        eng::Action* entrance = eng::Sequence::create({
            eng::DelayTime::create(static_cast<float>(entranceCounter_) * 0.05f),
            eng::MoveBy::create(0.15f, eng::Vec2(-width - 100.0f, 0.0f)),
            eng::MoveBy::create(0.05f, eng::Vec2(100.0f, 0.0f)),
        });
        entrance->setTag(kEntranceTag);
        row->runAction(entrance);
    }
}

void LevelLayerClass::scrollViewDidScroll(eng::ScrollView*) {
    GameDataClass::getInstance()->setLevelOffestY(getContentOffsetY());
}

void LevelLayerClass::onExit() {
    GameDataClass::getInstance()->setLevelOffestY(getContentOffsetY());
    VideoAdsHandler::getInstance()->cleanVideoCallbacks();
    eng::Layer::onExit();
}

bool LevelLayerClass::getItemViewIsCanMove(bool upward) const {
    const float c = getContentOffsetY();
    // Exactly at the reference both directions are allowed. With offsetYh_ at -1060, an offset of
    // -500 allows only upward.
    return upward ? c >= offsetYh_ : c <= offsetYh_;
}

void LevelLayerClass::setItemListViewSizeHeight(float delta) {
    // Changes the position and not the height; calls add up, so two deltas of 10 take the list
    // from -245 to -225.
    if (tableView_ != nullptr) tableView_->setPositionY(tableView_->getPositionY() + delta);
}

void LevelLayerClass::setItemListViewPosY(float y) {
    if (tableView_ == nullptr) return;
    // A timed move still running would pull the list back onto its path in the next frame.
    tableView_->stopActionByTag(kListMoveTag);
    tableView_->setPosition(0.0f, y);
}

void LevelLayerClass::setItemListViewMoveYAtc(float y, float seconds) {
    if (tableView_ == nullptr) return;
    tableView_->stopActionByTag(kListMoveTag);
    eng::Action* move = eng::MoveTo::create(seconds, eng::Vec2(0.0f, y));
    move->setTag(kListMoveTag);
    tableView_->runAction(move);
}

void LevelLayerClass::updateView_fuc() {
    if (tableView_ != nullptr && rowCount_ > 0) tableView_->refreshTable_fuc();
}

float LevelLayerClass::getContentOffsetY() const {
    return tableView_ != nullptr ? tableView_->getTableView()->getContentOffset().y : 0.0f;
}

void LevelLayerClass::setOpacity(uint8_t opacity) {
    eng::Layer::setOpacity(opacity);
    // The base call alone is not relied on to reach the descendants, so the helper passes the
    // value down.
    setChildrenOpacity(this, opacity);
}

SongRecordModel* LevelLayerClass::getRowRecord(int i) const {
    return i >= 0 && i < rowCount_ ? records_[static_cast<size_t>(i)] : nullptr;
}
