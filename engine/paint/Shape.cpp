/*
 * Describes a region in one of three ways and turns it into a coverage mask. Distance shapes hold
 * a function that is negative inside, plus a bounding box; polygons and strokes hold contours and
 * take their box from fitContours, which has to run again whenever contours, kind, width or cap
 * change. rasterize hands polygons and strokes to their own rasterizers and samples distances
 * itself. distanceFunction gives each kind a distance form, on which grown and most of outlined
 * build. Operations return a new Shape and leave the source as it was.
 */
#include "engine/paint/Shape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Math.h"
#include "engine/paint/Distance.h"

namespace px {

namespace {

// Winding number of the closed contours around p.
int windingAround(const std::vector<Path::Contour>& contours, Vec2 p) {
    // Follows a ray from p towards +x and adds 1 for each edge that crosses it with growing y, -1
    // for each that crosses the other way. Zero means the windings cancel out.
    int winding = 0;
    for (const Path::Contour& contour : contours) {
        const std::size_t n = contour.points.size();
        for (std::size_t i = 0; i < n && n > 1; ++i) {
            const Vec2 a = contour.points[i], b = contour.points[(i + 1) % n];
            // An end exactly at p.y counts with the smaller y values, so a corner shared by two
            // edges is not counted twice. Horizontal edges are skipped here too, before the
            // division below.
            if ((a.y <= p.y) == (b.y <= p.y)) continue;
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) winding += b.y > a.y ? 1 : -1;
        }
    }
    return winding;
}

float distanceToEdges(const std::vector<Path::Contour>& contours, Vec2 p) {
    // Without any points this large value is returned, which reads as far outside.
    float best = 1e30f;
    for (const Path::Contour& contour : contours) {
        const std::size_t n = contour.points.size();
        for (std::size_t i = 0; i < n; ++i)
            best = std::min(best, Distance::segment(p, contour.points[i], contour.points[(i + 1) % n]));
    }
    return best;
}

// Angle (radians) of the middle of an arc and half its opening, clamped to a full turn.
struct Opening {
    float middle, half;
};
Opening openingOf(float startDegrees, float sweepDegrees) {
    const float sweep = std::clamp(std::abs(sweepDegrees), 0.f, 360.f);
    // The sign of the sweep only decides on which side of the start the middle lies: start 0 with
    // sweep -90 gives a middle of -45 degrees and a half of 45, both returned in radians.
    const float middle = sweepDegrees >= 0 ? startDegrees + sweep * 0.5f : startDegrees - sweep * 0.5f;
    return {middle * degreesToRadians, sweep * 0.5f * degreesToRadians};
}

// p relative to center, turned so that direction `angle` becomes +y (the axis of the arc formulas).
Vec2 toArcFrame(Vec2 p, Vec2 center, float angle) {
    const Vec2 d = p - center;
    // Adding this turn takes direction `angle` to 90 degrees. For angle 0 the offset (1, 0)
    // becomes (0, 1).
    const float turn = pi * 0.5f - angle;
    const float c = std::cos(turn), s = std::sin(turn);
    return {c * d.x - s * d.y, s * d.x + c * d.y};
}

}  // namespace

// The box must enclose the whole region where distance is negative, because rasterize looks no
// further than one pixel or so beyond it.
Shape Shape::fromDistance(std::function<float(Vec2)> distance, Vec2 minimum, Vec2 maximum) {
    Shape s;
    s.kind_ = Kind::Distance;
    s.distance_ = std::move(distance);
    s.minimum_ = minimum;
    s.maximum_ = maximum;
    return s;
}

Shape Shape::circle(Vec2 center, float radius) {
    const Vec2 r{radius, radius};
    // Captures by value, as the function outlives this call.
    return fromDistance([=](Vec2 p) { return Distance::circle(p - center, radius); }, center - r, center + r);
}

Shape Shape::ring(Vec2 center, float radius, float thickness) {
    // The band is centred on the radius: radius 10 and thickness 4 cover distances 8 to 12 from
    // the centre.
    return circle(center, radius).outlined(thickness);
}

Shape Shape::ellipse(Vec2 center, Vec2 radii) {
    return fromDistance([=](Vec2 p) { return Distance::ellipse(p - center, radii); }, center - radii,
                        center + radii);
}

Shape Shape::rect(Vec2 topLeft, Vec2 size) {
    return roundedRect(topLeft, size, 0.f);
}

Shape Shape::roundedRect(Vec2 topLeft, Vec2 size, float cornerRadius) {
    const Vec2 half = size * 0.5f, centre = topLeft + half;
    return fromDistance([=](Vec2 p) { return Distance::roundedBox(p - centre, half, cornerRadius); }, topLeft,
                        topLeft + size);
}

Shape Shape::line(Vec2 from, Vec2 to, float width, LineCap cap) {
    return polyline({from, to}, width, cap);
}

Shape Shape::arc(Vec2 center, float radius, float startDegrees, float sweepDegrees, float width) {
    // From a full turn on there are no ends left, so the closed ring replaces the arc.
    if (std::abs(sweepDegrees) >= 360.f) return ring(center, radius, width);
    const Opening o = openingOf(startDegrees, sweepDegrees);
    // Half the width lies outside the radius. The box spans the full circle, which is larger than
    // a short arc needs but holds for each direction.
    const Vec2 reach{radius + width * 0.5f, radius + width * 0.5f};
    return fromDistance(
        [=](Vec2 p) { return Distance::arc(toArcFrame(p, center, o.middle), radius, o.half, width); },
        center - reach, center + reach);
}

Shape Shape::pie(Vec2 center, float radius, float startDegrees, float sweepDegrees) {
    if (std::abs(sweepDegrees) >= 360.f) return circle(center, radius);
    const Opening o = openingOf(startDegrees, sweepDegrees);
    const Vec2 r{radius, radius};
    return fromDistance(
        [=](Vec2 p) { return Distance::pie(toArcFrame(p, center, o.middle), radius, o.half); }, center - r,
        center + r);
}

Shape Shape::polygon(std::vector<Vec2> points, FillRule rule) {
    Shape s;
    s.kind_ = Kind::Polygon;
    s.rule_ = rule;
    s.contours_.push_back({std::move(points), true});
    s.fitContours();
    return s;
}

Shape Shape::triangle(Vec2 a, Vec2 b, Vec2 c) {
    return polygon({a, b, c});
}

Shape Shape::star(Vec2 center, int points, float outerRadius, float innerRadius, float rotationDegrees) {
    return fill(Path::star(center, points, outerRadius, innerRadius, rotationDegrees));
}

Shape Shape::fill(const Path& path, FillRule rule) {
    Shape s;
    s.kind_ = Kind::Polygon;
    s.rule_ = rule;
    s.contours_ = path.contours();
    // Works on the copy, so path keeps its open contours. The flag matters to a later outlined(),
    // which strokes these contours and needs the joining edge.
    for (Path::Contour& c : s.contours_) c.closed = true;
    s.fitContours();
    return s;
}

Shape Shape::stroke(const Path& path, float width, LineCap cap) {
    Shape s;
    s.kind_ = Kind::Stroke;
    s.contours_ = path.contours();
    s.width_ = width;
    s.cap_ = cap;
    s.fitContours();
    return s;
}

Shape Shape::polyline(const std::vector<Vec2>& points, float width, LineCap cap, bool closed) {
    Path path;
    // The first lineTo finds no open contour and acts as a moveTo.
    for (Vec2 p : points) path.lineTo(p);
    if (closed) path.close();
    return stroke(path, width, cap);
}

void Shape::fitContours() {
    if (kind_ == Kind::Stroke) {
        // A stroke extends beyond its points, so its box comes from a temporary StrokeRasterizer
        // rather than from the points.
        StrokeRasterizer stroke(contours_, width_, cap_);
        minimum_ = stroke.minimum(), maximum_ = stroke.maximum();
        return;
    }
    // Without points the box stays inverted, which pixelBounds reports as empty.
    minimum_ = {1e30f, 1e30f}, maximum_ = {-1e30f, -1e30f};
    for (const Path::Contour& c : contours_)
        for (Vec2 p : c.points) {
            minimum_ = {std::min(minimum_.x, p.x), std::min(minimum_.y, p.y)};
            maximum_ = {std::max(maximum_.x, p.x), std::max(maximum_.y, p.y)};
        }
}

std::function<float(Vec2)> Shape::distanceFunction() const {
    if (kind_ == Kind::Distance) return distance_;
    if (kind_ == Kind::Stroke) {
        // Copying a std::function copies what it captures; the shared pointer lets all copies use
        // one StrokeRasterizer.
        auto stroke = std::make_shared<StrokeRasterizer>(contours_, width_, cap_);
        return [stroke](Vec2 p) { return stroke->distance(p); };
    }
    // A copy of the contours, so the function does not depend on this Shape staying alive.
    auto contours = std::make_shared<std::vector<Path::Contour>>(contours_);
    const FillRule rule = rule_;
    return [contours, rule](Vec2 p) {
        const int w = windingAround(*contours, p);
        const bool inside = rule == FillRule::NonZero ? w != 0 : (w & 1) != 0;
        const float d = distanceToEdges(*contours, p);
        // The edge distance has no sign, so the fill rule supplies it: a winding of 2 gives -d
        // under NonZero and d under EvenOdd. Each call walks the edges twice, so its cost grows
        // with the number of points.
        return inside ? -d : d;
    };
}

Shape Shape::outlined(float thickness) const {
    if (kind_ == Kind::Polygon) {
        Shape s = *this;  // the contours are already closed
        s.kind_ = Kind::Stroke;
        s.width_ = thickness;
        s.cap_ = LineCap::Round;
        s.fitContours();
        return s;
    }
    const auto inner = distanceFunction();
    // The old edge becomes the middle of a band. With thickness 4, a point 1.5 inside gives 1.5 -
    // 2 = -0.5 and is covered, while one 3 inside gives 1 and is not.
    const float half = thickness * 0.5f;
    const Vec2 margin{half, half};
    return fromDistance([inner, half](Vec2 p) { return std::abs(inner(p)) - half; }, minimum_ - margin,
                        maximum_ + margin);
}

Shape Shape::grown(float amount) const {
    const auto inner = distanceFunction();
    // A negative amount shrinks the shape, and the old box is then kept because it is still large
    // enough. With amount 3, a point 2 outside gets -1 and is now inside.
    const Vec2 margin{std::max(amount, 0.f), std::max(amount, 0.f)};
    return fromDistance([inner, amount](Vec2 p) { return inner(p) - amount; }, minimum_ - margin,
                        maximum_ + margin);
}

Shape Shape::transformed(const std::function<Vec2(Vec2)>& forward,
                         const std::function<Vec2(Vec2)>& inverse) const {
    Shape s = *this;
    // Contours need only forward. width_ is kept, so a mapping that scales would move a stroke's
    // points without changing its thickness.
    if (kind_ != Kind::Distance) {
        for (Path::Contour& c : s.contours_)
            for (Vec2& p : c.points) p = forward(p);
        s.fitContours();
        return s;
    }
    // Samples are mapped back to the original shape, so inverse must undo forward exactly. The
    // value is returned unscaled and stays a true distance only if the mapping keeps lengths, as
    // moving and turning do.
    s.distance_ = [inner = distance_, inverse](Vec2 p) { return inner(inverse(p)); };
    s.minimum_ = {1e30f, 1e30f}, s.maximum_ = {-1e30f, -1e30f};
    // Reads this shape's box while that of s is rebuilt. All four corners are needed since a turn
    // can make any of them the extreme. The result encloses the turned box, not the shape itself,
    // so it can grow with each turn: a 2 x 2 box turned by 45 degrees becomes about 2.83 wide.
    for (Vec2 corner : {minimum_, Vec2{maximum_.x, minimum_.y}, maximum_, Vec2{minimum_.x, maximum_.y}}) {
        const Vec2 p = forward(corner);
        s.minimum_ = {std::min(s.minimum_.x, p.x), std::min(s.minimum_.y, p.y)};
        s.maximum_ = {std::max(s.maximum_.x, p.x), std::max(s.maximum_.y, p.y)};
    }
    return s;
}

Shape Shape::translated(Vec2 offset) const {
    return transformed([offset](Vec2 p) { return p + offset; }, [offset](Vec2 p) { return p - offset; });
}

Shape Shape::rotated(float degrees, Vec2 pivot) const {
    const float a = degrees * degreesToRadians, c = std::cos(a), s = std::sin(a);
    auto turn = [pivot](Vec2 p, float cosine, float sine) {
        const Vec2 d = p - pivot;
        return Vec2{pivot.x + cosine * d.x - sine * d.y, pivot.y + sine * d.x + cosine * d.y};
    };
    // The inverse turns by -a, which keeps the cosine and negates the sine.
    return transformed([=](Vec2 p) { return turn(p, c, s); }, [=](Vec2 p) { return turn(p, c, -s); });
}

PixelBounds Shape::pixelBounds() const {
    // The negated comparisons treat NaN bounds as empty, along with inverted ones.
    if (!(minimum_.x <= maximum_.x) || !(minimum_.y <= maximum_.y)) return {};
    // The extra pixel on each side leaves room for the soft edge: 2.3 to 5.6 becomes 1 to 7.
    // Clamping comes first to keep the cast within int's range.
    auto low = [](float v) { return int(std::floor(std::clamp(v, -1e8f, 1e8f))) - 1; };
    auto high = [](float v) { return int(std::ceil(std::clamp(v, -1e8f, 1e8f))) + 1; };
    return {low(minimum_.x), low(minimum_.y), high(maximum_.x), high(maximum_.y)};
}

Mask Shape::rasterize(const PixelBounds& clip) const {
    if (kind_ == Kind::Polygon) return PolygonRasterizer::fill(contours_, rule_, clip);
    if (kind_ == Kind::Stroke) return StrokeRasterizer(contours_, width_, cap_).rasterize(clip);
    Mask mask(pixelBounds().intersected(clip));
    const PixelBounds& b = mask.bounds();
    // Tiles far from the edge are decided from one sample at their centre; the rest per pixel.
    constexpr int tile = 8;
    for (int ty = b.top; ty < b.bottom; ty += tile)
        for (int tx = b.left; tx < b.right; tx += tile) {
            const int right = std::min(tx + tile, b.right), bottom = std::min(ty + tile, b.bottom);
            const Vec2 centre{float(tx + right) * 0.5f, float(ty + bottom) * 0.5f};
            const float reach =
                0.5f * float((right - tx) + (bottom - ty)) + 1.f;  // well over half diagonal + 0.5
            // For a full 8 x 8 tile reach is 0.5 * 16 + 1 = 9, while the farthest pixel centre is
            // about 4.95 away. This relies on distance_ changing no faster than the position does;
            // a function that grows faster could have whole tiles skipped or filled by mistake.
            const float d = distance_(centre);
            if (d >= reach) continue;  // all zero already
            const bool inside = d <= -reach;
            for (int y = ty; y < bottom; ++y) {
                // A mask row begins at b.left, so the tile's first pixel is tx - b.left floats
                // into it.
                float* row = mask.row(y) + (tx - b.left);
                const float centreY = float(y) + 0.5f;
                for (int x = tx; x < right; ++x)
                    *row++ = inside ? 1.f : Distance::coverage(distance_({float(x) + 0.5f, centreY}));
            }
        }
    return mask;
}

}  // namespace px
