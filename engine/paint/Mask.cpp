/*
 * Keeps coverage row by row in one float array sized to the bounds and combines masks in image
 * coordinates. unite(), intersect() and blurred() first call cropped() to change the bounds, then
 * work on the new storage. Row pointers are unchecked, so the loops stay inside both masks' bounds
 * and shift each pointer by the difference of the left edges.
 */
#include "engine/paint/Mask.h"

#include <algorithm>

#include "engine/paint/BoxBlur.h"

namespace px {

PixelBounds PixelBounds::intersected(const PixelBounds& o) const {
    // Disjoint inputs give inverted edges. They collapse to the zero rectangle because expanded()
    // could otherwise give them pixels: 10 to 4 grown by 5 becomes 5 to 9.
    PixelBounds r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                  std::min(bottom, o.bottom)};
    return r.empty() ? PixelBounds{} : r;
}

PixelBounds PixelBounds::united(const PixelBounds& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

Mask::Mask(const PixelBounds& bounds)
    : bounds_(bounds.empty() ? PixelBounds{} : bounds),
      coverage_(std::size_t(bounds_.width()) * bounds_.height(), 0.f) {}

float Mask::at(int x, int y) const {
    if (x < bounds_.left || y < bounds_.top || x >= bounds_.right || y >= bounds_.bottom) return 0.f;
    return row(y)[x - bounds_.left];
}

float Mask::total() const {
    // Summed in double so that small coverages are not rounded away against a large running total.
    double sum = 0;
    for (float v : coverage_) sum += v;
    return float(sum);
}

Mask Mask::cropped(const PixelBounds& bounds) const {
    Mask out(bounds);
    const PixelBounds overlap = bounds_.intersected(out.bounds_);
    for (int y = overlap.top; y < overlap.bottom; ++y)
        std::copy_n(row(y) + (overlap.left - bounds_.left), overlap.width(),
                    out.row(y) + (overlap.left - out.bounds_.left));
    return out;
}

Mask& Mask::unite(const Mask& other) {
    if (other.empty()) return *this;
    // Growing first gives every row of other a place here; the assignment happens after cropped()
    // has finished reading the old storage.
    if (bounds_.united(other.bounds_) != bounds_) *this = cropped(bounds_.united(other.bounds_));
    const PixelBounds& o = other.bounds_;
    for (int y = o.top; y < o.bottom; ++y) {
        float* target = row(y) + (o.left - bounds_.left);
        const float* source = other.row(y);
        for (int i = 0; i < o.width(); ++i) target[i] = std::max(target[i], source[i]);
    }
    return *this;
}

Mask& Mask::intersect(const Mask& other) {
    *this = cropped(bounds_.intersected(other.bounds_));
    // After the crop these bounds lie inside other's, so its rows can be indexed directly.
    for (int y = bounds_.top; y < bounds_.bottom; ++y) {
        float* target = row(y);
        const float* source = other.row(y) + (bounds_.left - other.bounds_.left);
        for (int i = 0; i < bounds_.width(); ++i) target[i] = std::min(target[i], source[i]);
    }
    return *this;
}

Mask& Mask::subtract(const Mask& other) {
    const PixelBounds overlap = bounds_.intersected(other.bounds_);
    for (int y = overlap.top; y < overlap.bottom; ++y) {
        float* target = row(y) + (overlap.left - bounds_.left);
        const float* source = other.row(y) + (overlap.left - other.bounds_.left);
        for (int i = 0; i < overlap.width(); ++i) target[i] = std::min(target[i], 1.f - source[i]);
    }
    return *this;
}

Mask& Mask::scale(float factor) {
    for (float& v : coverage_) v = std::clamp(v * factor, 0.f, 1.f);
    return *this;
}

Mask Mask::translated(int dx, int dy) const {
    Mask out = *this;
    // The size is unchanged, so the copied array still fits the moved bounds.
    out.bounds_ = {bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy};
    return out;
}

Mask Mask::blurred(float radius) const {
    if (empty()) return {};
    const float sigma = radius * 0.5f;
    // The margin must exist before blurring, because the blur runs in place and cannot write
    // beyond the array.
    Mask out = cropped(bounds_.expanded(BoxBlur::reach(sigma)));
    if (out.empty()) return out;
    BoxBlur::gaussian(out.coverage_, out.bounds_.width(), out.bounds_.height(), 1, sigma);
    // Rounding in the blur can leave values slightly outside [0, 1].
    for (float& v : out.coverage_) v = std::clamp(v, 0.f, 1.f);
    return out;
}

}  // namespace px
