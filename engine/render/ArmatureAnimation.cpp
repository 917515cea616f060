/*
 * Plays one movement at a time and poses the bones from its keyframes. play() resolves the moved
 * bones into tracks, poses them at time 0 and reports the start; update() advances the time, calls
 * apply() and then reports completed runs. State and pose are settled before each event, because
 * the callback may start another movement.
 */
#include "render/ArmatureAnimation.h"

#include <algorithm>

#include "core/Log.h"
#include "render/Armature.h"

namespace eng {

ArmatureAnimation::ArmatureAnimation(Armature* armature, std::shared_ptr<const ArmatureData> data)
    : armature_(armature), data_(std::move(data)) {}

bool ArmatureAnimation::hasMovement(const std::string& movementName) const {
    return data_ && data_->findMovement(movementName) != nullptr;
}

bool ArmatureAnimation::play(const std::string& movementName, int loop) {
    const MovementData* m = data_ ? data_->findMovement(movementName) : nullptr;
    if (!m) {
        ENG_LOGW("armature %s has no movement %s", armature_ ? armature_->getArmatureName().c_str() : "?",
                 movementName.c_str());
        return false;
    }
    // This pointer and those in the tracks point into the definition, which data_ keeps alive.
    movement_ = m;
    current_ = movementName;
    time_ = 0;
    tracks_.clear();
    if (armature_ && data_) {
        for (const BoneData& setup : data_->bones) {
            // A bone without keyframes here gets no track, so it keeps whatever pose it had
            // before.
            auto it = m->frames.find(setup.name);
            Node* bone = it == m->frames.end() || it->second.empty() ? nullptr : armature_->getBone(setup.name);
            if (bone) tracks_.push_back(Track{bone, &setup, &it->second, 0});
        }
    }
    loop_ = loop < 0 ? m->loop : loop > 0;
    playing_ = true;
    paused_ = false;
    apply();
    fire(MovementEventType::START);
    return true;
}

void ArmatureAnimation::stop() { playing_ = false; }

void ArmatureAnimation::fire(MovementEventType type) {
    if (!callback_) return;
    auto cb = callback_;  // the callback may replace itself
    cb(armature_, type, current_);
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || !movement_) return;
    const MovementData* m = movement_;
    const float duration = m->duration;
    time_ += dt * speed_;
    // Without a length there is nothing to subtract per loop, so this case is handled apart: a
    // looping movement just holds its pose and reports no loop ends.
    if (duration <= 0) {
        time_ = 0;
        apply();
        if (!loop_) {
            playing_ = false;
            fire(MovementEventType::COMPLETE);
        }
        return;
    }
    if (time_ < duration) {
        apply();
        return;
    }
    if (!loop_) {
        time_ = duration;
        apply();
        // Cleared before the event, so that a play() from the callback is not undone afterwards.
        playing_ = false;
        fire(MovementEventType::COMPLETE);
        return;
    }
    // A long frame may cover several loops; each one is reported.
    int loops = 0;
    // With a duration of 0.5 and a time of 1.2, two loops are counted and about 0.2 remains. The
    // cap bounds the work of a huge step; the time then restarts at 0.
    while (time_ >= duration && loops < 1000) {
        time_ -= duration;
        ++loops;
    }
    if (time_ >= duration) time_ = 0;
    apply();
    // A copy, since a callback may change current_. The remaining reports are dropped once it
    // stops playback or switches movement.
    const std::string playing = current_;
    for (int i = 0; i < loops && movement_ == m && current_ == playing && playing_; ++i)
        fire(MovementEventType::LOOP_COMPLETE);
}

void ArmatureAnimation::apply() {
    if (!movement_) return;
    for (Track& track : tracks_) {
        const std::vector<BoneFrame>& frames = *track.frames;
        const BoneData& setup = *track.setup;
        // The keyframe pair around the current time; outside them the nearest one holds. Time
        // only moves on within a movement, so the search goes on from last frame's pair.
        std::size_t hi = track.next;
        if (hi > 0 && frames[hi - 1].t > time_) hi = 0;  // a new loop
        while (hi < frames.size() && frames[hi].t <= time_) ++hi;
        track.next = hi;
        // For keyframes at 0 and 1 and a time of 0.25, hi is 1 and k is 0.25, so x from 10 to 20
        // gives 12.5. Before the first or after the last keyframe a and b are the same one and k
        // is 0. play() admits no empty list, so size() - 1 cannot wrap.
        const BoneFrame& a = frames[hi == 0 ? 0 : hi - 1];
        const BoneFrame& b = frames[std::min(hi, frames.size() - 1)];
        const float span = b.t - a.t;
        const float k = span > 0 ? std::clamp((time_ - a.t) / span, 0.0f, 1.0f) : 0.0f;
        // A keyframe lacking a field counts as holding the setup value at its time: from x = 10 to
        // a keyframe without x, with setup x = 4, halfway gives 7.
        auto field = [&](unsigned flag, float BoneFrame::*member, float setupValue) {
            const float va = (a.has & flag) ? a.*member : setupValue;
            const float vb = (b.has & flag) ? b.*member : setupValue;
            return va + (vb - va) * k;
        };
        Node* bone = track.bone;
        bone->setPosition(field(BoneFrame::X, &BoneFrame::x, setup.x), field(BoneFrame::Y, &BoneFrame::y, setup.y));
        bone->setScaleX(field(BoneFrame::ScaleX, &BoneFrame::scaleX, setup.scaleX));
        bone->setScaleY(field(BoneFrame::ScaleY, &BoneFrame::scaleY, setup.scaleY));
        bone->setRotation(field(BoneFrame::Rotation, &BoneFrame::rotation, setup.rotation));
        bone->setOpacity(static_cast<uint8_t>(std::clamp(field(BoneFrame::Opacity, &BoneFrame::opacity, setup.opacity), 0.0f, 255.0f)));
    }
}

}  // namespace eng
