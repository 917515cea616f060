/*
 * Retains a list of frames and plays it on a node by turning elapsed time into a frame index.
 * Animate fixes its duration when created but reads frames, delay and loops again at each update,
 * so later changes to the Animation do not alter how long the action runs.
 */
#include "core/Animation.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Node.h"

namespace eng {

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    auto* a = new Animation();
    for (Ref* f : frames) a->addFrame(f);
    a->delay_ = delayPerUnit > 0.0f ? delayPerUnit : 0.0f;
    a->loops_ = loops;
    a->autorelease();
    return a;
}

Animation::~Animation() {
    for (Ref* f : frames_) f->release();
}

void Animation::addFrame(Ref* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        ENG_LOGE("Animate::create: null animation");
        return nullptr;
    }
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->setDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restarted action still holds the frame saved by its previous run, so that reference is
    // dropped before a new one is taken.
    if (originalFrame_) {
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    if (animation_->getRestoreOriginalFrame()) {
        originalFrame_ = target->getAnimationFrame();
        if (originalFrame_) originalFrame_->retain();
    }
    // No index equals -1, so the first update sets a frame even when it is frame 0.
    lastIndex_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!target_ || frames.empty()) return;
    const long n = static_cast<long>(frames.size());
    const long total = n * std::max(1u, animation_->getLoops());
    // Frame k shows from k x delay on; the epsilon keeps a frame boundary that float time
    // reaches a hair early on the frame it belongs to.
    const double time = static_cast<double>(t) * duration_;
    const double delay = animation_->getDelayPerUnit();
    // With 4 frames, delay 0.1 and 2 loops, t = 0.5 gives time 0.4, k = 4 and index 0, the start
    // of the second loop. At t = 1, k = 8 is clamped to 7, index 3. A zero delay goes straight to
    // the last frame.
    long k = delay > 0.0 ? static_cast<long>(std::floor((time + kActionTimeEpsilon) / delay)) : total - 1;
    k = std::clamp(k, 0L, total - 1);
    const int index = static_cast<int>(k % n);
    if (index != lastIndex_) {
        lastIndex_ = index;
        target_->setAnimationFrame(frames[static_cast<size_t>(index)]);
    }
}

void Animate::stop() {
    if (target_ && originalFrame_) target_->setAnimationFrame(originalFrame_);
    ActionInterval::stop();
}

}  // namespace eng
