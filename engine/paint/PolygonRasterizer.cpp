/*
 * Fills polygons by walking the pixel rows from top to bottom and adding up coverage from several
 * sample lines in each. Contours become edges sorted by their top, which join and leave an active
 * list as the rows advance. On each sample line the crossings are sorted from left to right, and
 * the fill rule turns the running winding number into spans. RowAccumulator collects the spans of
 * one row and has to be resolved before the next row adds its own, since resolving also clears it.
 */
#include "engine/paint/PolygonRasterizer.h"

#include <algorithm>
#include <cmath>

namespace px {

namespace {

// A non-horizontal polygon edge, stored top to bottom.
struct Edge {
    float top, bottom;  // y range [top, bottom)
    float x;            // x at `top`
    float slope;        // dx / dy
    int winding;        // +1 when the contour runs downwards here, -1 upwards
};

// Where an edge meets a sample line, with the edge's direction for the winding count.
struct Crossing {
    float x;
    int winding;
};

std::vector<Edge> edgesOf(const std::vector<Path::Contour>& contours) {
    std::vector<Edge> edges;
    for (const Path::Contour& contour : contours) {
        const std::size_t n = contour.points.size();
        // Single points have no edges. The modulo joins the last point to the first, whether or
        // not the contour is marked closed.
        for (std::size_t i = 0; i < n && n > 1; ++i) {
            Vec2 a = contour.points[i], b = contour.points[(i + 1) % n];
            // A horizontal edge would divide by zero in the slope, and a NaN would break the
            // ordering that the sort relies on.
            if (a.y == b.y || !std::isfinite(a.y) || !std::isfinite(b.y)) continue;
            int winding = 1;
            if (a.y > b.y) std::swap(a, b), winding = -1;
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), winding});
        }
    }
    // Sorted by top, so fill can admit edges with one index that only moves forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });
    return edges;
}

PixelBounds boundsOf(const std::vector<Path::Contour>& contours) {
    // Starts inverted so that the first ordinary point replaces all four values; without points it
    // stays inverted and the bounds come out empty.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Path::Contour& contour : contours)
        for (Vec2 p : contour.points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    if (minX > maxX) return {};
    // Clamped because converting a float beyond int's range is undefined; 1e8 also leaves room for
    // the + 1.
    auto toInt = [](float v) { return int(std::clamp(v, -1e8f, 1e8f)); };
    return {toInt(std::floor(minX)), toInt(std::floor(minY)), toInt(std::ceil(maxX)) + 1,
            toInt(std::ceil(maxY)) + 1};
}

// Per-row accumulation: partial coverage per pixel plus a running-sum delta for fully covered runs.
class RowAccumulator {
public:
    // The slots past width_ take the writes of a span that ends exactly at the right border, where
    // ib == width_.
    RowAccumulator(int left, int width) : left_(left), width_(width), area_(width + 1), delta_(width + 2) {}

    // Adds the span [a, b) of one sub-scanline with the given weight.
    void add(float a, float b, float weight) {
        a = std::max(a - float(left_), 0.f);
        b = std::min(b - float(left_), float(width_));
        // Drops spans that lie outside the row, and those with a NaN end.
        if (!(b > a)) return;
        const int ia = int(a), ib = int(b);
        if (ia == ib) {
            area_[ia] += (b - a) * weight;
            return;
        }
        // A span from 1.25 to 3.5 adds 0.75 of the weight to pixel 1 and 0.5 to pixel 3. The pair
        // of deltas at 2 and 3 gives pixel 2 the full weight, so long spans cost no more than
        // short ones.
        area_[ia] += (float(ia + 1) - a) * weight;
        delta_[ia + 1] += weight;
        delta_[ib] -= weight;
        area_[ib] += (b - float(ib)) * weight;
    }

    // Writes the row's coverage into `out` and clears the accumulator.
    void resolve(float* out) {
        float run = 0.f;
        for (int i = 0; i < width_; ++i) {
            run += delta_[i];
            // The clamp absorbs rounding errors in the sums.
            out[i] = std::clamp(area_[i] + run, 0.f, 1.f);
            area_[i] = 0.f, delta_[i] = 0.f;
        }
        area_[width_] = 0.f, delta_[width_] = 0.f, delta_[width_ + 1] = 0.f;
    }

private:
    int left_, width_;
    std::vector<float> area_, delta_;
};

}  // namespace

Mask PolygonRasterizer::fill(const std::vector<Path::Contour>& contours, FillRule rule,
                             const PixelBounds& clip) {
    Mask mask(boundsOf(contours).intersected(clip));
    if (mask.empty()) return mask;
    const PixelBounds b = mask.bounds();
    const std::vector<Edge> edges = edgesOf(contours);
    RowAccumulator accumulator(b.left, b.width());
    // Points into edges, which must not change while this list is in use.
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    constexpr float weight = 1.f / float(subScanlines);
    auto inside = [rule](int winding) {
        // Testing the lowest bit also works for negative windings.
        return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
    };
    for (int y = b.top; y < b.bottom; ++y) {
        // Keep the edges that overlap this pixel row.
        while (next < edges.size() && edges[next].top < float(y + 1)) active.push_back(&edges[next++]);
        // Runs after the admission above, so edges that end before the first row of a clipped mask
        // are dropped at once.
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= float(y); });
        if (active.empty()) continue;
        for (int s = 0; s < subScanlines; ++s) {
            // Samples the middle of each strip: y + 0.03125, y + 0.09375 and so on for 16 lines.
            const float sampleY = float(y) + (float(s) + 0.5f) * weight;
            crossings.clear();
            // The range includes the top but not the bottom, so a corner where one edge hands over
            // to the next is counted once.
            for (const Edge* e : active)
                if (e->top <= sampleY && sampleY < e->bottom)
                    crossings.push_back({e->x + (sampleY - e->top) * e->slope, e->winding});
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            float spanStart = 0.f;
            // Only a change between outside and inside starts or ends a span. Windings of 1, 2, 1,
            // 0 after four crossings give one span under NonZero, but two under EvenOdd, with a
            // gap between the second and third crossing.
            for (const Crossing& c : crossings) {
                const bool before = inside(winding);
                winding += c.winding;
                const bool after = inside(winding);
                if (!before && after) spanStart = c.x;
                if (before && !after) accumulator.add(spanStart, c.x, weight);
            }
        }
        accumulator.resolve(mask.row(y));
    }
    return mask;
}

}  // namespace px
