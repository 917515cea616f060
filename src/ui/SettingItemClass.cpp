/*
 * Builds a settings row: a clickable plate with an icon, a title that is either a picture or a
 * text label, and an optional arrow. Both create overloads let make() prepare the plate and the
 * fields, store their own kind of title, then call layOut() once to place and attach the children.
 */
#include "ui/SettingItemClass.h"

#include "kit/tukUIKit.h"
#include "render/Label.h"
#include "render/Sprite.h"

namespace {
const eng::Color3B kTitlePictureColour(177, 255, 236);
}

SettingItemClass* SettingItemClass::make(const std::string& icon, ClickCallback callback, bool hasArrow,
                                         const eng::Color3B& arrowColour) {
    auto* row = new SettingItemClass();
    // Without its plate there is no row, and both create overloads pass the null on. The row is
    // not yet in the autorelease pool here, so it is deleted directly.
    if (!row->initWithFile(kRowPicture)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    row->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    row->setCallback(std::move(callback));
    row->setClickEffect(kClickEffectScale);
    row->setIsSwallowTouch(false);
    row->hasArraw_ = hasArrow;
    row->arrawColor_ = arrowColour;
    row->icon_ = tuk_CreateSprite_fuc(icon);
    return row;
}

// The type of the title pointer picks the overload, so a bare nullptr would be ambiguous. A typed
// null gives a row without a title.
SettingItemClass* SettingItemClass::create(const std::string& icon, ClickCallback callback, eng::Sprite* titlePicture,
                                           bool hasArrow, const eng::Color3B& arrowColour) {
    SettingItemClass* row = make(icon, std::move(callback), hasArrow, arrowColour);
    if (row == nullptr) return nullptr;
    row->title_ = titlePicture;
    row->layOut();
    return row;
}

SettingItemClass* SettingItemClass::create(const std::string& icon, ClickCallback callback, eng::Label* titleLabel,
                                           bool hasArrow, const eng::Color3B& arrowColour) {
    SettingItemClass* row = make(icon, std::move(callback), hasArrow, arrowColour);
    if (row == nullptr) return nullptr;
    row->titleTTF_ = titleLabel;
    row->layOut();
    return row;
}

// Must run only once per row, since it adds the children. On a plate 600 wide, a picture title
// starts at x 210, a text title at 90, and the arrow is centred on 510.
void SettingItemClass::layOut() {
    const eng::Size s = getContentSize();
    icon_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    // The icon starts 100 points left of the plate, outside the row's content size.
    icon_->setPosition(eng::Vec2(-100, s.height / 2));
    addChild(icon_, 0, "icon");
    if (title_ != nullptr) {
        title_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        title_->setPosition(eng::Vec2(s.width * 0.35f, s.height / 2));
        title_->setColor(kTitlePictureColour);
        addChild(title_, 0, "title");
    }
    if (titleTTF_ != nullptr) {
        titleTTF_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        titleTTF_->setPosition(eng::Vec2(s.width * 0.15f, s.height / 2));
        titleTTF_->setColor(eng::Color3B::WHITE);
        titleTTF_->setTextColor(eng::Color4B::WHITE);
        titleTTF_->setOpacity(200);
        addChild(titleTTF_, 0, "titleTTF");
    }
    if (hasArraw_) {
        eng::Sprite* arrow = tuk_CreateSprite_fuc("sorvak/language/jiantou.png");
        arrow->setPosition(eng::Vec2(s.width * 0.85f, s.height / 2));
        arrow->setColor(arrawColor_);
        addChild(arrow, 0, "arrow");
    }
}
