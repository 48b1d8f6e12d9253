#pragma once
// Canvas: the Screen space of the UI. Canvas points are reference pixels of a 1080 x 1920
// portrait screen, x from the left and y from the bottom. The reference rectangle is scaled
// uniformly to fit the logical screen, scale = min(W / 1080, H / 1920), and centred, so on a
// 9:16 screen it covers the screen exactly and elsewhere it is letterboxed. This is the same
// mapping the renderer uses for Screen-space drawables.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/render/Drawable.h"

namespace px {

class Canvas : public SpaceView {
public:
    static constexpr float referenceWidth = 1080;
    static constexpr float referenceHeight = 1920;

    // The canvas on a logical screen of width x height pixels.
    Canvas(float width = referenceWidth, float height = referenceHeight);
    explicit Canvas(const Screen& screen)
        : Canvas(static_cast<float>(screen.width), static_cast<float>(screen.height)) {}

    // A canvas point to screen pixels with y down (the draw list's convention).
    Vec2 toScreen(Vec2 p) const override;
    // Screen pixels per canvas pixel.
    float pixelsPerUnit() const override { return scale_; }
    // A logical screen point (pixels, y from the bottom, as touches are) to a canvas point.
    Vec2 screenToCanvas(Vec2 screenYUp) const;
    // A canvas point to a logical screen point (pixels, y from the bottom).
    Vec2 canvasToScreen(Vec2 canvas) const;
    // Screen pixels left free left/right (x) and below/above (y) the scaled reference.
    Vec2 margin() const { return margin_; }

    // A process-wide increasing number; UI pieces take one when they first go live, which
    // orders equal sorting orders for hit testing the way the renderer draws them (later on top).
    static std::uint64_t nextOrder();

private:
    float height_;
    float scale_;
    Vec2 margin_{};
};

}  // namespace px
