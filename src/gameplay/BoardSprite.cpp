/*
 * Turns picture names into frames or sprites; because the frame cache is asked first, a cached
 * frame hides a picture file of the same name.
 */
#include "gameplay/BoardSprite.h"

#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

eng::SpriteFrame* boardSpriteFrame_fuc(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        return frame;
    }
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(name);
    // Callers must check for null here, whereas boardCreateSprite_fuc leaves a missing picture to
    // Sprite::create.
    return texture != nullptr ? eng::SpriteFrame::createWithTexture(texture) : nullptr;
}

eng::Sprite* boardCreateSprite_fuc(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    return eng::Sprite::create(name);
}
