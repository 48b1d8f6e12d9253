#pragma once
// What a shape is filled with: a solid colour, a linear gradient or a radial gradient.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace px {

// One colour of a gradient at `offset` (0 = start, 1 = end).
struct GradientStop {
    float offset = 0.f;
    Color color;
};

// A solid colour or a gradient in image space (pixels, y down). Gradients blend their stops on
// premultiplied colour, so a fade to a transparent stop never turns grey, and hold the end colours
// beyond both ends.
class Paint {
public:
    // Solid opaque white.
    Paint() = default;
    // Solid colour; implicit so that a Color can be passed wherever a Paint is expected.
    Paint(Color color);
    // Solid colour.
    static Paint solid(Color color);
    // Linear gradient from `from` (offset 0) to `to` (offset 1) along any direction.
    static Paint linear(Vec2 from, Vec2 to, Color fromColor, Color toColor);
    // Linear gradient with several stops (sorted by offset here).
    static Paint linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    // Top-to-bottom gradient from y = top to y = bottom.
    static Paint vertical(float top, float bottom, Color topColor, Color bottomColor);
    // Left-to-right gradient from x = left to x = right.
    static Paint horizontal(float left, float right, Color leftColor, Color rightColor);
    // Radial gradient: `inner` at center, `outer` at `radius` and beyond.
    static Paint radial(Vec2 center, float radius, Color inner, Color outer);
    // Radial gradient with several stops (offset 1 = radius).
    static Paint radial(Vec2 center, float radius, std::vector<GradientStop> stops);

    // The same paint with dithering on: a tiny fixed per-pixel noise that hides 8-bit banding in
    // large smooth gradients such as skies. Deterministic.
    Paint dithered() const;
    // True for a single colour everywhere.
    bool isSolid() const { return kind_ == Kind::Solid; }
    // True when painting should add dithering noise.
    bool isDithered() const { return dithered_; }
    // The colour at image point p (straight alpha).
    Color at(Vec2 p) const;
    // The colours at `count` points from `start` one pixel apart along +x, into out[0 .. count).
    void row(Vec2 start, int count, Color* out) const;

private:
    enum class Kind { Solid, Linear, Radial };
    // Entries of the colour table sampled evenly between the first and last stop.
    static constexpr int tableSize = 1024;
    void setStops(std::vector<GradientStop> stops);
    // Exact straight colour at gradient offset t from the premultiplied stops.
    Color evaluate(float t) const;
    // Straight colour at gradient offset t through the table (or evaluate() without one).
    Color lookUp(float t) const;

    Kind kind_ = Kind::Solid;
    Color solid_;
    Vec2 origin_;                                      // gradient start (linear) or centre (radial)
    Vec2 axis_;                                        // linear: direction scaled by 1 / length^2
    float inverseRadius_ = 0.f;                        // radial: 1 / radius
    std::vector<GradientStop> stops_;                  // premultiplied colours, sorted by offset
    std::shared_ptr<const std::vector<Color>> table_;  // straight colours; shared between copies
    float tableScale_ = 0.f;                           // table entries per unit of offset
    bool dithered_ = false;
};

}  // namespace px
