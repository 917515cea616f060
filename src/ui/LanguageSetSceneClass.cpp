/*
 * Builds the language screen on its first entry to the stage and places its parts for a given
 * canvas. initView_fuc creates the nodes and ends in layoutForCanvas_fuc, which can run again for
 * each new canvas. The list calls back into fillCell for the row it needs, and into a size
 * callback that reads rowWidth_, so that field must be right before the list loads or resizes. The
 * banner and the header's touch listener are switched on in onEnter and off in onExit.
 */
#include "ui/LanguageSetSceneClass.h"

#include "core/ActionInstant.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MultiLanguageManagerClass.h"
#include "kit/MySprite.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUITableViewClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "render/TableViewCell.h"
#include "state/GameDataClass.h"
#include "ui/HomeDialogKit.h"
#include "ui/LanguageListItemClass.h"

LanguageSetSceneClass* LanguageSetSceneClass::create() {
    auto* l = new LanguageSetSceneClass();
    l->autorelease();
    return l;
}

void LanguageSetSceneClass::onEnter() {
    eng::Layer::onEnter();
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
    // The view is built once and kept when the screen leaves the stage. It has to come before the
    // listener, which is attached to header_ and measures it.
    if (header_ == nullptr) initView_fuc();
    if (listener_ == nullptr) {
        listener_ = eng::EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            const eng::Size s = header_->getContentSize();
            return eng::Rect(0, 0, s.width, s.height)
                .containsPoint(header_->convertToNodeSpace(t->getLocation()));
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                                   header_);
    }
}

void LanguageSetSceneClass::onExit() {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    eng::Layer::onExit();
}

namespace {
// The list and its rows for canvas; a phone with a notch keeps the list clear of it.
float notch() { return CPlatformDelegateClass::getInstance()->isDeviceIPhoneX() ? 1.0f : 0.0f; }
// On a canvas of 750 by 1334 this gives 693.75 by 957.28, and with a notch a height of 817.28.
eng::Size listSize(const eng::Size& canvas) {
    return eng::Size(canvas.width * 0.925f, canvas.height * 0.92f - 270 - 140 * notch());
}
// The middle of the list's top edge, matching the anchor set in initView_fuc. For a height of 1334
// it lies at y 1097.28, which leaves 140 points below the list; with a notch, 1027.28 and 210.
// Change these numbers together with those in listSize, or the bottom margin moves.
eng::Vec2 listTop(const eng::Size& canvas) {
    return eng::Vec2(canvas.width / 2, canvas.height * 0.92f - 130 - 70 * notch());
}
constexpr float kRowHeight = 105.0f;
}  // namespace

void LanguageSetSceneClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();

    header_ = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    // The header itself is unseen; it carries the title plate and marks out the touch area.
    header_->setOpacity(0);
    header_->setAnchorPoint(eng::Vec2(0, 0));
    addChild(header_, 1, "header");

    if (eng::Sprite* plate = eng::Sprite::create("sorvak/language/yuyan_di.png")) {
        header_->addChild(plate, 1, "titlePlate");
        MultiLangLabelTTF* title = MultiLangLabelTTF::create("language", 40, eng::Color3B::WHITE);
        const eng::Size p = plate->getContentSize();
        title->setPosition(eng::Vec2(p.width / 2, p.height / 2 + 4));
        plate->addChild(title, 0, "title");
    }

    MultiLanguageManagerClass* languages = MultiLanguageManagerClass::getInstance();
    const eng::Size list = listSize(win);
    rowWidth_ = list.width;
    list_ = tukUITableViewClass::create(list, eng::Size(list.width, kRowHeight), true);
    list_->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    // Reads rowWidth_ at each call instead of capturing the width, so rows follow a later change
    // of canvas.
    list_->setTabelViewNonFixCellSizeCallback_fuc(
        [this](eng::TableView*, long) { return eng::Size(rowWidth_, kRowHeight); });
    // One rule for both: a move that makes a row give up its tap is exactly a drag of the list.
    list_->getTableView()->setDragThreshold(LanguageListItemClass::kTapSlop + 1);
    list_->numberOfCells = languages->getSupportLanguageCount();
    list_->setCellProcessCallback(eng::CallFunc::create([this] { fillCell(); }));
    addChild(list_, 0, "languageList");
    // Loads the rows, so the count and both callbacks must be set by now.
    list_->reloadData_fuc();

    if (MySprite* close = MySprite::create(
            "sorvak/language/guanbi.png", [this](MySprite*) { onClose(); }, 2)) {
        close->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        close->setIsOnlyOnceClick(true);
        addChild(close, 10, "close");
        tuk_AddBackKeyButton_fuc(this, close);
    }
    layoutForCanvas_fuc(win);
}

void LanguageSetSceneClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (header_ == nullptr) return;
    header_->setPreferredSize(eng::Size(canvas.width, canvas.height * 0.084f + 20));
    // The header hangs from the top edge by its bottom left corner, so its new size must be set
    // first: at height 1334 it is 132.056 high and stands at y 1201.944.
    header_->setPosition(eng::Vec2(0, canvas.height - header_->getContentSize().height));
    if (eng::Node* plate = header_->getChildByName("titlePlate")) {
        plate->setPosition(eng::Vec2(canvas.width / 2, header_->getContentSize().height / 2 - 110));
    }
    const eng::Size list = listSize(canvas);
    rowWidth_ = list.width;  // before the list builds its rows in sight again at a new width
    // The call from initView_fuc finds the size already equal and only places the list.
    if (!(list_->getViewSize() == list)) list_->setViewSizeKeepingTop_fuc(list);
    list_->setPosition(listTop(canvas));
    if (eng::Node* close = getChildByName("close")) close->setPosition(eng::Vec2(canvas.width - 25, canvas.height - 25));
}

void LanguageSetSceneClass::fillCell() {
    const auto& entries = MultiLanguageManagerClass::getInstance()->getDisplayNameList();
    const int i = list_->getCurrentIndex();
    // The row count and the names come from two calls to the manager; an index without a name gets
    // no cell.
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return;
    const LanguageDisplayName_S& entry = entries[static_cast<size_t>(i)];
    eng::TableViewCell* cell = list_->getCurrentCell();
    if (cell == nullptr) cell = list_->addCell();
    // A reused cell keeps its row, listener setup and anchor included; only the language and x are
    // renewed. A new cell has no "content" child, so the cast gives null and a row is made below.
    if (auto* row = dynamic_cast<LanguageListItemClass*>(cell->getChildByName("content"))) {
        row->updateView_fuc(entry.type, entry.name);
        row->setPositionX(rowWidth_ / 2);  // a recycled cell may come from a narrower list
        return;
    }
    LanguageListItemClass* row = LanguageListItemClass::create(entry.type, entry.name);
    row->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    row->setPosition(eng::Vec2(rowWidth_ / 2, 0));
    row->setTag(0);
    cell->addChild(row, 0, "content");
}

// back_ is an empty function until an owner sets one.
void LanguageSetSceneClass::onClose() { homeDialogClose(this, {back_}, this); }
