#pragma once
// A frame animation: a list of frames (sprite frames of the drawing layer, held as Refs),
// a delay per frame and a loop count; Animate plays one on a node through
// Node::setAnimationFrame.
#include <vector>

#include "core/ActionInterval.h"
#include "core/Ref.h"

namespace eng {

class Animation : public Ref {
  public:
    /// A new autoreleased animation; frames are retained. delayPerUnit in seconds.
    static Animation* create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops = 1);
    /// Same from a vector of any Ref subclass (e.g. sprite frames).
    template <class F>
    static Animation* createWithSpriteFrames(const std::vector<F*>& frames, float delayPerUnit,
                                             unsigned loops = 1) {
        Animation* a = create({}, delayPerUnit, loops);
        a->frames_.reserve(frames.size());
        for (F* f : frames) a->addFrame(f);
        return a;
    }
    ~Animation() override;

    /// Appends a frame (retained).
    void addFrame(Ref* frame);
    const PoolVector<Ref*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    /// When true, Animate shows the frame the node had before once it ends.
    void setRestoreOriginalFrame(bool on) { restoreOriginal_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }
    /// Seconds of one loop.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    Animation() = default;
    PoolVector<Ref*> frames_;
    float delay_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

class Animate : public ActionInterval {
  public:
    /// A new autoreleased action playing animation (retained); nullptr is refused (nullptr).
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_; }

  private:
    Animation* animation_ = nullptr;
    Ref* originalFrame_ = nullptr;
    int lastIndex_ = -1;
};

}  // namespace eng
