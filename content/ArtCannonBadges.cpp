// The symbols on the cannon badges, each drawn inside a circle of radius r with a dark drop edge.
#include <cmath>
#include <numbers>

#include "content/ArtCannon.h"

namespace content::art {

namespace {

// Fills `shape` in `color` over a darker copy moved down, so the symbol looks embossed.
void embossed(Painter& p, const Shape& shape, const Paint& paint, Color edge) {
    // The shift is a fixed 2 pixels and does not scale with r. This copy has to go first, since
    // the next fill hides all of it but a thin sliver along the lower edges.
    p.fill(shape.translated({0.f, 2.f}), edge);
    p.fill(shape, paint);
}

// Serves both Star and ArmyStar, which differ only through the theme's colours.
void star(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    embossed(p, Shape::star(c, 5, r * 0.95f, r * 0.42f),
             Paint::vertical(c.y - r, c.y + r, lighter(t.badge, 0.4f), t.badge), darker(t.badge, 0.6f));
}

void chevrons(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    // Offsets of the two chevrons from c. With r = 20 they are -6 and 5, so the peaks sit 12 and 1
    // above c and the feet level with c and 11 below it; that step of 11 is wider than the stroke
    // and keeps the two apart.
    for (float dy : {-r * 0.3f, r * 0.25f}) {
        const Shape chevron =
            Shape::polyline({c + Vec2{-r * 0.62f, dy + r * 0.3f}, c + Vec2{0, dy - r * 0.3f},
                             c + Vec2{r * 0.62f, dy + r * 0.3f}},
                            r * 0.28f);
        embossed(p, chevron, t.badge, darker(t.outline, 0.2f));
    }
}

void checkers(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    // A second painter on the same image carries the circular clip, so whatever clip p holds stays
    // as the caller left it.
    Painter clipped(p.target());
    clipped.setClip(clipped.mask(Shape::circle(c, r + 2.f)));
    clipped.fill(Shape::circle(c, r + 2.f), grey(1.f));
    // Five cells span the clip circle's diameter: r = 18 gives 40 / 5 = 8 pixels each.
    const float cell = (r + 2.f) * 2.f / 5.f;
    // Cells with an odd x + y take the badge colour, 12 of the 25; the corners and the centre (2 +
    // 2 = 4) keep the white laid down before.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x + y) % 2)
                clipped.fill(Shape::rect(c - Vec2{r + 2.f, r + 2.f} + Vec2{x * cell, y * cell}, {cell, cell}),
                             t.badge);
}

void crown(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    // y grows downwards, so top is the smaller value. With r = 20 the crown is 32 wide and runs
    // from 11 above c to 9 below, its middle point rising 2 higher.
    const float w = r * 0.8f, top = c.y - r * 0.55f, bottom = c.y + r * 0.45f;
    const Shape shape = Shape::polygon({{c.x - w, bottom},
                                        {c.x - w, top},
                                        {c.x - w * 0.45f, c.y - r * 0.05f},
                                        {c.x, top - r * 0.1f},
                                        {c.x + w * 0.45f, c.y - r * 0.05f},
                                        {c.x + w, top},
                                        {c.x + w, bottom}});
    embossed(p, shape, Paint::vertical(top, bottom, lighter(t.badge, 0.5f), darker(t.badge, 0.1f)),
             darker(t.badge, 0.6f));
    // These three points repeat the polygon's upper corners, so a change to the crown's outline
    // must be made here too or the beads float off the tips.
    for (Vec2 tip : {Vec2{c.x - w, top}, Vec2{c.x, top - r * 0.1f}, Vec2{c.x + w, top}})
        p.fill(Shape::circle(tip, r * 0.14f), lighter(t.badge, 0.5f));
    p.fill(Shape::circle({c.x, c.y + r * 0.2f}, r * 0.14f), Color::hex(0xE0287F));
}

void skull(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    // Flipping side mirrors the line, which gives the two crossed bones. They go first so that the
    // head covers the place where they cross.
    for (float side : {-1.f, 1.f})
        p.fill(Shape::line(c + Vec2{-r * 0.8f * side, -r * 0.7f}, c + Vec2{r * 0.8f * side, r * 0.75f},
                           r * 0.2f),
               t.badge);
    const Vec2 head = c - Vec2{0, r * 0.12f};
    p.fill(Shape::circle(head, r * 0.55f), t.badge);
    // The jaw begins 0.3 r below the head's centre, well inside the head's 0.55 r circle, so both
    // merge into one silhouette.
    p.fill(Shape::roundedRect(head + Vec2{-r * 0.3f, r * 0.3f}, {r * 0.6f, r * 0.42f}, r * 0.1f), t.badge);
    // The eyes and nose are painted dark over the skull, not cut out of it, so the hull never
    // shows through them.
    const Color hole = darker(t.outline, 0.2f);
    p.fill(Shape::circle(head + Vec2{-r * 0.22f, 0}, r * 0.15f), hole);
    p.fill(Shape::circle(head + Vec2{r * 0.22f, 0}, r * 0.15f), hole);
    p.fill(Shape::triangle(head + Vec2{0, r * 0.16f}, head + Vec2{-r * 0.07f, r * 0.3f},
                           head + Vec2{r * 0.07f, r * 0.3f}),
           hole);
}

void diamond(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    const Vec2 a = c + Vec2{-r * 0.8f, -r * 0.25f}, b = c + Vec2{-r * 0.4f, -r * 0.65f},
               d = c + Vec2{r * 0.4f, -r * 0.65f}, e = c + Vec2{r * 0.8f, -r * 0.25f},
               tip = c + Vec2{0, r * 0.8f};
    // Takes its colour from the outline because the stone's own colours are fixed and not the
    // theme's.
    p.fill(Shape::polygon({a, b, d, e, tip}).translated({0, 2}), darker(t.outline, 0.1f));
    // The base colour of the whole stone. The facets after it cover parts of it, and what stays
    // visible is the lower left facet, so the order matters.
    p.fill(Shape::polygon({a, b, d, e, tip}), Color::hex(0x9BE7FF));
    p.fill(Shape::polygon({a, b, d, e}), Color::hex(0xD8F7FF));
    p.fill(Shape::triangle(c + Vec2{-r * 0.25f, -r * 0.25f}, c + Vec2{r * 0.25f, -r * 0.25f}, tip),
           Color::hex(0xC2F1FF));
    p.fill(Shape::triangle(e, c + Vec2{r * 0.25f, -r * 0.25f}, tip), Color::hex(0x5CC8F0));
    twinkle(p, b + Vec2{2, 3}, r * 0.35f, t.badge);
}

void snowflake(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 60.f - 90.f;
        p.fill(Shape::line(c, around(c, r * 0.9f, a), r * 0.14f), t.badge);
        // The side twigs leave at 0.55 r and, at 45 degrees, reach about 0.55 + 0.28 * 0.71 = 0.75
        // r along the arm, short of its end at 0.9 r.
        const Vec2 joint = around(c, r * 0.55f, a);
        p.fill(Shape::line(joint, around(joint, r * 0.28f, a - 45.f), r * 0.11f), t.badge);
        p.fill(Shape::line(joint, around(joint, r * 0.28f, a + 45.f), r * 0.11f), t.badge);
    }
    p.fill(Shape::circle(c, r * 0.16f), t.badge);
}

void flame(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    px::Path outer;
    outer.moveTo(c + Vec2{0, -r * 0.95f})
        .cubicTo(c + Vec2{r * 0.3f, -r * 0.45f}, c + Vec2{r * 0.8f, -r * 0.2f}, c + Vec2{r * 0.7f, r * 0.3f})
        .cubicTo(c + Vec2{r * 0.6f, r * 0.8f}, c + Vec2{-r * 0.6f, r * 0.8f}, c + Vec2{-r * 0.7f, r * 0.3f})
        .cubicTo(c + Vec2{-r * 0.75f, -r * 0.1f}, c + Vec2{-r * 0.4f, -r * 0.3f},
                 c + Vec2{-r * 0.3f, -r * 0.6f})
        .cubicTo(c + Vec2{-r * 0.15f, -r * 0.3f}, c + Vec2{-r * 0.05f, -r * 0.5f}, c + Vec2{0, -r * 0.95f})
        .close();
    // The halo is painted before the flame, so only the part that the blur spreads past the
    // outline remains to be seen.
    p.fill(Shape::fill(outer).rasterize(p.bounds()).blurred(4.f), t.glowColor.withAlpha(0.7f));
    p.fill(Shape::fill(outer),
           Paint::vertical(c.y - r, c.y + r * 0.7f, Color::hex(0xFFE15A), Color::hex(0xFF5A12)));
    // The pale core ends 0.65 r below c, just inside the flame's lowest point at about 0.675 r.
    p.fill(Shape::ellipse(c + Vec2{0, r * 0.3f}, {r * 0.3f, r * 0.35f}), Color::hex(0xFFF4B0));
}

void bolt(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    const Shape shape = Shape::polygon({c + Vec2{r * 0.2f, -r * 0.95f}, c + Vec2{-r * 0.55f, r * 0.12f},
                                        c + Vec2{-r * 0.02f, r * 0.12f}, c + Vec2{-r * 0.25f, r * 0.95f},
                                        c + Vec2{r * 0.55f, -r * 0.18f}, c + Vec2{r * 0.04f, -r * 0.18f}});
    // The halo uses the badge colour, not glowColor, so the bolt shines even in a look without lit
    // details.
    p.fill(shape.rasterize(p.bounds()).blurred(6.f), t.badge);
    p.fill(shape, lighter(t.badge, 0.5f));
}

}  // namespace

void paintCannonBadge(Painter& p, const CannonTheme& t, Vec2 c, float r) {
    switch (t.emblem) {
        case CannonBadge::Star:
            star(p, t, c, r);
            break;
        case CannonBadge::Chevrons:
            chevrons(p, t, c, r);
            break;
        case CannonBadge::Checkers:
            checkers(p, t, c, r);
            break;
        case CannonBadge::ArmyStar:
            star(p, t, c, r);
            break;
        case CannonBadge::Crown:
            crown(p, t, c, r);
            break;
        case CannonBadge::Skull:
            skull(p, t, c, r);
            break;
        case CannonBadge::Diamond:
            diamond(p, t, c, r);
            break;
        case CannonBadge::Snowflake:
            snowflake(p, t, c, r);
            break;
        case CannonBadge::Flame:
            flame(p, t, c, r);
            break;
        case CannonBadge::Bolt:
            bolt(p, t, c, r);
            break;
    }
}

}  // namespace content::art
