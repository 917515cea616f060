/*
 * Builds a row from a plate, a name label and a radio mark, and turns a tap on it into a language
 * change. Creation, a reused cell and the "notify_language" message all go through refresh(),
 * which compares languageType_ with the manager's current language. The touch handlers share
 * beginPoint_ and touchCancelled_, and a tap counts only if the flag is still false when the
 * finger lifts. The touch listener lives from onEnter to onExit, but the notification observer
 * stays until the destructor.
 */
#include "ui/LanguageListItemClass.h"

#include <cmath>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "core/Touch.h"
#include "data/MultiLanguageManagerClass.h"
#include "data/MySelfLabelTTF.h"
#include "kit/tukUIKit.h"
#include "render/ScrollView.h"
#include "songs/SongManagerClass.h"

namespace {

bool isCurrent(int type) { return MultiLanguageManagerClass::getInstance()->getCurLanguageType() == type; }

// When no frame is found for the picture, the sprite keeps the one it has.
void show(eng::Sprite* sprite, const std::string& picture) {
    if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(picture)) sprite->setSpriteFrame(frame);
}

}  // namespace

LanguageListItemClass* LanguageListItemClass::create(int languageType, const std::string& displayName) {
    auto* row = new LanguageListItemClass();
    if (!row->initWithFile("sorvak/language/yuyan_di1.png")) row->init();
    row->autorelease();
    row->languageType_ = languageType;
    row->displayName_ = displayName;
    row->nameLabel_ =
        MySelfLabelTTF::create(displayName, 40, eng::Size::ZERO, eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    row->nameLabel_->setColor(eng::Color3B::WHITE);
    row->nameLabel_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    row->addChild(row->nameLabel_, 1, "name");
    row->radio_ = tuk_CreateSprite_fuc("sorvak/language/anniu1.png");
    row->addChild(row->radio_, 1, "radio");
    // refresh() uses nameLabel_ and radio_, so it has to wait until both exist.
    row->refresh();
    // The lambda holds a bare pointer to the row; the removal in the destructor keeps it from
    // being called on a deleted row.
    eng::NotificationCenter::getInstance()->addObserver(
        row, [row](eng::Ref*) { row->refresh(); }, "notify_language");
    return row;
}

LanguageListItemClass::~LanguageListItemClass() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void LanguageListItemClass::updateView_fuc(int languageType, const std::string& displayName) {
    languageType_ = languageType;
    displayName_ = displayName;
    nameLabel_->updateView_fuc(displayName);
    refresh();
}

void LanguageListItemClass::refresh() {
    const bool current = isCurrent(languageType_);
    show(this, current ? "sorvak/language/yuyan_di2.png" : "sorvak/language/yuyan_di1.png");
    show(radio_, current ? "sorvak/language/anniu2.png" : "sorvak/language/anniu1.png");
    // Read after the plate is chosen, so the children fit the plate now shown: at 600 by 100 the
    // name starts at x 28.2 and the mark sits at x 528, both at y 50.
    const eng::Size s = getContentSize();
    nameLabel_->setPosition(eng::Vec2(s.width * 0.047f, s.height / 2));
    radio_->setPosition(eng::Vec2(s.width - 72, s.height / 2));
}

void LanguageListItemClass::onEnter() {
    eng::Sprite::onEnter();
    if (listener_ != nullptr) return;
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](eng::Touch*, eng::Event*) { touchCancelled_ = true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void LanguageListItemClass::onExit() {
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    eng::Sprite::onExit();
}

// Takes a world point. The row's rectangle is tested in the row's own space, but the window of
// each clipping list above it in world space.
bool LanguageListItemClass::insideRow(const eng::Vec2& world) const {
    const eng::Size s = getContentSize();
    if (!eng::Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world))) return false;
    // A row scrolled out of the list's window is not drawn there, so it takes no touch there.
    for (const eng::Node* n = getParent(); n != nullptr; n = n->getParent()) {
        if (const auto* list = dynamic_cast<const eng::ScrollView*>(n)) {
            if (list->isClippingToBounds() && !list->getViewRect().containsPoint(world)) return false;
        }
    }
    return true;
}

bool LanguageListItemClass::onTouchBegan(eng::Touch* touch, eng::Event*) {
    beginPoint_ = convertToNodeSpace(touch->getLocation());
    // isVisible() is asked of the whole parent chain, so a row under a hidden parent takes no
    // touch.
    for (const eng::Node* n = this; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!insideRow(touch->getLocation())) return false;
    touchCancelled_ = false;
    return true;
}

void LanguageListItemClass::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (touchCancelled_) return;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // The flag stays set for the rest of the touch, so a finger that comes back to its start is
    // still no tap. A vertical move of exactly 5 points passes, 5.5 does not; sideways movement
    // counts only once it leaves the row.
    if (!insideRow(touch->getLocation()) || std::fabs(p.y - beginPoint_.y) > kTapSlop) touchCancelled_ = true;
}

void LanguageListItemClass::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (touchCancelled_ || !insideRow(touch->getLocation())) return;
    SongManagerClass* sound = SongManagerClass::getInstance();
    sound->playClickEffect_fuc();
    // A tap on the current language's row gives the click sound and nothing more.
    if (isCurrent(languageType_)) return;
    // The switch posts "notify_language", which may rebuild the list this row lives in.
    retain();
    MultiLanguageManagerClass::getInstance()->changeLanguage_fuc(languageType_);
    sound->playBtn_Music();
    release();
}
