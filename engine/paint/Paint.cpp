/*
 * Reduces a point to one gradient offset, then turns that offset into a colour. The gradient
 * factories set the geometry and call setStops(), which sorts and premultiplies the stops and
 * samples evaluate() into a table. at() and row() compute offsets and pass them to lookUp(), which
 * reads the table or falls back to evaluate(). Solid paints bypass all of this and return solid_.
 */
#include "engine/paint/Paint.h"

#include <algorithm>
#include <cmath>

namespace px {

namespace {

Color premultiply(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Paint::Paint(Color color) : solid_(color) {}

Paint Paint::solid(Color color) {
    return Paint(color);
}

Paint Paint::linear(Vec2 from, Vec2 to, Color fromColor, Color toColor) {
    return linear(from, to, {{0.f, fromColor}, {1.f, toColor}});
}

Paint Paint::linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.origin_ = from;
    const Vec2 d = to - from;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    // Dividing by the squared length makes a dot product with axis_ yield the offset directly:
    // from (0, 0) to (10, 0) the axis is (0.1, 0), so x = 5 gives 0.5. Coinciding points put
    // everything at offset 0.
    p.axis_ = lengthSquared > 0.f ? d / lengthSquared : Vec2{};
    p.setStops(std::move(stops));
    return p;
}

Paint Paint::vertical(float top, float bottom, Color topColor, Color bottomColor) {
    return linear({0.f, top}, {0.f, bottom}, topColor, bottomColor);
}

Paint Paint::horizontal(float left, float right, Color leftColor, Color rightColor) {
    return linear({left, 0.f}, {right, 0.f}, leftColor, rightColor);
}

Paint Paint::radial(Vec2 center, float radius, Color inner, Color outer) {
    return radial(center, radius, {{0.f, inner}, {1.f, outer}});
}

Paint Paint::radial(Vec2 center, float radius, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Radial;
    p.origin_ = center;
    p.inverseRadius_ = radius > 0.f ? 1.f / radius : 0.f;
    p.setStops(std::move(stops));
    return p;
}

void Paint::setStops(std::vector<GradientStop> stops) {
    if (stops.empty()) stops.push_back({0.f, solid_});
    // A stable sort keeps stops of equal offset in the order given, which decides the colour on
    // each side of a sharp change.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    for (GradientStop& s : stops) s.color = premultiply(s.color);
    // Must precede the table loop, because evaluate() reads stops_.
    stops_ = std::move(stops);
    const float span = stops_.back().offset - stops_.front().offset;
    if (!(span > 0.f)) return;  // a single offset: evaluate() picks a side
    auto table = std::make_shared<std::vector<Color>>(tableSize);
    for (int i = 0; i < tableSize; ++i)
        (*table)[i] = evaluate(stops_.front().offset + span * float(i) / float(tableSize - 1));
    tableScale_ = float(tableSize - 1) / span;
    table_ = std::move(table);
}

// Blends premultiplied colours and divides by alpha at the end. Halfway from opaque red to
// transparent white the blend is (0.5, 0, 0, 0.5), which becomes pure red at alpha 0.5.
Color Paint::evaluate(float t) const {
    Color c;
    if (t < stops_.front().offset) {
        c = stops_.front().color;
    } else if (t >= stops_.back().offset) {
        c = stops_.back().color;
    } else {
        // The search stops at the first offset above t, which exists because t is below the last
        // one. b.offset therefore exceeds a.offset and the divisor is positive.
        std::size_t i = 1;
        while (stops_[i].offset <= t) ++i;
        const GradientStop& a = stops_[i - 1];
        const GradientStop& b = stops_[i];
        c = mix(a.color, b.color, (t - a.offset) / (b.offset - a.offset));
    }
    // Zero alpha leaves no colour to recover and would divide by zero.
    if (c.a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    const float inverse = 1.f / c.a;
    return {c.r * inverse, c.g * inverse, c.b * inverse, c.a};
}

Paint Paint::dithered() const {
    Paint p = *this;
    p.dithered_ = true;
    return p;
}

Color Paint::lookUp(float t) const {
    if (!table_) return evaluate(t);
    // Linear interpolation between neighbouring table entries.
    float u = (t - stops_.front().offset) * tableScale_;
    u = u < 0.f ? 0.f : (u > float(tableSize - 1) ? float(tableSize - 1) : u);
    // Leaves room for entry i + 1: at the far end u = 1023 gives i = 1022 with weight 1, which is
    // the last entry.
    const int i = std::min(int(u), tableSize - 2);
    return mix((*table_)[i], (*table_)[i + 1], u - float(i));
}

Color Paint::at(Vec2 p) const {
    if (kind_ == Kind::Solid) return solid_;
    const Vec2 d = p - origin_;
    return lookUp(kind_ == Kind::Linear ? d.x * axis_.x + d.y * axis_.y : d.length() * inverseRadius_);
}

void Paint::row(Vec2 start, int count, Color* out) const {
    if (kind_ == Kind::Solid) {
        std::fill(out, out + count, solid_);
        return;
    }
    const Vec2 d = start - origin_;
    if (kind_ == Kind::Linear) {
        // The offset grows by the same step every pixel.
        const float t = d.x * axis_.x + d.y * axis_.y;
        // Each offset is computed from t afresh, so rounding errors do not build up along the row.
        for (int i = 0; i < count; ++i) out[i] = lookUp(t + float(i) * axis_.x);
        return;
    }
    const float dy2 = d.y * d.y;
    for (int i = 0; i < count; ++i) {
        const float dx = d.x + float(i);
        out[i] = lookUp(std::sqrt(dx * dx + dy2) * inverseRadius_);
    }
}

}  // namespace px
