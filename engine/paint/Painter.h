#pragma once
// Procedural drawing into a PixelImage: anti-aliased shapes filled with colours or gradients, soft
// shadows, texture noise and image compositing. Used at start-up to draw all of the game's art.

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/paint/Mask.h"
#include "engine/paint/Paint.h"
#include "engine/paint/PixelImage.h"
#include "engine/paint/Shape.h"

namespace px {

// Scattered round dots for texture: pores on a stone, sparkles, stars in a night sky.
struct Speckles {
    Color color;                    // dot colour; each dot's alpha is scaled by a random factor
    int count = 100;                // number of dots, placed uniformly over the region's bounds
    float minimumRadius = 0.6f;     // smallest dot radius, px
    float maximumRadius = 1.6f;     // largest dot radius, px
    float opacityVariation = 0.5f;  // each dot keeps between (1 - variation) and all of color's alpha
    std::uint32_t seed = 1;         // the same seed places the same dots
};

// Draws onto one target image in image space (pixels, x right, y down, pixel centres at +0.5).
// Every operation composites "source over" and is deterministic. An optional clip mask limits all
// drawing; painting outside the image is ignored. A ball with a shadow, an outline and shading:
//
//   Painter painter(image);
//   const Shape ball = Shape::circle({64, 60}, 50);
//   painter.shadow(ball, {0, 5}, 10, Color{0, 0, 0, 0.35f});
//   painter.fill(ball.grown(3), Color::hex(0x1D3557));
//   painter.fill(ball, Paint::radial({46, 40}, 75, Color::hex(0x9AD8FF), Color::hex(0x1E78C8)));
class Painter {
public:
    // A painter drawing onto `target`, which must outlive it.
    explicit Painter(PixelImage& target);

    // The image drawn onto.
    PixelImage& target() const { return target_; }
    // The whole target as pixel bounds.
    PixelBounds bounds() const { return {0, 0, target_.width(), target_.height()}; }
    // Coverage of `shape` over the target (nothing outside the image).
    Mask mask(const Shape& shape) const;

    // Fills `shape` with `paint`.
    void fill(const Shape& shape, const Paint& paint);
    // Composites `paint` through the coverage of `mask`.
    void fill(const Mask& mask, const Paint& paint);
    // Fills the whole target with `paint` (composited over what is there).
    void fillAll(const Paint& paint);
    // A soft shadow of `shape` moved by `offset` px and blurred by blurRadius (standard deviation
    // blurRadius / 2), in `color`. Draw it before the shape itself; a zero offset makes a glow.
    void shadow(const Shape& shape, Vec2 offset, float blurRadius, Color color);
    // The same for a mask; the offset is rounded to whole pixels.
    void shadow(const Mask& mask, Vec2 offset, float blurRadius, Color color);
    // Scatters dots inside `region` (dots are cut by its coverage).
    void speckle(const Mask& region, const Speckles& speckles);
    // Lightens and darkens the existing pixels inside `region` by up to `strength` (0..1) with value
    // noise of feature size `scale` px (1 = per-pixel grain); alpha stays as it is.
    void grain(const Mask& region, float strength, float scale, std::uint32_t seed);
    // Composites `image` with its top-left pixel at (x, y), its alpha scaled by opacity in [0, 1].
    void drawImage(const PixelImage& image, int x, int y, float opacity = 1.f);

    // Limits every later drawing to the coverage of `clip` (pixels outside it stay untouched).
    void setClip(Mask clip);
    // Removes the clip.
    void clearClip();
    // The current clip, or null when drawing is unlimited.
    const Mask* clip() const { return clip_ ? &*clip_ : nullptr; }

private:
    // Pixels drawing may touch: the image, cut by the clip's bounds.
    PixelBounds drawable() const;
    // Clip coverage at (x, y): 1 without a clip.
    float clipAt(int x, int y) const { return clip_ ? clip_->at(x, y) : 1.f; }
    std::uint8_t* pixelAt(int x, int y) const {
        return target_.pixels().data() + (std::size_t(y) * target_.width() + x) * 4;
    }

    PixelImage& target_;
    std::optional<Mask> clip_;
};

}  // namespace px
