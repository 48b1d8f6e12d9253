/*
 * Breaks contours into simple pieces (round-ended segments, flat-ended segments and discs) and
 * treats the stroke as their union. The constructor builds the pieces and the box around them; the
 * const methods then only read them. distance() takes the smallest distance to a piece, while
 * rasterize() visits the pixels around each piece and keeps the highest coverage, both measuring
 * through distanceTo().
 */
#include "engine/paint/StrokeRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/paint/Distance.h"

namespace px {

StrokeRasterizer::StrokeRasterizer(const std::vector<Path::Contour>& contours, float width, LineCap cap)
    : width_(std::max(width, 0.f)) {
    for (const Path::Contour& contour : contours) addContour(contour, cap);
    // Half the width is enough even for square caps, because addContour() has already moved their
    // ends outwards.
    const float margin = width_ * 0.5f;
    for (const Piece& piece : pieces_) {
        minimum_ = {std::min({minimum_.x, piece.a.x - margin, piece.b.x - margin}),
                    std::min({minimum_.y, piece.a.y - margin, piece.b.y - margin})};
        maximum_ = {std::max({maximum_.x, piece.a.x + margin, piece.b.x + margin}),
                    std::max({maximum_.y, piece.a.y + margin, piece.b.y + margin})};
    }
}

void StrokeRasterizer::addContour(const Path::Contour& contour, LineCap cap) {
    std::vector<Vec2> points;
    // A repeated point would make a segment without a direction.
    for (Vec2 p : contour.points)
        if (points.empty() || !(p == points.back())) points.push_back(p);
    // Two points enclose nothing, so a closed pair is stroked as an open line with caps.
    const bool closed = contour.closed && points.size() > 2;
    if (closed && points.front() == points.back()) points.pop_back();
    if (points.empty()) return;
    if (points.size() == 1) {  // a dot: only caps give it a body
        if (cap == LineCap::Round) pieces_.push_back({points[0], points[0], false});
        const Vec2 half{width_ * 0.5f, 0.f};
        if (cap == LineCap::Square) pieces_.push_back({points[0] - half, points[0] + half, true});
        return;
    }
    if (cap == LineCap::Round && !closed) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            pieces_.push_back({points[i], points[i + 1], false});
        return;
    }
    if (cap == LineCap::Square && !closed) {
        const float extend = width_ * 0.5f;
        // With width 4, a line from (0,0) to (10,0) becomes (-2,0) to (12,0).
        points.front() = points.front() - (points[1] - points.front()).normalized() * extend;
        const std::size_t n = points.size();
        points.back() = points.back() + (points.back() - points[n - 2]).normalized() * extend;
    }
    // Four points give four segments when closed, the last running from index 3 back to 0 through
    // the modulo, and three when open.
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i)
        pieces_.push_back({points[i], points[(i + 1) % points.size()], true});
    // Round joints at every corner the segments share.
    for (std::size_t i = closed ? 0 : 1; i < (closed ? points.size() : points.size() - 1); ++i)
        pieces_.push_back({points[i], points[i], false});
}

float StrokeRasterizer::distanceTo(const Piece& piece, Vec2 p) const {
    if (piece.flat) return Distance::orientedBox(p, piece.a, piece.b, width_);
    return Distance::segment(p, piece.a, piece.b) - width_ * 0.5f;
}

float StrokeRasterizer::distance(Vec2 p) const {
    float best = 1e30f;
    for (const Piece& piece : pieces_) best = std::min(best, distanceTo(piece, p));
    return best;
}

Mask StrokeRasterizer::rasterize(const PixelBounds& clip) const {
    // The negated test also catches a NaN width, which std::max in the constructor lets through.
    if (pieces_.empty() || !(width_ > 0.f)) return {};
    auto boxOf = [](Vec2 low, Vec2 high) {
        // The clamps keep far-off corners within int range for the cast; the extra pixel leaves
        // room for the soft edge.
        return PixelBounds{
            int(std::floor(std::max(low.x, -1e8f))) - 1, int(std::floor(std::max(low.y, -1e8f))) - 1,
            int(std::ceil(std::min(high.x, 1e8f))) + 1, int(std::ceil(std::min(high.y, 1e8f))) + 1};
    };
    Mask mask(boxOf(minimum_, maximum_).intersected(clip));
    if (mask.empty()) return mask;
    const PixelBounds& b = mask.bounds();
    // A square cap or a flat end reaches at most width / 2 * sqrt(2) from its centre line.
    const float margin = width_ * 0.71f;
    for (const Piece& piece : pieces_) {
        const Vec2 low{std::min(piece.a.x, piece.b.x) - margin, std::min(piece.a.y, piece.b.y) - margin};
        const Vec2 high{std::max(piece.a.x, piece.b.x) + margin, std::max(piece.a.y, piece.b.y) + margin};
        const PixelBounds area = boxOf(low, high).intersected(b);
        for (int y = area.top; y < area.bottom; ++y) {
            float* row = mask.row(y) + (area.left - b.left);
            for (int x = area.left; x < area.right; ++x, ++row) {
                const float c = Distance::coverage(distanceTo(piece, {float(x) + 0.5f, float(y) + 0.5f}));
                // Pieces overlap at joints, so the larger value wins: two coverages of 0.5 stay
                // 0.5, where a sum would give a solid spot.
                if (c > *row) *row = c;
            }
        }
    }
    return mask;
}

}  // namespace px
