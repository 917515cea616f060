#pragma once
// Plays the named movements of an armature: keyframes per bone, interpolated linearly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "render/ArmatureData.h"

namespace eng {

class Armature;
class Node;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementName)>;

    /// Made by its Armature; `armature` is not retained (the armature owns the animation).
    ArmatureAnimation(Armature* armature, std::shared_ptr<const ArmatureData> data);

    /// Starts `movementName` from its first frame. loop: -1 = as defined, 0 = once, 1 = for ever.
    /// An unknown name is logged and changes nothing; false then.
    bool play(const std::string& movementName, int loop = -1);
    /// True when the armature defines that movement.
    bool hasMovement(const std::string& movementName) const;
    /// Stops at the current pose (no completion event).
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    /// The movement playing or last played ("" before the first play).
    const std::string& getCurrentMovementID() const { return current_; }
    /// Seconds into the current movement.
    float getCurrentTime() const { return time_; }
    /// Playback speed factor (1 = as defined; negative is taken as 0).
    void setSpeedScale(float scale) { speed_ = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return speed_; }

    /// Called at the start of a movement, when a non-looping one completes, and at each loop end.
    /// The callback may play another movement or remove the armature.
    void setMovementEventCallFunc(MovementEventCallback callback) { callback_ = std::move(callback); }

    /// Advances the movement by dt seconds and poses the bones (called by the armature each frame).
    void update(float dt);

private:
    void apply();
    void fire(MovementEventType type);
    // The bones the current movement moves, found once when it starts (not by name per frame).
    struct Track {
        Node* bone;
        const BoneData* setup;
        const std::vector<BoneFrame>* frames;
        std::size_t next;  // first keyframe after the current time, kept between frames
    };
    std::vector<Track> tracks_;

    Armature* armature_;
    std::shared_ptr<const ArmatureData> data_;
    const MovementData* movement_ = nullptr;
    std::string current_;
    float time_ = 0;
    float speed_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    MovementEventCallback callback_;
};

}  // namespace eng
