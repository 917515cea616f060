/*
 * Gathers the helpers that screens share for finding pictures, placing and tinting node trees,
 * testing touches, handling small texts and making buttons. Picture look-ups ask the sprite-frame
 * cache before they go to a file, so a packed picture wins over a loose one of the same name. The
 * tree helpers recurse through the children and leave the node they are given unchanged. The
 * functions keep no state of their own between calls.
 */
#include "kit/tukUIKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Node.h"
#include "render/Scale9Sprite.h"
#include "render/ScrollView.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

eng::Sprite* tuk_CreateSprite_fuc(const std::string& name, bool /*flag*/) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frame);
        s->setName(name);
        return s;
    }
    if (!name.empty()) {
        eng::Sprite* s = eng::Sprite::create(name);
        // A sprite without a texture means the file gave no picture; it is dropped for the unnamed
        // empty sprite below, so a caller can tell a miss by the missing texture.
        if (s->getTexture() != nullptr) {
            s->setName(name);
            return s;
        }
    }
    return eng::Sprite::create();
}

eng::SpriteFrame* tuk_GetSpriteFrame_fuc(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return frame;
    // The frame a sprite of the file would have (the whole picture), made without that sprite:
    // a collected coin asks for five of them.
    eng::Texture2D* texture = name.empty() ? nullptr : eng::TextureCache::getInstance()->addImage(name);
    return texture != nullptr ? eng::SpriteFrame::createWithTexture(texture) : nullptr;
}

// For a 960 x 640 window and no node, (0.5, 0.25) gives (480, 160).
tukPerVec perVec_fuc(float fx, float fy, const eng::Node* node) {
    const eng::Size base =
        node != nullptr ? node->getContentSize() : eng::Director::getInstance()->getVisibleSize();
    return tukPerVec(base.width * fx, base.height * fy);
}

void tuk_CoverCanvas_fuc(eng::Node* picture, const eng::Size& canvas) {
    if (picture == nullptr) return;
    picture->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.5f));
    const eng::Size s = picture->getContentSize();
    // The 10 extra points are shared by two opposite edges. A 480 x 320 picture on a 960 x 640
    // canvas is scaled by 970 / 480 and 650 / 320, so the two axes may differ slightly. The size
    // test keeps an empty picture from dividing by zero.
    if (s.width > 0 && s.height > 0) picture->setScale((canvas.width + 10.0f) / s.width, (canvas.height + 10.0f) / s.height);
}

void setChildrenOpacity(eng::Node* node, uint8_t opacity) {
    if (node == nullptr) return;
    for (eng::Node* child : node->getChildren()) {
        child->setOpacity(opacity);
        setChildrenOpacity(child, opacity);
    }
}

void setChildrenColor(eng::Node* node, const eng::Color3B& color) {
    if (node == nullptr) return;
    for (eng::Node* child : node->getChildren()) {
        child->setColor(color);
        setChildrenColor(child, color);
    }
}

void setChildrenOpacityAtc(eng::Node* node, uint8_t opacity, float seconds) {
    if (node == nullptr) return;
    for (eng::Node* child : node->getChildren()) {
        // A fade already under way would go on changing the opacity against the new one, so it is
        // stopped first.
        child->stopAllActions();
        child->runAction(eng::FadeTo::create(seconds, opacity));
        // This leaves the child itself alone, so it does not disturb the fade just started; only
        // the levels below jump to the final opacity.
        setChildrenOpacity(child, opacity);
    }
}

// The walk starts at the parent, so the node's own visibility is not tested here and stays the
// caller's matter. A null node skips the loop and gives false.
bool tuk_isShownToTouch_fuc(const eng::Node* node, const eng::Vec2& worldPoint) {
    for (const eng::Node* p = node != nullptr ? node->getParent() : nullptr; p != nullptr; p = p->getParent()) {
        if (!p->isVisible()) return false;
        const auto* list = dynamic_cast<const eng::ScrollView*>(p);
        if (list != nullptr && list->isClippingToBounds() && !list->getViewRect().containsPoint(worldPoint))
            return false;
    }
    return node != nullptr;
}

// Copies the text piece by piece and fills just one conversion: "%03d/%d" with 7 gives "007/%d".
std::string tuk_formatString_fuc(const std::string& format, int value) {
    std::string out;
    bool filled = false;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // Handled before the conversions, so "%%" does not use up the one value: "%%%d" with 5
        // gives "%5".
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Read one conversion: flags, width, precision, length, letter. Only digits and the flag
        // characters are copied into the conversion handed to snprintf, with the letter we accept.
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr) ++j;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
        }
        // Length letters are skipped but not copied, since the value passed is a plain int: "%lld"
        // is handed on as "%d".
        const size_t lengthStart = j;
        while (j < format.size() && std::strchr("hlLqjzt", format[j]) != nullptr) ++j;
        const char conv = j < format.size() ? format[j] : '\0';
        // The end of the text is tested before strchr, which would otherwise find '\0' as the
        // terminator of its list and accept it.
        if (filled || conv == '\0' || std::strchr("diuxXoc", conv) == nullptr) {
            // Not ours to fill: the text stays as it was written.
            out.append(format, i, (conv == '\0' ? j : j + 1) - i);
            i = conv == '\0' ? j : j + 1;
            continue;
        }
        const std::string conversion = format.substr(i, lengthStart - i) + conv;
        char buffer[64];
        const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
        // snprintf returns the length the full result would have had, so it is capped at the 63
        // characters the buffer holds: "%100d" returns 100 but adds 63.
        if (n > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
        filled = true;
        i = j + 1;
    }
    return out;
}

std::vector<std::string> splitString_fuc(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at start each time without moving it on, and the loop
    // would never end.
    if (separator.empty()) return pieces;
    size_t start = 0;
    // In "a,,b," the separator is found at 1, 2 and 4, which gives "a", "" and "b". What follows
    // the last match is never pushed.
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

MySprite* tuk_CreateMySprite(const std::string& name, MySprite::ClickCallback callback, int effect) {
    if (name.empty()) return nullptr;
    MySprite* s = nullptr;
    // The cache is only asked whether the frame exists; the factory then looks it up again by
    // name. One branch runs, so the callback is moved once.
    if (eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr) {
        s = MySprite::createWithSpriteFrameName(name, std::move(callback), effect);
    } else {
        s = MySprite::create(name, std::move(callback), effect);
    }
    if (s != nullptr) s->setName(name);
    return s;
}

MySprite* tuk_Create9ScaleMySprite(const eng::Size& size, eng::Scale9Sprite* ninePatch,
                                   MySprite::ClickCallback callback, int effect, const eng::Color3B& color) {
    MySprite* s = MySprite::createEmpty(size, std::move(callback), effect);
    if (ninePatch != nullptr) {
        // Sized here to match the button's own size, so the picture and the button's content area
        // cover the same rectangle.
        ninePatch->setPreferredSize(size);
        ninePatch->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
        ninePatch->setColor(color);
        s->addChild(ninePatch);
    }
    return s;
}
