#pragma once
// Coverage masks: how much of each pixel a shape covers, before any colour is applied.

#include <vector>

namespace px {

// An integer pixel rectangle [left, right) x [top, bottom) in image space.
struct PixelBounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const PixelBounds&) const = default;
    // Width in pixels (0 when empty).
    constexpr int width() const { return right > left ? right - left : 0; }
    // Height in pixels (0 when empty).
    constexpr int height() const { return bottom > top ? bottom - top : 0; }
    // True when the rectangle holds no pixel.
    constexpr bool empty() const { return right <= left || bottom <= top; }
    // The overlap of both rectangles (possibly empty).
    PixelBounds intersected(const PixelBounds& o) const;
    // The smallest rectangle holding both; an empty side is ignored.
    PixelBounds united(const PixelBounds& o) const;
    // The rectangle grown by `amount` pixels on every side.
    constexpr PixelBounds expanded(int amount) const {
        return {left - amount, top - amount, right + amount, bottom + amount};
    }
};

// Coverage in [0, 1] for every pixel of a rectangle of image space; outside its bounds a mask covers
// nothing. Shapes rasterize into masks, masks combine (union, intersection, difference, blur) and a
// Painter composites them with a Paint.
class Mask {
public:
    // An empty mask covering nothing.
    Mask() = default;
    // A mask over `bounds` with zero coverage everywhere.
    explicit Mask(const PixelBounds& bounds);

    // The pixels this mask stores.
    const PixelBounds& bounds() const { return bounds_; }
    // True when the mask stores no pixel.
    bool empty() const { return bounds_.empty(); }
    // Coverage of pixel (x, y) in image space; 0 outside the bounds.
    float at(int x, int y) const;
    // Coverage of image row y from bounds().left on; y must lie inside the bounds.
    float* row(int y) { return coverage_.data() + std::size_t(y - bounds_.top) * bounds_.width(); }
    // Read-only coverage of image row y from bounds().left on; y must lie inside the bounds.
    const float* row(int y) const {
        return coverage_.data() + std::size_t(y - bounds_.top) * bounds_.width();
    }
    // Sum of all coverage: the covered area in square pixels.
    float total() const;

    // Union (per-pixel maximum); the bounds grow to hold both masks.
    Mask& unite(const Mask& other);
    // Intersection (per-pixel minimum); the bounds shrink to the overlap.
    Mask& intersect(const Mask& other);
    // Difference: what this covers and `other` does not (min(a, 1 - b)); the bounds stay.
    Mask& subtract(const Mask& other);
    // Multiplies every coverage by factor (for example an opacity), clamped to [0, 1].
    Mask& scale(float factor);
    // A copy moved by (dx, dy) whole pixels.
    Mask translated(int dx, int dy) const;
    // A copy with its bounds changed to `bounds`: coverage outside is dropped, new pixels are 0.
    Mask cropped(const PixelBounds& bounds) const;
    // A soft copy: Gaussian-like blur with standard deviation radius / 2 px; the bounds grow by the
    // blur's reach so that no coverage is lost.
    Mask blurred(float radius) const;

private:
    PixelBounds bounds_;
    std::vector<float> coverage_;
};

}  // namespace px
