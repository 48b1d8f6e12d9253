#pragma once
// Thick lines along contours: each segment and joint is rasterized over its own small box and the
// results are merged, so long curvy strokes stay cheap.

#include <vector>

#include "engine/paint/Mask.h"
#include "engine/paint/Path.h"

namespace px {

// How an open contour ends.
enum class LineCap {
    Round,   // a half disc beyond each end
    Butt,    // flat, exactly at the end point
    Square,  // flat, half the width beyond the end point
};

// The area within width / 2 of a set of contours; joints between segments are always round.
class StrokeRasterizer {
public:
    // Prepares the stroke of `contours` (closed ones loop back) with the full width in px.
    StrokeRasterizer(const std::vector<Path::Contour>& contours, float width, LineCap cap);
    // Coverage of the stroke limited to `clip`.
    Mask rasterize(const PixelBounds& clip) const;
    // Signed distance (px) from p to the stroke's edge, negative inside.
    float distance(Vec2 p) const;
    // Smallest and largest corner of a box holding the stroke.
    Vec2 minimum() const { return minimum_; }
    Vec2 maximum() const { return maximum_; }

private:
    // A round-ended segment, a flat-ended segment, or a disc (a == b).
    struct Piece {
        Vec2 a, b;
        bool flat;
    };
    void addContour(const Path::Contour& contour, LineCap cap);
    float distanceTo(const Piece& piece, Vec2 p) const;

    float width_;
    std::vector<Piece> pieces_;
    Vec2 minimum_{1e30f, 1e30f}, maximum_{-1e30f, -1e30f};
};

}  // namespace px
