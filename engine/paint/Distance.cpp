/*
 * Evaluates closed-form formulas one point at a time, with no shared state. Symmetric shapes fold
 * the point with std::abs, so one formula serves both sides. orientedBox() turns the point into
 * the box's own axes and hands it to roundedBox(), so a change there affects both.
 */
#include "engine/paint/Distance.h"

#include <algorithm>
#include <cmath>

namespace px {

namespace {

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

}  // namespace

float Distance::circle(Vec2 p, float radius) {
    return p.length() - radius;
}

float Distance::roundedBox(Vec2 p, Vec2 half, float radius) {
    radius = std::clamp(radius, 0.f, std::min(half.x, half.y));
    // The box is shrunk by radius and the distance lowered by it again, which rounds the corners.
    // With half (10, 5), radius 2 and p (13, 0), q is (5, -3) and the result 5 + 0 - 2 = 3.
    const Vec2 q{std::abs(p.x) - half.x + radius, std::abs(p.y) - half.y + radius};
    const Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return outside.length() + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Distance::ellipse(Vec2 p, Vec2 radii) {
    if (radii.x <= 0.f || radii.y <= 0.f) return std::max(std::abs(p.x) - radii.x, std::abs(p.y) - radii.y);
    // f = |p / r| - 1 divided by its gradient length.
    const float k0 = Vec2{p.x / radii.x, p.y / radii.y}.length();
    const float k1 = Vec2{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y)}.length();
    // At the centre the quotient would be 0 / 0, so the shorter semi-axis gives the depth.
    if (k1 < 1e-12f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.f) / k1;
}

float Distance::segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ap = p - a, ab = b - a;
    const float lengthSquared = dot(ab, ab);
    const float t = lengthSquared > 0.f ? std::clamp(dot(ap, ab) / lengthSquared, 0.f, 1.f) : 0.f;
    return (ap - ab * t).length();
}

float Distance::orientedBox(Vec2 p, Vec2 a, Vec2 b, float width) {
    const float length = (b - a).length();
    // Without length there is no direction; the huge distance yields zero coverage.
    if (length <= 0.f) return 1e9f;
    const Vec2 along = (b - a) / length;
    const Vec2 centre = (a + b) * 0.5f;
    const Vec2 d = p - centre;
    const Vec2 local{dot(d, along), along.x * d.y - along.y * d.x};
    return roundedBox(local, {length * 0.5f, width * 0.5f}, 0.f);
}

float Distance::arc(Vec2 p, float radius, float halfAngle, float thickness) {
    const Vec2 sc{std::sin(halfAngle), std::cos(halfAngle)};
    p.x = std::abs(p.x);
    // Beyond the opening angle the nearest point is the arc's end at sc * radius, which makes the
    // round cap.
    const float d = (sc.y * p.x > sc.x * p.y) ? (p - sc * radius).length() : std::abs(p.length() - radius);
    return d - thickness * 0.5f;
}

float Distance::pie(Vec2 p, float radius, float halfAngle) {
    const Vec2 c{std::sin(halfAngle), std::cos(halfAngle)};
    p.x = std::abs(p.x);
    const float l = p.length() - radius;
    const float m = (p - c * std::clamp(dot(p, c), 0.f, radius)).length();
    // Positive when p lies outside the opening, so m, the distance to the straight edge, takes its
    // sign from it.
    const float side = c.y * p.x - c.x * p.y;
    return std::max(l, side > 0.f ? m : -m);
}

}  // namespace px
