#pragma once
// Geometric shapes in image pixels, turned into anti-aliased coverage on demand.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/paint/Mask.h"
#include "engine/paint/Path.h"
#include "engine/paint/PolygonRasterizer.h"
#include "engine/paint/StrokeRasterizer.h"

namespace px {

// A shape in image space (x right, y down, pixels; angles in degrees, 0 along +x, positive turning
// towards +y, i.e. clockwise on screen). Smooth shapes are described by a signed distance, polygons
// by contours filled on scanlines, strokes by thick segments. A shape is a cheap value; nothing is
// rasterized until rasterize() or a Painter asks for it.
class Shape {
public:
    // An empty shape covering nothing.
    Shape() = default;
    // A shape from a signed distance (px, negative inside) that is exact near the edge, never much
    // larger than the true distance elsewhere (whole 8 x 8 tiles are decided from one sample), and
    // positive everywhere outside the box [minimum, maximum].
    static Shape fromDistance(std::function<float(Vec2)> distance, Vec2 minimum, Vec2 maximum);
    // The disc of `radius` around `center`.
    static Shape circle(Vec2 center, float radius);
    // A circle outline `thickness` wide, centred on `radius` (it spans radius +- thickness / 2).
    static Shape ring(Vec2 center, float radius, float thickness);
    // The ellipse with semi-axes `radii` around `center`.
    static Shape ellipse(Vec2 center, Vec2 radii);
    // The axis-aligned rectangle from topLeft spanning `size`.
    static Shape rect(Vec2 topLeft, Vec2 size);
    // A rectangle with corners rounded by cornerRadius (clamped to half the shorter side).
    static Shape roundedRect(Vec2 topLeft, Vec2 size, float cornerRadius);
    // A straight line `width` wide from `from` to `to` with the given ends.
    static Shape line(Vec2 from, Vec2 to, float width, LineCap cap = LineCap::Round);
    // A circular arc stroke `width` wide along `radius`, from startDegrees over sweepDegrees, round ends.
    static Shape arc(Vec2 center, float radius, float startDegrees, float sweepDegrees, float width);
    // A pie slice of `radius` from startDegrees over sweepDegrees (a full disc from 360 on).
    static Shape pie(Vec2 center, float radius, float startDegrees, float sweepDegrees);
    // The closed polygon through `points` (convex or not) under `rule`.
    static Shape polygon(std::vector<Vec2> points, FillRule rule = FillRule::NonZero);
    // The triangle a, b, c.
    static Shape triangle(Vec2 a, Vec2 b, Vec2 c);
    // A star with `points` tips at outerRadius and notches at innerRadius, first tip at rotationDegrees.
    static Shape star(Vec2 center, int points, float outerRadius, float innerRadius,
                      float rotationDegrees = -90.f);
    // The inside of a path, every contour treated as closed.
    static Shape fill(const Path& path, FillRule rule = FillRule::NonZero);
    // The stroke `width` wide along a path's contours: round joints, `cap` on open ends.
    static Shape stroke(const Path& path, float width, LineCap cap = LineCap::Round);
    // The stroke `width` wide through `points`; `closed` joins the last point to the first.
    static Shape polyline(const std::vector<Vec2>& points, float width, LineCap cap = LineCap::Round,
                          bool closed = false);

    // The band `thickness` wide centred on this shape's edge.
    Shape outlined(float thickness) const;
    // The same shape grown outwards by `amount` px (shrunk when negative); polygons grow with round corners.
    Shape grown(float amount) const;
    // The same shape moved by `offset`.
    Shape translated(Vec2 offset) const;
    // The same shape rotated by `degrees` about `pivot`.
    Shape rotated(float degrees, Vec2 pivot) const;

    // Smallest corner of a box holding the shape.
    Vec2 minimum() const { return minimum_; }
    // Largest corner of a box holding the shape.
    Vec2 maximum() const { return maximum_; }
    // Pixels that may be covered: the holding box rounded outwards plus one pixel of edge.
    PixelBounds pixelBounds() const;
    // Anti-aliased coverage of the shape limited to `clip`.
    Mask rasterize(const PixelBounds& clip) const;

private:
    enum class Kind { Distance, Polygon, Stroke };
    // This shape as a signed distance (polygons and strokes included).
    std::function<float(Vec2)> distanceFunction() const;
    // Applies p -> forward(p) to the geometry; `inverse` maps back for distance shapes.
    Shape transformed(const std::function<Vec2(Vec2)>& forward,
                      const std::function<Vec2(Vec2)>& inverse) const;
    void fitContours();

    Kind kind_ = Kind::Polygon;  // no contours: the empty shape
    std::function<float(Vec2)> distance_;
    std::vector<Path::Contour> contours_;
    FillRule rule_ = FillRule::NonZero;
    float width_ = 0.f;
    LineCap cap_ = LineCap::Round;
    Vec2 minimum_{1e30f, 1e30f}, maximum_{-1e30f, -1e30f};
};

}  // namespace px
