#pragma once
// CanvasView: the Screen space, i.e. the UI canvas. Canvas points are reference pixels of a
// 1080 x 1920 portrait screen, x from the left and y from the BOTTOM. The reference rectangle
// is scaled uniformly to fit the logical screen, scale = min(W / 1080, H / 1920), and centred,
// so on any 9:16 screen it covers the screen exactly and elsewhere it is letterboxed.

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Drawable.h"

namespace px {

class CanvasView : public SpaceView {
public:
    static constexpr float referenceWidth = 1080;
    static constexpr float referenceHeight = 1920;

    // The canvas on a logical screen of width x height pixels.
    CanvasView(float width = referenceWidth, float height = referenceHeight)
        : height_(height), scale_(std::min(width / referenceWidth, height / referenceHeight)) {
        if (!(scale_ > 0)) scale_ = 1;  // a degenerate screen keeps conversions finite
        margin_ = {(width - referenceWidth * scale_) * 0.5f, (height - referenceHeight * scale_) * 0.5f};
        setCanvas(scale_, margin_, height_);
    }
    explicit CanvasView(const Screen& screen)
        : CanvasView(static_cast<float>(screen.width), static_cast<float>(screen.height)) {}

    // A screen point in the game's convention (pixels, y from the bottom) to a canvas point.
    Vec2 screenToCanvas(Vec2 screenYUp) const {
        return {(screenYUp.x - margin_.x) / scale_, (screenYUp.y - margin_.y) / scale_};
    }
    // A canvas point to a screen point in the game's convention (pixels, y from the bottom).
    Vec2 canvasToScreen(Vec2 canvas) const {
        return {margin_.x + canvas.x * scale_, margin_.y + canvas.y * scale_};
    }
    // Screen pixels left free beside (x) and below/above (y) the scaled reference rectangle.
    Vec2 margin() const { return margin_; }

private:
    float height_;
    float scale_;
    Vec2 margin_{};
};

}  // namespace px
