/*
 * Builds and refreshes a list row that shows one song record and lets the player preview, unlock
 * or start that song. The create call fixes the size and the observers, then updateRecord_fuc
 * chooses between two views built on first need, the placard and the song row. A refresh works
 * from the record, its lock state and the current song index in GameDataClass, and writes the
 * selected and playing flags back to the record. Taps on the state icon change those flags or post
 * "change_songname", which setSongName answers. Taps on the action button branch on the lock state
 * and lead to _songItemSelectStart_fuc, for a video unlock after a timer has polled the outcome.
 */
#include "ui/SongSelectItemClass.h"

#include <algorithm>
#include <cstdio>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "hud/RewardCoinsClass.h"
#include "hud/StarCrownViewClass.h"
#include "kit/tukUIKit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "render/Scale9Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"
#include "state/SongRecordModel.h"
#include "ui/showSongDownload_fuc.h"

namespace {
// Names the polling timer. Scheduling, cancelling and isVideoUnlockPending must share this key,
// because the timer's existence is the pending state; no separate flag is kept.
constexpr const char* kVideoCheckKey = "SongSelectItem_video";
// The tags let a running animation be stopped before a new one starts, so repeated refreshes do
// not stack animations on the same node.
constexpr int kWiggleTag = 7301;
constexpr int kBounceTag = 7302;
const eng::Color3B kWhite(255, 255, 255);
// The two final outcomes of a video. checkVideoOutcome treats any other number as "not decided
// yet" and keeps polling.
constexpr int kVideoRewarded = 3;
constexpr int kVideoNotRewarded = 4;

// The pattern must take exactly one int. Output beyond 63 characters would be cut by snprintf; the
// patterns used here stay well below that even with an 11-character number.
std::string printed(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

eng::Label* plainLabel(const std::string& text, float size, const eng::Vec2& anchor) {
    MySelfLabelTTF* label = MySelfLabelTTF::create(text, size, eng::Size(0, 0), eng::TextHAlignment::LEFT,
                                                   eng::TextVAlignment::CENTER);
    label->setTextColor(eng::Color4B(255, 255, 255, 255));
    label->setAnchorPoint(anchor);
    return label;
}

// When no frame is found the sprite keeps the picture it had, so a missing image never blanks it.
void setPicture(eng::Sprite* sprite, const std::string& name) {
    if (sprite == nullptr) return;
    if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name)) sprite->setSpriteFrame(frame);
}

// The event name joins the pattern, the id and the file name: id 12 with file name "Foo" and
// "Play_StartBtn_Song_%d_" gives "Play_StartBtn_Song_12_Foo".
void sendSongEvent(const char* pattern, const SongRecordModel* record) {
    track_firebase_event(printed(pattern, record->getID()) + record->getFileName());
}
}  // namespace

SongSelectItemClass* SongSelectItemClass::create(SongRecordModel* record, const eng::Size& size,
                                                 SONG_ITEM_TYPE_E type) {
    auto* row = new SongSelectItemClass();
    row->init();
    // The item size has to be set before updateRecord_fuc runs below, since both build methods
    // centre their background from it.
    row->setItemSize_fuc(size);
    row->setContentSize(size);
    auto* center = eng::NotificationCenter::getInstance();
    // The three observers capture the row as a plain pointer and are registered with the row as
    // their target, which is what the destructor uses to remove them.
    center->addObserver(
        row, [row](eng::Ref*) { row->refreshTexts(); }, "notify_language");
    center->addObserver(
        row, [row](eng::Ref* object) { row->setSongName(dynamic_cast<SongRecordModel*>(object)); },
        "change_songname");
    center->addObserver(
        row,
        [row](eng::Ref* object) {
            auto* unlocked = dynamic_cast<SongRecordModel*>(object);
            // The message reaches every row, so a row reacts when the ids match. It compares ids
            // rather than pointers and then shows the record object that came with the message.
            if (unlocked != nullptr && row->getRecord_fuc() != nullptr &&
                row->getRecord_fuc()->getID() == unlocked->getID()) {
                row->updateRecord_fuc(unlocked, kSongItemTypeSong);
            }
        },
        "unlock_song_byStar");
    row->updateRecord_fuc(record, type);
    // Ownership passes to the autorelease pool, so the caller must add the row to a parent or
    // retain it to keep it.
    row->autorelease();
    return row;
}

SongSelectItemClass::~SongSelectItemClass() {
    // Without this the notification center would keep lambdas that point to a destroyed row.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void SongSelectItemClass::onEnter() {
    BaseSongSelectItemClass::onEnter();
    // Covers a button built before the row entered the stage, as happens in create. One rebuilt
    // while the row is running gets the same setting in rebuildActionButton.
    if (actionBtn_ != nullptr) actionBtn_->setIsSwallowTouch(false);
}

// getIsUnLockSong is non-zero while the song is still locked, and getIsUnLock is the kind of lock:
// 1 video, 2 coins, 3 stars. A coin song gives 2 until it is unlocked and 0 afterwards, although
// its kind stays 2.
int SongSelectItemClass::getLockState() const {
    const SongRecordModel* r = getRecord_fuc();
    if (r == nullptr) return 0;
    return r->getIsUnLockSong() != 0 ? r->getIsUnLock() : 0;
}

bool SongSelectItemClass::isVideoUnlockPending() const { return isScheduled(kVideoCheckKey); }

// A null record is handed to the base class but leaves the views as they were. Otherwise one view
// is hidden and the other shown, and a view once built is kept for later records, so a row can
// switch back and forth cheaply.
void SongSelectItemClass::updateRecord_fuc(SongRecordModel* record, SONG_ITEM_TYPE_E type) {
    BaseSongSelectItemClass::updateRecord_fuc(record, type);
    if (record == nullptr) return;
    if (record->getIsBottom()) {
        if (bg_ != nullptr) bg_->setVisible(false);
        buildBottomRow();
        bottomBg_->setVisible(true);
        return;
    }
    if (bottomBg_ != nullptr) bottomBg_->setVisible(false);
    if (bg_ == nullptr) buildSongRow();
    bg_->setVisible(true);
    refreshSongRow();
}

void SongSelectItemClass::buildBottomRow() {
    // Makes the call harmless on every later coming-soon record.
    if (bottomBg_ != nullptr) return;
    const eng::Size size = getItemSize_fuc();
    bottomBg_ = tuk_CreateSprite_fuc("sorvak/bg/fm_comingsoon_di.png");
    bottomBg_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bottomBg_->setPosition(size.width / 2, size.height / 2);
    addChild(bottomBg_, -1, "mBottomBg");
    // The icon and the title belong to the placard, so hiding it hides them.
    bottomIcon_ = tuk_CreateSprite_fuc("sorvak/bg/fm_comingsoon.png");
    bottomIcon_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    bottomIcon_->setPosition(0, bottomBg_->getContentSize().height / 2);
    bottomBg_->addChild(bottomIcon_, 0, "mBottomIcon");
    bottomTitle_ = MultiLangLabelTTF::create("Bottom_Title", 30.0f, kWhite);
    // Shifted 77 points right of the middle to leave room for the icon at the left edge.
    bottomTitle_->setPosition(bottomBg_->getContentSize().width / 2 + 77,
                              bottomBg_->getContentSize().height / 2);
    bottomBg_->addChild(bottomTitle_, 55, "Bottom_Title");
}

// Creates the fixed parts once, with empty texts; refreshSongRow fills them in. The state icon,
// action button and star overlay are not made here because they depend on the record's state.
void SongSelectItemClass::buildSongRow() {
    const eng::Size size = getItemSize_fuc();
    bg_ = tuk_CreateSprite_fuc("sorvak/home/zjm_di.png");
    bg_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bg_->setPosition(size.width / 2, size.height / 2);
    addChild(bg_, -1, "bg");
    // The parts are children of the background and placed in its coordinates, so its picture size,
    // not the row size, sets the layout.
    const eng::Size b = bg_->getContentSize();

    cover_ = tuk_CreateSprite_fuc("sorvak/bg/fm_1.png");
    cover_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    cover_->setPosition(0, b.height / 2);
    bg_->addChild(cover_, 0, "cover");

    eng::Sprite* badge = tuk_CreateSprite_fuc("sorvak/home/jiaobiao.png");
    badge->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
    badge->setPosition(0, b.height);
    bg_->addChild(badge, 0, "jiaobiao");

    numberLabel_ = plainLabel("", 20.0f, eng::Vec2(0.0f, 1.0f));
    numberLabel_->setPosition(b.width * 0.02f, b.height * 0.97f);
    bg_->addChild(numberLabel_, 1, "number");

    nameLabel_ = plainLabel("", 30.0f, eng::Vec2(0.0f, 0.5f));
    nameLabel_->setPosition(b.width / 2 - 170, b.height / 2 + 46);
    bg_->addChild(nameLabel_, 0, "name");

    authorLabel_ = plainLabel("", 25.0f, eng::Vec2(0.0f, 0.5f));
    authorLabel_->setOpacity(125);
    authorLabel_->setPosition(b.width / 2 - 170, b.height / 2 + 8);
    bg_->addChild(authorLabel_, 0, "author");

    hot_ = tuk_CreateSprite_fuc("sorvak/bg/hot.png");
    hot_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    hot_->setPosition(b.width - 107, b.height - 19);
    bg_->addChild(hot_, 0, "hot");

    crown_ = StarCrownViewClass::create(0, "sorvak/home/xx1.png", "sorvak/home/xx2.png",
                                        "sorvak/home/xx1.png", "sorvak/home/xx2.png", true);
    // The crown view may be missing, so every later use tests the pointer too.
    if (crown_ != nullptr) {
        crown_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        crown_->setPosition(b.width / 2 - 175, b.height / 2 - 38);
        bg_->addChild(crown_, 0, "crown");
    }
}

void SongSelectItemClass::refreshTexts() {
    // The bound labels follow a language change by themselves too, but perhaps after this row:
    // set them here so the star text is laid out for its new width.
    if (bottomTitle_ != nullptr) bottomTitle_->setString(getLocalString_fuc("Bottom_Title"));
    const SongRecordModel* r = getRecord_fuc();
    // A language change can arrive while the row has no record or has shown only the placard; then
    // there are no song labels to set.
    if (r == nullptr || nameLabel_ == nullptr) return;
    nameLabel_->setString(r->getFileName());
    authorLabel_->setString(r->getAuthor());
    // Colour, opacity and scale go back to the normal author look first, because the label may
    // still carry the warning look of a record shown earlier.
    authorLabel_->setTextColor(eng::Color4B(255, 255, 255, 255));
    authorLabel_->setOpacity(125);
    authorLabel_->setScale(1.0f);
    // A song that cannot be played says why in place of its author.
    const auto problem = SongManagerClass::getInstance()->getSongProblem_fuc(r->getID());
    if (problem != SongManagerClass::SongProblem::None) {
        authorLabel_->setString(getLocalString_fuc(SongManagerClass::songProblemTextKey_fuc(problem)));
        authorLabel_->setTextColor(eng::Color4B(255, 150, 110, 255));
        authorLabel_->setOpacity(255);
        // Shrunk to end before the play button, however long the language words it.
        constexpr float kReasonWidth = 320.0f;
        const float width = authorLabel_->getContentSize().width;
        // The content size does not include the scale, so the ratio is exact: a reason 400 wide
        // gets 320 / 400 = 0.8, and one 300 wide stays at 1.
        if (width > kReasonWidth) authorLabel_->setScale(kReasonWidth / width);
    }
    // The star text does not exist until the row has shown a star-locked song.
    if (starText_ != nullptr) {
        starText_->setString(getLocalString_fuc("Star_Unlock"));
        layoutStarText();
    }
}

// Needs a non-null record and a built song row, which updateRecord_fuc ensures. The order matters:
// the flags are settled before statePicture reads them, and applyIconLook comes last because it
// decides whether the icon can be tapped.
void SongSelectItemClass::refreshSongRow() {
    SongRecordModel* r = getRecord_fuc();
    const eng::Size b = bg_->getContentSize();
    numberLabel_->setString(printed("%d", r->getSerialNumber()));
    refreshTexts();
    setPicture(cover_, printed("sorvak/bg/fm_%d.png", r->getIconType()));
    hot_->setVisible(r->getIsHot());
    hot_->setOpacity(r->getIsHot() ? 255 : 0);
    if (crown_ != nullptr) {
        crown_->updateView_fuc(r->getNormalCorwnCount());
        crown_->setStarPos_fuc(-5.0f);
    }

    const int lock = getLockState();
    rebuildActionButton(lock);
    // Comes after the crown update because layoutStarText measures the crown's icons. The layout
    // done through refreshTexts above may have used their earlier places.
    refreshStarOverlay(lock);

    const bool current = r->getID() == GameDataClass::getInstance()->getCurrPlaySongIdx();
    r->setIsPitch(current);
    // A song that is not the current one cannot be playing. The current song keeps its flag, so
    // refreshing its row does not turn a playing icon into a paused one.
    if (!current) r->setIsPaly(false);
    setBackgroundPicture(current);

    if (iconBtn_ == nullptr) {
        iconBtn_ = tuk_CreateMySprite(
            statePicture(), [this](MySprite* s) { onClickIcon(s); }, kClickEffectNone);
        // If the picture cannot be loaded, an empty 60 by 60 sprite with the same callback takes
        // its place, so the code below always has a button to work on.
        if (iconBtn_ == nullptr)
            iconBtn_ = MySprite::createEmpty(
                eng::Size(60, 60), [this](MySprite* s) { onClickIcon(s); }, kClickEffectNone);
        iconBtn_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        iconBtn_->setPosition(77, b.height / 2);
        bg_->addChild(iconBtn_, 2, "stateIcon");
    } else {
        setPicture(iconBtn_, statePicture());
    }
    iconBtn_->setTouchAreaSizeScale(3.5f);
    applyIconLook(true);
}

// The button is replaced rather than altered, since its background, contents and name all depend
// on the lock state.
void SongSelectItemClass::rebuildActionButton(int lock) {
    if (actionBtn_ != nullptr) {
        actionBtn_->removeFromParent();
        actionBtn_ = nullptr;
        // The label and icon were children of the removed button, so their pointers must be
        // cleared with it.
        actionLabel_ = nullptr;
        actionIcon_ = nullptr;
    }
    const eng::Size b = bg_->getContentSize();
    const bool coins = lock == 2;
    const char* picture = coins ? "sorvak/home/anniu_lan.png" : "sorvak/home/anniu_lv.png";
    actionBtn_ = tuk_CreateMySprite(
        picture, [this](MySprite* s) { onUnlockClick_fuc(s); }, kClickEffectNone);
    if (actionBtn_ == nullptr) {
        actionBtn_ = MySprite::createEmpty(
            eng::Size(150, 70), [this](MySprite* s) { onUnlockClick_fuc(s); }, kClickEffectNone);
    }
    const eng::Size a = actionBtn_->getContentSize();
    if (coins) {
        actionLabel_ =
            plainLabel(printed("%d", getRecord_fuc()->getUnLockCoin()), 32.0f, eng::Vec2(0.5f, 0.5f));
        actionLabel_->setPosition(a.width * 0.6f, a.height * 0.5f);
        actionBtn_->addChild(actionLabel_, 1, "price");
        actionIcon_ = tuk_CreateSprite_fuc("sorvak/home/jinbi.png");
        actionIcon_->setScale(0.8f);
        // The coin sits left of the centred price and moves with its width. On a button 150 wide
        // the price is centred at 90; a price text 40 wide puts the coin's centre at 90 - 35 - 20
        // = 35.
        actionIcon_->setPosition(actionLabel_->getPositionX() - 35 - actionLabel_->getContentSize().width / 2,
                                 actionLabel_->getPositionY());
        actionBtn_->addChild(actionIcon_, 1, "iconBtn");
    } else {
        actionIcon_ = tuk_CreateSprite_fuc(lock == 1 ? "sorvak/home/AD1.png" : "sorvak/home/play.png");
        actionIcon_->setScale(1.0f);
        actionIcon_->setPosition(a.width / 2, a.height / 2);
        actionBtn_->addChild(actionIcon_, 1, "iconBtn");
    }
    actionBtn_->setPosition(b.width / 2 + 235, b.height / 2 - 10);
    actionBtn_->setName(lock == 1 ? "playAd" : (coins ? "playCoin" : "playBtn"));
    bg_->addChild(actionBtn_, 2);
    // A star-locked song has nothing to tap here; the star overlay explains how to unlock it
    // instead.
    actionBtn_->setVisible(lock != 3);
    if (isRunning()) actionBtn_->setIsSwallowTouch(false);
}

void SongSelectItemClass::refreshStarOverlay(int lock) {
    // The overlay is hidden, not destroyed, so the next star-locked record can reuse it.
    if (lock != 3) {
        if (starOverlay_ != nullptr) starOverlay_->setVisible(false);
        return;
    }
    const eng::Size b = bg_->getContentSize();
    if (starOverlay_ == nullptr) {
        // The 2 by 2 centre starting at (32, 32) is the part that stretches, so the corners keep
        // their shape at any row size.
        starOverlay_ = eng::Scale9Sprite::create("sorvak/bg/mask9Org.png", eng::Rect(32, 32, 2, 2));
        starOverlay_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        starOverlay_->setPreferredSize(b);
        starOverlay_->setPosition(b.width / 2, b.height / 2);
        starOverlay_->setOpacity(76);
        bg_->addChild(starOverlay_, 99, "starMask");
        starIcon_ = tuk_CreateSprite_fuc("sorvak/bg/xx.png");
        starIcon_->setScale(0.7f);
        starIcon_->setPosition(b.width * 0.95f, b.height * 0.2f);
        starOverlay_->addChild(starIcon_, 100, "mStarUnLockIcon");
        starText_ = MultiLangLabelTTF::create("Star_Unlock", 25.0f, kWhite);
        starText_->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        starText_->setPosition(b.width * 0.95f - 60, b.height * 0.2f);
        starOverlay_->addChild(starText_, 100, "mStarUnLockTxt");
        starCount_ = plainLabel("", 25.0f, eng::Vec2(1.0f, 0.5f));
        starCount_->setPosition(b.width * 0.95f - 30, b.height * 0.2f);
        starOverlay_->addChild(starCount_, 100, "mStarUnLockTxtCount");
        starMark_ = tuk_CreateSprite_fuc("sorvak/bg/gth.png");
        starMark_->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        // As a child of the star text, the mark follows it when layoutStarText moves or shrinks
        // it, and ends 10 points before the text begins.
        starMark_->setPosition(-10, starText_->getContentSize().height / 2);
        starText_->addChild(starMark_, 0, "mStarUnLockTitle");
    }
    // For a star lock, getUnLockCoin holds the number of stars, the same field that holds the
    // price of a coin lock. The string must be set before layoutStarText, which measures it.
    starCount_->setString(printed("%d", getRecord_fuc()->getUnLockCoin()));
    layoutStarText();
    starOverlay_->setVisible(true);
}

void SongSelectItemClass::layoutStarText() {
    if (starText_ == nullptr || starCount_ == nullptr) return;
    const eng::Size b = bg_->getContentSize();
    // The text keeps its place for a one-digit count and steps left for a longer one, so the
    // two never run together.
    const float countLeft = starCount_->getPositionX() - starCount_->getContentSize().width;
    // Both labels are anchored at their right edge. With a background 600 wide the count ends at
    // 540: a count 14 wide allows 518, so the text stays at 510, while one 42 wide moves it to
    // 490.
    starText_->setPositionX(std::min(b.width * 0.95f - 60.0f, countLeft - 8.0f));
    // A long translation is narrowed rather than laid over the crowns.
    starText_->setScale(1.0f);
    if (crown_ != nullptr) {
        eng::Sprite* lastIcon = crown_->getIcon_fuc(2);
        const float iconRight =
            lastIcon != nullptr ? lastIcon->getBoundingBox().getMaxX() : crown_->getContentSize().width;
        // Going through world space turns the crown's own coordinate into one of the background.
        // The star text belongs to the overlay, but that covers the background exactly, so the x
        // values can be compared.
        const float crownRight =
            bg_->convertToNodeSpace(crown_->convertToWorldSpace(eng::Vec2(iconRight, 0.0f))).x + 10.0f;
        const float room = starText_->getPositionX() - crownRight;
        // The mark and its gap hang off the text's left side and shrink with it, so they count
        // towards the width.
        const float needed = starText_->getContentSize().width +
                             (starMark_ != nullptr ? starMark_->getContentSize().width + 10.0f : 0.0f);
        // With 200 points of room and 250 needed the scale becomes 0.8. When there is no room at
        // all the scale stays 1, as a zero or negative scale would hide or mirror the text.
        if (needed > room && room > 0.0f) starText_->setScale(room / needed);
    }
}

// The first match wins: current song, then locked, then never played, then the plain paused
// picture. Needs a record. The test for kind 3 is reached with lock state 0, so it means a star
// song that has already been unlocked.
std::string SongSelectItemClass::statePicture() const {
    const SongRecordModel* r = getRecord_fuc();
    const bool current = r->getID() == GameDataClass::getInstance()->getCurrPlaySongIdx();
    if (current) return r->getIsPaly() ? "sorvak/home/bf.png" : "sorvak/home/zt.png";
    if (getLockState() != 0) return "sorvak/home/suo.png";
    if (r->getPlayCount() < 1) {
        return (r->getIsFreeAndNodown() || r->getIsUnLock() == 3) ? "sorvak/home/new.png"
                                                                  : "sorvak/home/zjm_di23.png";
    }
    return "sorvak/home/zt.png";
}

// Decides the animated look, for songs never played that are either free without a download or
// star songs already opened. A star song still locked has a non-zero getIsUnLockSong and fails the
// test.
bool SongSelectItemClass::isNewLook() const {
    const SongRecordModel* r = getRecord_fuc();
    if (r->getPlayCount() >= 1) return false;
    return r->getIsFreeAndNodown() || (r->getIsUnLock() == 3 && r->getIsUnLockSong() == 0);
}

// Stopping the wiggle can leave the icon at any size or angle, so both branches set scale and
// rotation again. The new look disables the icon whatever resetEnabled says.
void SongSelectItemClass::applyIconLook(bool resetEnabled) {
    iconBtn_->stopActionByTag(kWiggleTag);
    if (resetEnabled) iconBtn_->setEnabled(getLockState() == 0);
    if (isNewLook()) {
        iconBtn_->setScale(0.8f);
        iconBtn_->setRotation(0.0f);
        iconBtn_->setEnabled(false);
        // One round lasts 1.2 s, and its turns of -20, +40 and -20 degrees add up to zero, so the
        // icon does not drift as it repeats.
        auto* wiggle = eng::RepeatForever::create(eng::Sequence::create({
            eng::ScaleTo::create(0.2f, 1.2f),
            eng::ScaleTo::create(0.2f, 1.0f),
            eng::RotateBy::create(0.2f, -20.0f),
            eng::RotateBy::create(0.4f, 40.0f),
            eng::RotateBy::create(0.2f, -20.0f),
        }));
        wiggle->setTag(kWiggleTag);
        iconBtn_->runAction(wiggle);
    } else {
        iconBtn_->setScale(1.0f);
        iconBtn_->setRotation(0.0f);
    }
}

void SongSelectItemClass::setBackgroundPicture(bool selected) {
    setPicture(bg_, selected ? "sorvak/home/zjm_di2.png" : "sorvak/home/zjm_di.png");
}

// The argument is ignored: the row compares its own record with the current index in
// GameDataClass. Whoever posts "change_songname" must therefore set that index first. The row of
// the new song starts the music, and the others clear their flags.
void SongSelectItemClass::setSongName(SongRecordModel*) {
    SongRecordModel* r = getRecord_fuc();
    if (bg_ == nullptr || r == nullptr || r->getIsBottom()) return;
    if (r->getID() == GameDataClass::getInstance()->getCurrPlaySongIdx()) {
        r->setIsPitch(true);
        r->setIsPaly(true);
        setPicture(iconBtn_, "sorvak/home/bf.png");
        SongManagerClass::getInstance()->playNewBgMusic(r->getID(), true);
        setBackgroundPicture(true);
        // A bounce still running is stopped first; the new one ends at scale 1, so quick repeated
        // selections leave the row at its normal size.
        stopActionByTag(kBounceTag);
        auto* bounce =
            eng::Sequence::create({eng::ScaleTo::create(0.1f, 0.95f), eng::ScaleTo::create(0.15f, 1.02f),
                                   eng::ScaleTo::create(0.1f, 1.0f)});
        bounce->setTag(kBounceTag);
        runAction(bounce);
    } else {
        r->setIsPitch(false);
        r->setIsPaly(false);
        setPicture(iconBtn_, statePicture());
        setBackgroundPicture(false);
    }
    applyIconLook(true);
}

// Ignores songs that are locked or have never been played. Otherwise the two flags choose the
// action: neither set selects the song, both set pauses it, and selected without playing resumes
// it.
void SongSelectItemClass::onClickIcon(MySprite*) {
    SongRecordModel* r = getRecord_fuc();
    if (r == nullptr || getLockState() != 0 || r->getPlayCount() < 1) return;
    SongManagerClass* songs = SongManagerClass::getInstance();
    const bool playing = r->getIsPaly();
    const bool selected = r->getIsPitch();
    if (!selected && !playing) {
        // Must come before the notification, because setSongName reads this index. Music, flags
        // and pictures are then handled there, not here.
        GameDataClass::getInstance()->setCurrPlaySongIdx(r->getID());
        eng::NotificationCenter::getInstance()->postNotification("change_songname", r);
    } else if (selected && playing) {
        songs->stopMusicBg_fuc();
        r->setIsPaly(false);
        setPicture(iconBtn_, "sorvak/home/zt.png");
    } else if (selected) {
        songs->playNewBgMusic(r->getID(), true);
        r->setIsPaly(true);
        setPicture(iconBtn_, "sorvak/home/bf.png");
    }
    songs->playBtn_Music();
}

void SongSelectItemClass::onUnlockClick_fuc(MySprite*) {
    SongRecordModel* r = getRecord_fuc();
    if (r == nullptr) return;
    SongManagerClass* songs = SongManagerClass::getInstance();
    // Nothing is paid for, watched for or started with a song that cannot be played.
    if (!songs->isSongPlayable_fuc(r->getID())) {
        songs->playErrorEffect_fuc();
        return;
    }
    GameDataClass* data = GameDataClass::getInstance();
    songs->stopMusicBg_fuc();
    switch (getLockState()) {
        case 2: {
            // Sent before the balance is compared, so taps without enough coins are counted as
            // well.
            sendSongEvent("Unlock_Song_Coin_%d_", r);
            const int price = r->getUnLockCoin();
            // An exact match is enough: 500 coins buy a song priced 500 and leave 0, while a price
            // of 600 opens the coin offer and takes nothing.
            if (data->getGoldNum_n() >= price) {
                data->setGoldNum_fuc(data->getGoldNum_n() - price);
                eng::NotificationCenter::getInstance()->postNotification("gold_up");
                SongRecordManagerClass::getInstance()->saveUnlock_fuc(r->getID(), true);
                songs->playEffect_fuc("sorvak/mp3/unlock.mp3", false);
                _songItemSelectStart_fuc(r);
            } else {
                songs->playBtn_Music();
                // There may be no running scene to hold the offer, in which case nothing is shown.
                if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
                    running->addChild(RewardCoinsClass::create(), 110);
                }
            }
            break;
        }
        case 1:
            songs->playBtn_Music();
            // A false result means no timer is started and no video is shown. A true one is paired
            // with removeVideoMc_fuc once the outcome is known.
            if (data->addVideoMc_fuc()) {
                // The outcome belongs to the song tapped, even if this row shows another later.
                videoRecord_ = r;
                schedule([this](float dt) { checkVideoOutcome(dt); }, 0.5f, kVideoCheckKey);
                data->showVideo_fuc("BuySong");
            }
            // Sent for each tap that gets here, even when no video could be started.
            sendSongEvent("Unlock_Song_AD_%d_", r);
            break;
        case 0:
            songs->playBtn_Music();
            _songItemSelectStart_fuc(r);
            sendSongEvent("Play_StartBtn_Song_%d_", r);
            break;
        // Reached for a star lock, whose button is hidden; no unlock or start follows.
        default:
            break;
    }
}

// Runs every 0.5 s until a final outcome appears; there is no time limit of its own.
void SongSelectItemClass::checkVideoOutcome(float) {
    GameDataClass* data = GameDataClass::getInstance();
    const int outcome = data->getVideoCallbackNum_fuc();
    if (outcome != kVideoRewarded && outcome != kVideoNotRewarded) return;
    // The timer is ended before the outcome is handled, so one video cannot unlock or start a song
    // twice.
    unschedule(kVideoCheckKey);
    data->removeVideoMc_fuc();
    // Taken into a local and cleared at once, so the next video starts with no leftover song.
    SongRecordModel* r = videoRecord_;
    videoRecord_ = nullptr;
    SongManagerClass* songs = SongManagerClass::getInstance();
    if (outcome == kVideoNotRewarded) {
        songs->resumeMusicBg_fuc();
        // The tap had stopped the music, so without a reward the preview of the current song is
        // brought back, if that song has a record.
        SongRecordModel* current =
            SongRecordManagerClass::getInstance()->getRecord_fuc(data->getCurrPlaySongIdx());
        if (current != nullptr) {
            songs->playNewBgMusic(current->getID(), true);
            current->setIsPaly(true);
        }
        return;
    }
    if (r == nullptr) return;
    SongRecordManagerClass::getInstance()->saveUnlock_fuc(r->getID(), true);
    songs->playEffect_fuc("sorvak/mp3/unlock.mp3", false);
    // Both flags are off because the unlock effect has just been played and the music was already
    // stopped when the button was tapped.
    _songItemSelectStart_fuc(r, false, false);
}

// Shared last step of playing and of both unlock paths. The record is passed in, as after a video
// it may differ from the one this row shows.
void SongSelectItemClass::_songItemSelectStart_fuc(SongRecordModel* record, bool buttonSound,
                                                   bool stopMusic) {
    if (record == nullptr) return;
    SongManagerClass* songs = SongManagerClass::getInstance();
    if (stopMusic) songs->stopMusicBg_fuc();
    record->setIsPaly(true);
    GameDataClass* data = GameDataClass::getInstance();
    if (data->IsNeedDownLoad_fuc(record->getID())) {
        // Redraws the row, for example to drop a lock just opened, but not when the row has moved
        // on to another record; updating it then would replace what it shows.
        if (record == getRecord_fuc()) updateRecord_fuc(record, kSongItemTypeSong);
        showSongDownload_fuc(eng::Director::getInstance()->getRunningScene(), record->getID());
        return;
    }
    // Played when the run starts directly; the download path returns before this.
    if (buttonSound) songs->playBtn_Music();
    SongRecordManagerClass::getInstance()->startGamePlay_fuc(record->getID(), false, true, true);
}
