#include "hud/StarCrownViewClass.h"

#include <algorithm>

#include "kit/tukUIKit.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"

namespace {

// Shows picture `name` on an existing icon. A missing picture empties the icon, as a sprite made
// from it would be: keeping the old picture would show a lit icon for an unlit one (or a star
// for a crown) after the count changes.
void showPicture(eng::Sprite* icon, const std::string& name) {
    if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name)) {
        icon->setSpriteFrame(frame);
    } else {
        icon->setTexture(static_cast<eng::Texture2D*>(nullptr));
        icon->setTextureRect(eng::Rect());
    }
}

}  // namespace

StarCrownViewClass* StarCrownViewClass::create(int count, const std::string& starPng,
                                               const std::string& starDisablePng, const std::string& crownPng,
                                               const std::string& crownDisablePng, bool showDisabled) {
    auto* view = new StarCrownViewClass();
    view->mStarCount = count;
    view->mStarPng = starPng;
    view->mStarDisablePng = starDisablePng;
    view->mCrownPng = crownPng;
    view->mCrownDisablePng = crownDisablePng;
    view->mIsDisableShow = showDisabled;
    if (!view->initView_fuc()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool StarCrownViewClass::initView_fuc() {
    for (eng::Sprite*& icon : mIcons) {
        icon = tuk_CreateSprite_fuc(mStarDisablePng);
    }
    const eng::Size picture = mIcons[0]->getContentSize();
    mCellWidth = 0.8f * picture.width;
    mCellHeight = picture.height;
    mCellGap = 0.08f * mCellWidth;
    setContentSize(eng::Size(3.0f * (mCellWidth + mCellGap), mCellHeight));
    for (eng::Sprite* icon : mIcons) {
        addChild(icon);
    }
    updateView_fuc(mStarCount);
    return true;
}

void StarCrownViewClass::updateView_fuc(int count) {
    mStarCount = count;
    const bool crowns = count >= 4;
    // A damaged count must not give a negative width or more than three lit icons.
    const int lit = std::clamp(crowns ? count - 3 : count, 0, 3);
    const float step = mCellWidth + mCellGap;
    setContentSize(eng::Size(static_cast<float>(mIsDisableShow ? 3 : lit) * step, mCellHeight));
    for (int j = 0; j < 3; ++j) {
        eng::Sprite* icon = mIcons[static_cast<size_t>(j)];
        // The extra 20 points per icon spread the row beyond the content size on purpose.
        icon->setPosition(step * (static_cast<float>(j) + 0.5f) + 20.0f * static_cast<float>(j),
                          mCellHeight / 2.0f);
        if (j < lit) {
            showPicture(icon, crowns ? mCrownPng : mStarPng);
            icon->setVisible(true);
        } else {
            showPicture(icon, crowns ? mCrownDisablePng : mStarDisablePng);
            icon->setVisible(mIsDisableShow);
        }
    }
}

void StarCrownViewClass::setStarPos_fuc(float d) {
    mIcons[0]->setPositionX(mIcons[0]->getPositionX() - d);
    mIcons[2]->setPositionX(mIcons[2]->getPositionX() + d);
}

void StarCrownViewClass::setOpacity(uint8_t opacity) {
    eng::Node::setOpacity(opacity);
    for (eng::Sprite* icon : mIcons) {
        if (icon != nullptr) {
            icon->setOpacity(opacity);
        }
    }
}

eng::Sprite* StarCrownViewClass::getIcon_fuc(int j) const {
    return j >= 0 && j < 3 ? mIcons[static_cast<size_t>(j)] : nullptr;
}
