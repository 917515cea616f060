#pragma once
// Screen adaptation: turns any window into one design coordinate space whose one axis equals
// the reference canvas (720 wide on screens as tall as 9:16 or taller, 1280 high on wider
// screens) and whose other axis follows the window's aspect ratio, up to 3:4; a window wider
// than that gets the 3:4 canvas, centred.
#include "core/Types.h"

class GameConfigClass {
public:
    /// Width / height of the widest canvas a portrait layout takes (3:4).
    static constexpr float kWidestAspect = 3.0f / 4.0f;

    /// The one instance; the first call creates it and runs initData_fuc(). Never freed.
    static GameConfigClass* getInstance();

    virtual ~GameConfigClass() = default;

    /// Design coordinate space in use (points); 0 x 0 until initData_fuc ran.
    virtual eng::Size getDesignResolutionSize() const;
    virtual void setDesignResolutionSize(const eng::Size& size);
    /// Scale factor for full-screen backgrounds (1.0 before initData_fuc).
    virtual float getBgScale() const;
    virtual void setBgScale(float scale);
    /// Design width / reference width; above 1 only on screens wider than 9:16.
    virtual float getDesignWScale() const;
    virtual void setDesignWScale(float scale);
    /// Window height in reference-width units / reference height.
    virtual float getDesignHScale() const;
    virtual void setDesignHScale(float scale);

    /// Computes the fields from the Director's frame size (pixels) and the reference canvas.
    /// A frame with a non-positive side cannot be adapted: it is logged and the reference
    /// canvas itself is used as the frame (design = reference, all scales 1).
    void initData_fuc();
    /// Hands the design resolution to the Director with the show-all policy.
    void adpativeScreen_fuc();
    /// After the window changed size: initData_fuc again from the new frame size, and the new
    /// canvas handed to the Director at once (adpativeScreen_fuc). A running scene takes it
    /// too: sized to it and laid out again on it, node by node (kit/tukCanvasLayout.h), its
    /// state untouched. Answers whether a running scene was laid out again.
    bool readaptToFrame_fuc();
    /// The scale layouts apply: design H scale, or design W scale when H scale equals bg scale
    /// (1.0 on tall screens, below 1 on wide ones).
    float getDesignScale_fuc() const;

    /// Reference portrait canvas the art is drawn for (points); 320 x 480 until start-up sets it.
    static eng::Size getDesignDeviceSize();
    static void setDesignDeviceSize(const eng::Size& size);

private:
    GameConfigClass() = default;

    eng::Size designResolutionSize_{0.0f, 0.0f};
    float bgScale_ = 1.0f;
    float designWScale_ = 1.0f;
    float designHScale_ = 1.0f;

    static eng::Size designDeviceSize_;
};
