/*
 * Builds the colours, gradients, rims and small scenery pieces that textures are composed from.
 * The helpers stack: mix serves lighter and darker, crestAt gives ridge its skyline, ridge gives
 * hillLayer its shape, and glow lies under both twinkle and sunDisc. Each drawing call paints
 * straight onto the target it is handed, so later calls cover earlier ones and back layers must
 * come first. Nothing is kept between calls; variation comes from the seed passed in.
 */
#include "content/ArtKit.h"

#include <algorithm>
#include <cmath>

#include "engine/paint/Noise.h"

namespace content::art {

namespace {
constexpr float tau = 2.f * px::pi;
}

// t is not clamped, so values outside 0 to 1 overshoot both colours. Channels mix independently of
// alpha: white and transparent black at 0.5 give mid grey at half alpha.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color lighter(Color c, float t) {
    // The white end borrows c's alpha, so the alpha difference is zero and mix leaves it alone.
    return mix(c, {1, 1, 1, c.a}, t);
}

Color darker(Color c, float t) {
    return mix(c, {0, 0, 0, c.a}, t);
}

Paint across(float left, float right, std::vector<px::GradientStop> stops) {
    return Paint::linear({left, 0.f}, {right, 0.f}, std::move(stops));
}

Paint down(float top, float bottom, std::vector<px::GradientStop> stops) {
    return Paint::linear({0.f, top}, {0.f, bottom}, std::move(stops));
}

void outlinedFill(Painter& painter, const Shape& shape, const Paint& paint, Color outline, float width) {
    // The grown shape is filled whole, not as a ring, so it must go first, and a translucent paint
    // lets the outline colour show through.
    painter.fill(shape.grown(width), outline);
    painter.fill(shape, paint);
}

void sheen(Painter& painter, const Shape& shape, float topAlpha, float bottomAlpha) {
    // The gradient spans the shape's own height, so the two alphas land on its top and bottom
    // edges at any size.
    const float top = shape.minimum().y, bottom = shape.maximum().y;
    painter.fill(shape, Paint::vertical(top, bottom, grey(1.f, topAlpha), grey(1.f, bottomAlpha)));
}

void topRim(Painter& painter, const Shape& shape, float depth, Color color) {
    Mask rim = painter.mask(shape);
    // Only what the lowered copy fails to cover survives: full depth under a flat top, nothing
    // along vertical sides. A depth beyond the shape's height leaves the whole shape coloured.
    rim.subtract(painter.mask(shape.translated({0.f, depth})));
    painter.fill(rim, color);
}

void bottomRim(Painter& painter, const Shape& shape, float depth, Color color) {
    Mask rim = painter.mask(shape);
    rim.subtract(painter.mask(shape.translated({0.f, -depth})));
    painter.fill(rim, color);
}

void twinkle(Painter& painter, Vec2 c, float size, Color color) {
    glow(painter, c, size * 0.9f, color.withAlpha(color.a * 0.45f));
    painter.fill(Shape::star(c, 4, size, size * 0.2f, -90.f), color);
    painter.fill(Shape::circle(c, size * 0.16f), color);
}

void glow(Painter& painter, Vec2 c, float radius, Color color) {
    // The outer stop keeps the hue and drops only alpha, so the fade does not drift towards
    // another colour. With alpha 0.5 the stops carry 0.5, 0.3, 0.11 and 0.
    const Color clear = color.withAlpha(0.f);
    painter.fill(Shape::circle(c, radius), Paint::radial(c, radius,
                                                         {{0.f, color},
                                                          {0.25f, color.withAlpha(color.a * 0.6f)},
                                                          {0.55f, color.withAlpha(color.a * 0.22f)},
                                                          {1.f, clear}}));
}

std::vector<Vec2> blob(Vec2 c, float r, float wobble, int points, std::uint32_t seed) {
    std::vector<Vec2> out;
    out.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        const float a = tau * float(i) / float(points);
        // Smooth wobble: value noise walked around a circle, so neighbours stay close.
        const float n = px::Noise::value({std::cos(a) * 1.6f + 10.f, std::sin(a) * 1.6f + 10.f}, seed);
        // Noise of 0 to 1 becomes a swing of -1 to 1: r = 100, wobble = 0.1 and n = 0.75 give 105.
        const float radius = r * (1.f + wobble * (n * 2.f - 1.f));
        out.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius});
    }
    return out;
}

float crestAt(float x, float base, const std::vector<Vec2>& waves, float phase) {
    float y = base;
    // Scaling the phase by wavelength shifts the waves by different amounts: 400 px gets 1.4 times
    // phase, 150 px gets 1.15. A wavelength of 0 would divide by zero; no waves at all give a flat
    // line at base.
    for (const Vec2& w : waves) y += w.x * std::sin(tau * x / w.y + phase * (1.f + w.y * 0.001f));
    return y;
}

Shape ridge(float width, float height, float base, const std::vector<Vec2>& waves, float phase) {
    std::vector<Vec2> points;
    constexpr float step = 6.f;
    // Sampling starts and ends beyond the picture so that the polygon's side edges stay out of
    // sight. For width 100 the last sample is at 102, still past the edge.
    for (float x = -step; x <= width + step; x += step) points.push_back({x, crestAt(x, base, waves, phase)});
    points.push_back({width + step, height + 2.f});
    points.push_back({-step, height + 2.f});
    return Shape::polygon(std::move(points));
}

void verticalSky(Painter& painter, std::vector<px::GradientStop> stops) {
    painter.fillAll(down(0.f, float(painter.target().height()), std::move(stops)).dithered());
}

void hillLayer(Painter& painter, float base, const std::vector<Vec2>& waves, float phase, Color body,
               Color lip) {
    const float width = float(painter.target().width()), height = float(painter.target().height());
    const Shape layer = ridge(width, height, base, waves, phase);
    painter.fill(layer, Paint::vertical(base - 40.f, height, body, darker(body, 0.15f)));
    topRim(painter, layer, 5.f, lip);
}

void sunDisc(Painter& painter, Vec2 c, float r, Color core, Color halo) {
    glow(painter, c, r * 3.2f, halo);
    // The light centre sits up and left; the disc's far edge is about 1.42 r from it, just past
    // the 1.4 r gradient, so the lower right reaches plain core.
    painter.fill(Shape::circle(c, r),
                 Paint::radial(c - Vec2{r * 0.3f, r * 0.3f}, r * 1.4f, lighter(core, 0.6f), core));
}

void cloud(Painter& painter, Vec2 c, float width, Color body, Color shade, std::uint32_t seed) {
    const float w = width * 0.5f, bottom = c.y + w * 0.22f;
    // All parts are united into one mask and filled once, so overlaps do not blend twice and a
    // single gradient shades the whole cloud.
    Mask billows = painter.mask(
        Shape::roundedRect({c.x - w * 0.8f, bottom - w * 0.36f}, {w * 1.6f, w * 0.36f}, w * 0.18f));
    // Four billows, the biggest left of centre, all resting on the flat base.
    constexpr float offsets[] = {-0.56f, -0.14f, 0.28f, 0.64f}, sizes[] = {0.3f, 0.46f, 0.38f, 0.24f};
    for (int i = 0; i < 4; ++i) {
        const float r = w * sizes[i] * (0.92f + 0.16f * px::Noise::unit(i, 0, seed));
        billows.unite(painter.mask(Shape::circle({c.x + offsets[i] * w, bottom - r - w * 0.02f}, r)));
    }
    const float top = c.y - w * 0.6f;
    painter.fill(billows,
                 Paint::linear({0.f, top}, {0.f, bottom}, {{0.f, body}, {0.62f, body}, {1.f, shade}}));
}

void starField(Painter& painter, px::PixelBounds area, int count, Color color, std::uint32_t seed) {
    Mask region(area);
    for (int y = area.top; y < area.bottom; ++y) std::fill(region.row(y), region.row(y) + area.width(), 1.f);
    painter.speckle(region, {color, count, 0.6f, 1.8f, 0.7f, seed});
    // Integer division: 60 stars bring 2 twinkles, fewer than 25 bring none.
    for (int i = 0; i < count / 25; ++i) {
        const Vec2 at{float(area.left) + px::Noise::unit(i, 5, seed) * float(area.width()),
                      float(area.top) + px::Noise::unit(i, 6, seed) * float(area.height())};
        twinkle(painter, at, 4.f + 5.f * px::Noise::unit(i, 7, seed), color);
    }
}

void overlay(PixelImage& image, px::PixelBounds area, const std::function<Color(Vec2)>& colour) {
    // Clipping first keeps the blend calls below inside the image even when area reaches past it.
    area = area.intersected({0, 0, image.width(), image.height()});
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = colour({float(x) + 0.5f, float(y) + 0.5f});
            if (c.a > 0.f) image.blend(x, y, c);
        }
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace content::art
