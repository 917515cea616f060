/*
 * Builds a tree of bone nodes from a shared definition and steps its animation every update.
 * create() makes the nodes in the definition's order and records them by name; the animation later
 * finds them through getBone() and moves them.
 */
#include "render/Armature.h"

#include "core/Log.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureDataManager.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"

namespace eng {

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    a->name_ = name;
    a->setName(name);
    // Shared, not copied: it outlives a removed file all the same.
    a->data_ = ArmatureDataManager::getInstance()->shareArmatureData(name);
    if (!a->data_) {
        ENG_LOGE("armature %s is not defined", name.c_str());
    }
    // Made even without data, so getAnimation() has a player to return. The reference from new is
    // given back in the destructor.
    a->animation_ = new ArmatureAnimation(a, a->data_);
    if (a->data_) {
        for (const BoneData& b : a->data_->bones) {
            Node* bone = Node::create();
            bone->setName(b.name);
            bone->setPosition(b.x, b.y);
            bone->setScaleX(b.scaleX);
            bone->setScaleY(b.scaleY);
            bone->setRotation(b.rotation);
            bone->setOpacity(static_cast<uint8_t>(b.opacity));
            bone->setCascadeOpacityEnabled(true);
            bone->setCascadeColorEnabled(true);
            if (!b.picture.empty()) {
                // The picture name is tried as a sprite frame first and taken as a file only when
                // no such frame is cached.
                Sprite* pic = SpriteFrameCache::getInstance()->getSpriteFrameByName(b.picture)
                                  ? Sprite::createWithSpriteFrameName(b.picture)
                                  : Sprite::create(b.picture);
                pic->setAnchorPoint(Vec2(b.anchorX, b.anchorY));
                bone->addChild(pic, 0, std::string("picture"));
            }
            // Parents come first in the data, so a parent bone always exists here.
            auto parent = b.parent.empty() ? a->bones_.end() : a->bones_.find(b.parent);
            // A bone with no parent, or one not found, hangs from the armature itself.
            Node* holder = parent == a->bones_.end() ? static_cast<Node*>(a) : parent->second;
            holder->addChild(bone, b.z);
            a->bones_[b.name] = bone;
        }
    }
    a->setCascadeOpacityEnabled(true);
    a->setCascadeColorEnabled(true);
    a->autorelease();
    return a;
}

Armature::~Armature() {
    if (animation_) animation_->release();
}

Node* Armature::getBone(const std::string& name) const {
    auto it = bones_.find(name);
    return it == bones_.end() ? nullptr : it->second;
}

Sprite* Armature::getBonePicture(const std::string& name) const {
    Node* bone = getBone(name);
    // The name matches the one create() gives the sprite. A missing child or one of another class
    // gives null.
    return bone ? dynamic_cast<Sprite*>(bone->getChildByName("picture")) : nullptr;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    // The movement callback may remove us; keep alive until the frame's pool drain.
    retain();
    // The extra reference protects the animation as well: its update() still reads its own members
    // after a callback returns, and the armature's destructor releases it.
    animation_->update(dt);
    autorelease();
}

}  // namespace eng
