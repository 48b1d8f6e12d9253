/*
 * Turns each request into coverage and blends colour through it into the target's bytes. Shape
 * fills and both shadows end in the mask version of fill(), which applies clip, gradient and
 * dithering. speckle(), grain() and drawImage() run their own pixel loops on the same pattern: cut
 * the area with drawable(), then multiply by the clip's coverage. The cut has to come first
 * because pixelAt() and the row pointers check no bounds.
 */
#include "engine/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/paint/BoxBlur.h"
#include "engine/paint/Distance.h"
#include "engine/paint/Noise.h"

namespace px {

namespace {

// Fixed seed of the dithering pattern, so dithered gradients are identical on every run.
constexpr std::uint32_t ditherSeed = 0x5EED0D1Du;

}  // namespace

Painter::Painter(PixelImage& target) : target_(target) {}

// The result lies inside both the image and the clip's bounds, which the direct clip_->row() reads
// rely on. A clip without pixels therefore blocks all drawing, unlike having no clip.
PixelBounds Painter::drawable() const {
    return clip_ ? bounds().intersected(clip_->bounds()) : bounds();
}

Mask Painter::mask(const Shape& shape) const {
    // Uses bounds() rather than drawable(), so the mask does not depend on the current clip, which
    // still applies when the mask is painted.
    return shape.rasterize(bounds());
}

void Painter::fill(const Shape& shape, const Paint& paint) {
    fill(shape.rasterize(drawable()), paint);
}

void Painter::fillAll(const Paint& paint) {
    fill(Shape::rect({0.f, 0.f}, {float(target_.width()), float(target_.height())}), paint);
}

void Painter::fill(const Mask& mask, const Paint& paint) {
    const PixelBounds area = mask.bounds().intersected(drawable());
    if (area.empty()) return;
    const Color solid = paint.at({0.f, 0.f});
    // Fully covered pixels of an opaque colour are plain copies.
    const bool opaque = paint.isSolid() && solid.a >= 1.f;
    std::uint8_t solidBytes[4] = {};
    // Blending once at full coverage onto zeroed bytes prepares the pixel that the copy path
    // writes for an opaque colour.
    PixelImage::blendInto(solidBytes, solid, 1.f);
    std::vector<Color> colours(paint.isSolid() ? 0 : std::size_t(area.width()));
    for (int y = area.top; y < area.bottom; ++y) {
        const float* coverage = mask.row(y) + (area.left - mask.bounds().left);
        const float* clipRow = clip_ ? clip_->row(y) + (area.left - clip_->bounds().left) : nullptr;
        std::uint8_t* pixel = pixelAt(area.left, y);
        if (paint.isSolid()) {
            for (int i = 0; i < area.width(); ++i, pixel += 4) {
                const float c = clipRow ? coverage[i] * clipRow[i] : coverage[i];
                if (opaque && c >= 1.f)
                    std::memcpy(pixel, &solidBytes, 4);
                else
                    PixelImage::blendInto(pixel, solid, c);
            }
            continue;
        }
        paint.row({float(area.left) + 0.5f, float(y) + 0.5f}, area.width(), colours.data());
        if (paint.isDithered()) {
            for (int i = 0; i < area.width(); ++i) {
                // Shifts the colour by at most half an 8-bit step, enough to vary how neighbouring
                // pixels round. The three channels share n, so the noise adds no coloured specks.
                const float n = (Noise::unit(area.left + i, y, ditherSeed) - 0.5f) * (1.f / 255.f);
                colours[i] = {colours[i].r + n, colours[i].g + n, colours[i].b + n, colours[i].a};
            }
        }
        for (int i = 0; i < area.width(); ++i, pixel += 4)
            PixelImage::blendInto(pixel, colours[i], clipRow ? coverage[i] * clipRow[i] : coverage[i]);
    }
}

void Painter::shadow(const Shape& shape, Vec2 offset, float blurRadius, Color color) {
    // Rasterize a margin beyond the image so that the blur near the border is right.
    const PixelBounds area = drawable().expanded(BoxBlur::reach(blurRadius * 0.5f) + 1);
    fill(shape.translated(offset).rasterize(area).blurred(blurRadius), color);
}

void Painter::shadow(const Mask& mask, Vec2 offset, float blurRadius, Color color) {
    // Whole pixels let translated() move the bounds without resampling; 2.5 rounds to 3 and -2.5
    // to -3.
    const int dx = int(std::lround(offset.x)), dy = int(std::lround(offset.y));
    fill(mask.translated(dx, dy).blurred(blurRadius), color);
}

void Painter::speckle(const Mask& region, const Speckles& speckles) {
    const PixelBounds& r = region.bounds();
    if (r.empty()) return;
    const PixelBounds area = drawable();
    // A maximum below the minimum gives spread 0, so the dots all take the minimum radius.
    const float spread = std::max(speckles.maximumRadius - speckles.minimumRadius, 0.f);
    for (int i = 0; i < speckles.count; ++i) {
        const std::uint32_t seed = speckles.seed;
        // The dot's index and a number from 0 to 3 stand in for coordinates, giving separate
        // random values for position, radius and opacity. Raising count adds dots without moving
        // earlier ones. Positions span the bounds, so dots landing where region has no coverage
        // leave no mark.
        const Vec2 centre{float(r.left) + Noise::unit(i, 0, seed) * float(r.width()),
                          float(r.top) + Noise::unit(i, 1, seed) * float(r.height())};
        const float radius = speckles.minimumRadius + Noise::unit(i, 2, seed) * spread;
        const float opacity = 1.f - speckles.opacityVariation * Noise::unit(i, 3, seed);
        // Leaves room for the soft edge: centre.x 10.3 with radius 1.2 gives columns 8 to 12
        // before the cuts.
        const PixelBounds dot =
            PixelBounds{int(std::floor(centre.x - radius)) - 1, int(std::floor(centre.y - radius)) - 1,
                        int(std::ceil(centre.x + radius)) + 1, int(std::ceil(centre.y + radius)) + 1}
                .intersected(area)
                .intersected(r);
        for (int y = dot.top; y < dot.bottom; ++y)
            for (int x = dot.left; x < dot.right; ++x) {
                const float d = Distance::circle(Vec2{float(x) + 0.5f, float(y) + 0.5f} - centre, radius);
                const float c = Distance::coverage(d) * opacity * region.at(x, y) * clipAt(x, y);
                if (c > 0.f) PixelImage::blendInto(pixelAt(x, y), speckles.color, c);
            }
    }
}

void Painter::grain(const Mask& region, float strength, float scale, std::uint32_t seed) {
    const PixelBounds area = region.bounds().intersected(drawable());
    const float inverseScale = scale > 1.f ? 1.f / scale : 1.f;
    for (int y = area.top; y < area.bottom; ++y) {
        const float* coverage = region.row(y) + (area.left - region.bounds().left);
        const float* clipRow = clip_ ? clip_->row(y) + (area.left - clip_->bounds().left) : nullptr;
        std::uint8_t* p = pixelAt(area.left, y);
        for (int x = area.left; x < area.right; ++x, ++coverage, p += 4) {
            const float c = clipRow ? *coverage * clipRow[x - area.left] : *coverage;
            // Skipped pixels still advance coverage and p, because the loop header steps them.
            if (!(c > 0.f)) continue;
            const float n = scale > 1.f
                                ? Noise::value({float(x) * inverseScale, float(y) * inverseScale}, seed)
                                : Noise::unit(x, y, seed);
            // Maps n from [0, 1] to [-1, 1] before scaling. With n 0.75, strength 0.2 and c 1 the
            // amount is 0.1, so a byte of 55 moves a tenth of the way to 255 and becomes 75.
            const float amount = (n * 2.f - 1.f) * strength * c;
            // Towards white for positive noise, towards black for negative; alpha untouched.
            const float target = amount > 0.f ? 255.f : 0.f;
            // The cap at 1 stops a byte from overshooting 0 or 255.
            const float t = std::min(std::abs(amount), 1.f);
            for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(float(p[k]) + (target - float(p[k])) * t + 0.5f);
        }
    }
}

void Painter::drawImage(const PixelImage& image, int x, int y, float opacity) {
    // The loops run in target coordinates, and subtracting x and y gives the source pixel. The cut
    // keeps that inside image even when it overhangs the target or x and y are negative.
    const PixelBounds area = PixelBounds{x, y, x + image.width(), y + image.height()}.intersected(drawable());
    for (int row = area.top; row < area.bottom; ++row)
        for (int column = area.left; column < area.right; ++column) {
            const float c = opacity * clipAt(column, row);
            if (c > 0.f) PixelImage::blendInto(pixelAt(column, row), image.at(column - x, row - y), c);
        }
}

void Painter::setClip(Mask clip) {
    // Replaces an earlier clip rather than intersecting with it.
    clip_ = std::move(clip);
}

void Painter::clearClip() {
    clip_.reset();
}

}  // namespace px
