#pragma once
// Outlines made of straight lines and curves, flattened to points as they are built.

#include <vector>

#include "engine/core/Math.h"

namespace px {

// A set of contours in image pixels (y down). Curves and arcs become line segments within 0.1 px of
// the true curve. Angles are in degrees: 0 points to +x and positive angles turn towards +y, which is
// clockwise on screen.
class Path {
public:
    // One run of connected points; a closed contour joins its last point back to its first.
    struct Contour {
        std::vector<Vec2> points;
        bool closed = false;
    };

    // Starts a new contour at p.
    Path& moveTo(Vec2 p);
    // Adds a straight line to p (starts a contour at p when none is open).
    Path& lineTo(Vec2 p);
    // Adds a quadratic Bezier curve through `control` to `end`.
    Path& quadTo(Vec2 control, Vec2 end);
    // Adds a cubic Bezier curve through c1 and c2 to `end`.
    Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 end);
    // Adds a circular arc around `center` from startDegrees over sweepDegrees, joined to the current
    // point by a straight line.
    Path& arcTo(Vec2 center, float radius, float startDegrees, float sweepDegrees);
    // Closes the open contour; the next drawing call starts a new one.
    Path& close();

    // The contours built so far.
    const std::vector<Contour>& contours() const { return contours_; }
    // True when no point has been added.
    bool empty() const { return contours_.empty(); }

    // A closed contour through the given points.
    static Path polygon(const std::vector<Vec2>& points);
    // A closed regular polygon with `sides` corners on a circle; the first corner at rotationDegrees
    // (the default -90 puts it straight up).
    static Path regularPolygon(Vec2 center, int sides, float radius, float rotationDegrees = -90.f);
    // A closed star with `points` tips at outerRadius and notches at innerRadius; first tip at
    // rotationDegrees (straight up by default).
    static Path star(Vec2 center, int points, float outerRadius, float innerRadius,
                     float rotationDegrees = -90.f);

private:
    // The contour that drawing calls extend, opened at the last point when needed.
    Contour& open();
    Vec2 current() const;

    std::vector<Contour> contours_;
    bool contourOpen_ = false;
};

}  // namespace px
