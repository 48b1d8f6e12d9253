// Cannon barrels (a tapered tube pointing up, with a flared muzzle and reinforcing bands) and wheels
// (tyre, spokes and hub, asymmetric enough in light and bolts to read while turning).
#include <cmath>
#include <numbers>

#include "content/ArtCannon.h"

namespace content::art {

namespace {

// A reinforcing ring across the tube at height y.
void barrelBand(Painter& p, const CannonTheme& t, float left, float width, float y, float height) {
    const Shape band = Shape::roundedRect({left, y}, {width, height}, height * 0.35f);
    // The shading spans the band's own width, so its dark edges meet the band's ends even where it
    // is wider than the tube.
    outlinedFill(p, band, cylinder(left, left + width, t.barrelTrim), t.outline, 4.f);
    topRim(p, band, 2.5f, grey(1.f, 0.5f));
    // Alpha 0 marks a look without lit details. Otherwise a blurred strip and a thin sharp line
    // share the band's middle: at y = 70 and height 16 both centre on 78.
    if (t.glowColor.a > 0.f) {
        p.fill(Shape::rect({left + 4, y + height * 0.5f - 1.5f}, {width - 8, 3})
                   .rasterize(p.bounds())
                   .blurred(5.f),
               t.glowColor);
        p.fill(Shape::rect({left + 4, y + height * 0.5f - 1.f}, {width - 8, 2}), lighter(t.glowColor, 0.6f));
    }
}

void barrelTube(Painter& p, const CannonTheme& t) {
    // Growing by 5 rounds out the tube to about x = 17 to 111 at its wide foot, which is the span
    // given to the shading below.
    const Shape tube = Shape::polygon({{34, 40}, {94, 40}, {106, 186}, {22, 186}}).grown(5.f);
    outlinedFill(p, tube, cylinder(17, 111, t.barrel), t.outline, 5.f);
    // Keeps the stripe, the glow and the streaks from spilling past the tapered sides; the stripe,
    // for one, runs from y = 30 to 200, longer than the tube.
    p.setClip(p.mask(tube));
    if (t.decor == CannonDecor::Stripes)
        p.fill(Shape::polygon({{58, 30}, {70, 30}, {74, 200}, {54, 200}}), t.barrelTrim);
    if (t.decor == CannonDecor::Cracks)
        p.fill(Shape::polyline({{50, 60}, {58, 80}, {52, 100}, {62, 126}, {56, 150}}, 3.f)
                   .rasterize(p.bounds())
                   .blurred(2.f),
               t.glowColor);
    // A long specular streak down the lit side.
    p.fill(Shape::line({44, 56}, {37, 184}, 8.f), grey(1.f, 0.3f));
    p.fill(Shape::line({45, 58}, {41, 120}, 3.f), grey(1.f, 0.45f));
    // The bands and the muzzle are wider than the tube and would be cut off if the clip stayed.
    p.clearClip();
}

void barrelMuzzle(Painter& p, const CannonTheme& t) {
    const Shape muzzle = Shape::roundedRect({15, 7}, {98, 40}, 13.f);
    // Painted before the muzzle so that the shadow falls on the tube beneath it.
    p.shadow(muzzle, {0.f, 5.f}, 5.f, grey(0.f, 0.35f));
    outlinedFill(p, muzzle, cylinder(15, 113, t.barrelTrim), t.outline, 5.f);
    p.fill(Shape::rect({15, 35}, {98, 3}), t.outline.withAlpha(0.45f));
    topRim(p, muzzle, 3.f, grey(1.f, 0.4f));
    // The bore, seen slightly from above.
    p.fill(Shape::ellipse({64, 13}, {37, 8.f}), t.outline);
    // Smaller than the dark ellipse and 1 pixel lower, so the rim left around it is thicker above
    // (3.5) than below (1.5).
    p.fill(Shape::ellipse({64, 14}, {32, 5.5f}), Paint::vertical(9, 19, grey(0.f), darker(t.barrel, 0.5f)));
    if (t.glowColor.a > 0.f)
        p.fill(Shape::ellipse({64, 14}, {24, 3.5f}).rasterize(p.bounds()).blurred(3.f), t.glowColor);
}

void wheelTyre(Painter& p, const CannonTheme& t, Vec2 c) {
    // Only a 4 pixel ring of this disc stays visible round the tyre. Its radius of 46 leaves 2
    // pixels to the edge of the 96 pixel image.
    p.fill(Shape::circle(c, 46.f), t.outline);
    p.fill(Shape::circle(c, 42.f),
           Paint::radial(c - Vec2{10, 12}, 64.f, lighter(t.tyre, 0.25f), darker(t.tyre, 0.3f)));
    if (t.treads) {
        for (int i = 0; i < 20; ++i) {
            const float a = float(i) * 18.f;
            // Each notch is built at the right of the wheel and turned about c; 20 notches at 18
            // degrees close the circle. They reach radius 44, across the tyre's edge into the
            // outline.
            p.fill(Shape::roundedRect({c.x + 35.f, c.y - 3.f}, {9.f, 6.f}, 2.f).rotated(a, c),
                   darker(t.tyre, 0.6f));
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            // Ten bolts, 36 degrees apart, the first at 18.
            const Vec2 q = around(c, 38.f, float(i) * 36.f + 18.f);
            p.fill(Shape::circle(q + Vec2{0.6f, 0.8f}, 2.6f), grey(0.f, 0.4f));
            p.fill(Shape::circle(q, 2.4f), lighter(t.tyre, 0.55f));
        }
    }
    // One arc, not a full ring, so the light is uneven around the wheel.
    p.fill(Shape::arc(c, 39.f, 190.f, 70.f, 3.f), grey(1.f, 0.35f));
}

void wheelSpokes(Painter& p, const CannonTheme& t, Vec2 c) {
    const float rim = 31.f;
    p.fill(Shape::circle(c, rim + 3.f), t.outline);
    p.fill(Shape::circle(c, rim), Paint::radial(c, rim, darker(t.spoke, 0.65f), darker(t.spoke, 0.45f)));
    // Five spokes, for example, give a step of 72 and angles of -90, -18, 54, 126 and 198.
    const float step = 360.f / float(t.spokes);
    // All outlines are laid before any spoke is filled. In a single loop, a later spoke's outline
    // would cut across its neighbours where they crowd together near the hub.
    for (int i = 0; i < t.spokes; ++i) {
        const float a = float(i) * step - 90.f;
        const Shape spoke = Shape::line(c, around(c, rim, a), 10.f, px::LineCap::Butt);
        p.fill(spoke.grown(2.5f), t.outline);
    }
    for (int i = 0; i < t.spokes; ++i) {
        const float a = float(i) * step - 90.f;
        p.fill(Shape::line(c, around(c, rim, a), 10.f, px::LineCap::Butt), t.spoke);
        // Each spoke lit along one edge.
        const Vec2 side = around({0, 0}, 2.5f, a - 90.f);
        // The lit line sits 2.5 off the spoke's axis, inside its half-width of 5.
        p.fill(Shape::line(c + side, around(c, rim - 2.f, a) + side, 2.f, px::LineCap::Butt),
               grey(1.f, 0.3f));
    }
    // Painted after the spokes to cover their square-cut ends at the rim.
    p.fill(Shape::ring(c, rim + 0.5f, 5.f),
           Paint::radial(c - Vec2{8, 8}, 46.f, lighter(t.spoke, 0.35f), darker(t.spoke, 0.3f)));
}

void wheelHub(Painter& p, const CannonTheme& t, Vec2 c) {
    outlinedFill(p, Shape::circle(c, 12.f),
                 Paint::radial(c - Vec2{4, 4}, 16.f, lighter(t.hub, 0.5f), darker(t.hub, 0.3f)), t.outline,
                 3.f);
    // The bolts reach 7.5 + 1.8 = 9.3 from the centre, inside the hub's radius of 12.
    for (int i = 0; i < 5; ++i)
        p.fill(Shape::circle(around(c, 7.5f, float(i) * 72.f - 90.f), 1.8f), darker(t.hub, 0.5f));
    p.fill(Shape::circle(c, 3.5f), darker(t.hub, 0.45f));
    p.fill(Shape::circle(c - Vec2{1, 1}, 1.6f), lighter(t.hub, 0.7f));
    if (t.glowColor.a > 0.f)
        p.fill(Shape::ring(c, 20.f, 2.f).rasterize(p.bounds()).blurred(3.f), t.glowColor);
}

}  // namespace

void paintCannonBarrel(PixelImage& image, const CannonTheme& theme) {
    Painter p(image);
    // The parts overlap, so they go from back to front: the bands cross the tube, and the muzzle
    // hides its upper end.
    barrelTube(p, theme);
    // Left edge, width, top and height are matched by hand to the taper: at mid-band the tube
    // spans roughly 26 to 102 here and 20 to 108 at the lower band, so each sticks out about 1
    // pixel a side.
    barrelBand(p, theme, 25, 78, 70, 16);
    barrelBand(p, theme, 19, 90, 140, 16);
    barrelMuzzle(p, theme);
}

void paintCannonWheel(PixelImage& image, const CannonTheme& theme) {
    Painter p(image);
    // The middle of a 96 x 96 image; the radii are fixed pixels too, so another image size would
    // not scale the wheel.
    const Vec2 c{48, 48};
    wheelTyre(p, theme, c);
    wheelSpokes(p, theme, c);
    wheelHub(p, theme, c);
}

}  // namespace content::art
