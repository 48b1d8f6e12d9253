/*
 * Turns drawing calls into lists of points grouped in contours, so that later code meets straight
 * segments and no curves. Lines, curves and arcs extend the last contour while contourOpen_ is
 * set; on a new path or after close() they first start another one. A curve estimates its bend
 * from its control points, derives a segment count from it and appends evenly spaced parameter
 * samples. The static builders compute corners and store them as one closed contour, or none
 * without corners.
 */
#include "engine/paint/Path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace px {

namespace {

// Largest distance a flattened segment may stray from its curve, px.
constexpr float tolerance = 0.1f;

// Rounds up so that the error bound still holds: 2.3 gives 3. The limit of 1000 is applied before
// the cast, because converting a float beyond int's range is undefined.
int segmentsFor(float requested) {
    if (!(requested >= 1.f)) return 1;  // also catches NaN
    return int(std::min(std::ceil(requested), 1000.f));
}

Vec2 onCircle(Vec2 center, float radius, float degrees) {
    const float a = degrees * degreesToRadians;
    return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
}

}  // namespace

Path::Contour& Path::open() {
    if (!contourOpen_) {
        // Read before the push_back, since current() looks at the last contour.
        Vec2 start = current();
        contours_.push_back({{start}, false});
        contourOpen_ = true;
    }
    // The reference holds only until contours_ gets another element.
    return contours_.back();
}

Vec2 Path::current() const {
    // After a close the current point is the contour's first one, so a curve drawn next starts
    // there.
    if (contours_.empty() || contours_.back().points.empty()) return {};
    const Contour& last = contours_.back();
    return last.closed ? last.points.front() : last.points.back();
}

Path& Path::moveTo(Vec2 p) {
    contours_.push_back({{p}, false});
    contourOpen_ = true;
    return *this;
}

Path& Path::lineTo(Vec2 p) {
    if (!contourOpen_) return moveTo(p);
    contours_.back().points.push_back(p);
    return *this;
}

Path& Path::quadTo(Vec2 control, Vec2 end) {
    const Vec2 start = current();
    Contour& c = open();
    // Chord error of n segments is |p0 - 2 p1 + p2| / (4 n^2).
    const float bend = (start - control * 2.f + end).length();
    // Solves the error formula for n: a bend of 30 px gives sqrt(30 / 0.4) = 8.66, so 9 segments.
    const int n = segmentsFor(std::sqrt(bend / (4.f * tolerance)));
    // Starts at 1 because the contour already holds the start point; i == n gives t = 1 and lands
    // on end.
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1.f - t;
        c.points.push_back(start * (u * u) + control * (2.f * u * t) + end * (t * t));
    }
    return *this;
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 end) {
    const Vec2 start = current();
    Contour& c = open();
    // Chord error of n segments is at most 3 max|second difference| / (4 n^2).
    const float bend = std::max((start - c1 * 2.f + c2).length(), (c1 - c2 * 2.f + end).length());
    const int n = segmentsFor(std::sqrt(3.f * bend / (4.f * tolerance)));
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1.f - t;
        c.points.push_back(start * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) +
                           end * (t * t * t));
    }
    return *this;
}

Path& Path::arcTo(Vec2 center, float radius, float startDegrees, float sweepDegrees) {
    radius = std::abs(radius);
    const Vec2 first = onCircle(center, radius, startDegrees);
    if (!contourOpen_)
        moveTo(first);
    else
        lineTo(first);
    // Each segment spans the angle whose sagitta equals the tolerance.
    const float step =
        radius > tolerance ? 2.f * std::acos(1.f - tolerance / radius) / degreesToRadians : 90.f;
    // Radius 20 gives steps of about 11.46 degrees, so a full turn takes ceil(31.4) = 32 segments.
    // The fixed 90 degrees for tiny radii keeps acos within its domain and avoids dividing by
    // zero.
    const int n = segmentsFor(std::abs(sweepDegrees) / step);
    for (int i = 1; i <= n; ++i)
        contours_.back().points.push_back(
            onCircle(center, radius, startDegrees + sweepDegrees * float(i) / float(n)));
    return *this;
}

Path& Path::close() {
    // Without an open contour this changes nothing, so a second close() has no effect.
    if (contourOpen_) contours_.back().closed = true;
    contourOpen_ = false;
    return *this;
}

Path Path::polygon(const std::vector<Vec2>& points) {
    Path path;
    // Adds no contour at all, so empty() stays true for the result.
    if (points.empty()) return path;
    path.contours_.push_back({points, true});
    return path;
}

Path Path::regularPolygon(Vec2 center, int sides, float radius, float rotationDegrees) {
    std::vector<Vec2> points;
    // A negative count converted to size_t would become huge and make reserve throw.
    points.reserve(static_cast<std::size_t>(std::max(sides, 0)));
    for (int i = 0; i < sides; ++i)
        points.push_back(onCircle(center, radius, rotationDegrees + 360.f * float(i) / float(sides)));
    return polygon(points);
}

Path Path::star(Vec2 center, int points, float outerRadius, float innerRadius, float rotationDegrees) {
    std::vector<Vec2> corners;
    corners.reserve(static_cast<std::size_t>(std::max(2 * points, 0)));
    // Even corners are tips and odd ones notches: 5 points give 10 corners, 36 degrees apart.
    for (int i = 0; i < 2 * points; ++i)
        corners.push_back(onCircle(center, i % 2 == 0 ? outerRadius : innerRadius,
                                   rotationDegrees + 180.f * float(i) / float(points)));
    return polygon(corners);
}

}  // namespace px
