#pragma once
// A skeletal figure: a tree of bone nodes, each with an optional picture, posed by the
// movements of its ArmatureAnimation. Anchor (0, 0); the armature's origin is the bones' origin.
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Node.h"
#include "render/ArmatureData.h"

namespace eng {

class ArmatureAnimation;
class Sprite;

class Armature : public Node {
public:
    /// An autoreleased armature of the definition `name` from ArmatureDataManager. An unknown
    /// name gives an armature with no bones whose animation knows no movement (logged).
    static Armature* create(const std::string& name);
    ~Armature() override;

    /// The animation player (owned by the armature; never null).
    ArmatureAnimation* getAnimation() const { return animation_; }
    /// The bone node called `name` (not retained) or null. Its child "picture" is its sprite.
    Node* getBone(const std::string& name) const;
    /// The picture of a bone (not retained) or null.
    Sprite* getBonePicture(const std::string& name) const;
    const std::string& getArmatureName() const { return name_; }
    /// The definition the armature was made from (null for an unknown name).
    const ArmatureData* getArmatureData() const { return data_.get(); }

    void onEnter() override;
    void update(float dt) override;

protected:
    Armature() = default;

private:
    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    ArmatureAnimation* animation_ = nullptr;
    std::unordered_map<std::string, Node*> bones_;
};

}  // namespace eng
