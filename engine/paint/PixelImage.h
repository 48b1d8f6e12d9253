#pragma once
// An RGBA8 image in memory: the canvas procedural art is drawn into before it becomes a texture.
//
// Image space: x grows to the right, y grows downwards, row 0 is the top row. Pixel (x, y) covers
// the unit square [x, x + 1) x [y, y + 1), so its centre is (x + 0.5, y + 0.5). Channels are
// straight (not premultiplied) 8-bit values, 4 bytes per pixel in R, G, B, A order, rows packed.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace px {

// One stored pixel: straight 8-bit channels.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

// A width x height straight-alpha RGBA8 image, row 0 at the top.
class PixelImage {
public:
    // An empty 0 x 0 image.
    PixelImage() = default;
    // A width x height image (negative sizes count as 0) filled with `fill`, transparent by default.
    PixelImage(int width, int height, Color fill = {0, 0, 0, 0});

    // Width in pixels.
    int width() const { return width_; }
    // Height in pixels.
    int height() const { return height_; }
    // True when (x, y) is a pixel of this image.
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Raw bytes, row-major, 4 per pixel, width() * 4 per row.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Raw bytes for writing, same layout; do not resize.
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // Pixel (x, y) as stored; transparent black outside the image.
    Rgba8 pixel(int x, int y) const;
    // Pixel (x, y) with channels in [0, 1]; transparent black outside the image.
    Color at(int x, int y) const;
    // Replaces pixel (x, y) (channels clamped to [0, 1], rounded); ignored outside the image.
    void set(int x, int y, Color c);
    // Replaces pixel (x, y) with stored bytes; ignored outside the image.
    void set(int x, int y, Rgba8 c);
    // Replaces every pixel with c.
    void fill(Color c);
    // Composites c "source over" pixel (x, y), c's alpha scaled by coverage in [0, 1]; ignored outside.
    void blend(int x, int y, Color c, float coverage = 1.f);
    // The same compositing on 4 stored bytes (R, G, B, A); coverage in [0, 1].
    [[gnu::always_inline]] static inline void blendInto(std::uint8_t* pixel, Color c, float coverage);

    // A copy mirrored left to right: pixel (x, y) moves to (width - 1 - x, y).
    PixelImage flippedHorizontally() const;
    // A copy mirrored top to bottom: pixel (x, y) moves to (x, height - 1 - y).
    PixelImage flippedVertically() const;
    // The width x height region whose top-left pixel is (x, y); parts outside this image are transparent.
    PixelImage crop(int x, int y, int width, int height) const;
    // Gaussian-like blur with standard deviation radius / 2 px (three box passes), done on premultiplied
    // colour so transparent pixels never darken edges; pixels beyond the border count as transparent.
    void blur(float radius);

    // Writes a PAM file (P7, RGB_ALPHA) for inspecting art; false on an I/O error.
    bool writePam(const std::string& path) const;
    // Writes an uncompressed PNG (stored deflate blocks) for inspecting art; false on an I/O error.
    bool writePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

inline void PixelImage::blendInto(std::uint8_t* pixel, Color c, float coverage) {
    float sourceAlpha = c.a * coverage;
    if (!(sourceAlpha > 0.f)) return;
    auto toByte = [](float v) {
        v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
        return static_cast<std::uint8_t>(v * 255.f + 0.5f);
    };
    if (sourceAlpha >= 1.f || pixel[3] == 0) {  // the source replaces the pixel
        pixel[0] = toByte(c.r), pixel[1] = toByte(c.g), pixel[2] = toByte(c.b);
        pixel[3] = toByte(sourceAlpha);
        return;
    }
    constexpr float toUnit = 1.f / 255.f;
    if (pixel[3] == 255) {  // opaque below: a plain mix, no division
        const float keep = 1.f - sourceAlpha;
        pixel[0] = toByte(c.r * sourceAlpha + pixel[0] * toUnit * keep);
        pixel[1] = toByte(c.g * sourceAlpha + pixel[1] * toUnit * keep);
        pixel[2] = toByte(c.b * sourceAlpha + pixel[2] * toUnit * keep);
        return;
    }
    const float keep = pixel[3] * toUnit * (1.f - sourceAlpha);
    const float alpha = sourceAlpha + keep;
    const float inverse = 1.f / alpha;
    pixel[0] = toByte((c.r * sourceAlpha + pixel[0] * toUnit * keep) * inverse);
    pixel[1] = toByte((c.g * sourceAlpha + pixel[1] * toUnit * keep) * inverse);
    pixel[2] = toByte((c.b * sourceAlpha + pixel[2] * toUnit * keep) * inverse);
    pixel[3] = toByte(alpha);
}

}  // namespace px
