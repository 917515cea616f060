#pragma once
// Shows a part of a sprite's picture by percentage: a bar that grows from a midpoint along the
// axes of its change rate, or a ring swept clockwise (or anticlockwise) from twelve o'clock
// around the midpoint. ProgressTo / ProgressFromTo drive it through setPercentage.
// Anchor (0.5, 0.5); content size = the sprite's.
#include <vector>

#include "core/Node.h"
#include "render/Renderer.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    /// An autoreleased timer showing `sprite` (retained; it is not a child). Type RADIAL,
    /// midpoint (0.5, 0.5), change rate (1, 1), 0 percent. A null sprite gives a timer that
    /// draws nothing.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    /// Percent shown, clamped to 0..100.
    void setPercentage(float percent) override;
    float getPercentage() const override { return percentage_; }
    /// BAR: the point (content fractions) the bar grows from; RADIAL: the centre of the ring.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    /// BAR: how much each axis grows with the percentage ((1, 0) = horizontal only).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    /// RADIAL: sweep anticlockwise instead of clockwise.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    /// The sprite shown (not retained for the caller) or null; setting another one retains it
    /// and takes its content size.
    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);

    /// The shape of the visible part as triangles (node space; the colour is not set).
    /// Empty at 0 percent or without a picture.
    void buildGeometry(std::vector<RenderVertex>& vertices, std::vector<int>& indices) const;

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    ProgressTimer();

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
    bool reverse_ = false;
    // Drawing scratch, kept between frames so that a redraw does not allocate.
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
