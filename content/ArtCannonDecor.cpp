// What sets the ten cannon bodies apart: the pattern over each hull and the symbol on its badge.
#include <cmath>
#include <numbers>

#include "content/ArtCannon.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

void rivet(Painter& p, Vec2 c, float r, Color color) {
    // The shadow lies down and to the right and the highlight below up and to the left, so rivets
    // look lit from the upper left.
    p.fill(Shape::circle(c + Vec2{r * 0.25f, r * 0.35f}, r * 1.05f), grey(0.f, 0.35f));
    p.fill(Shape::circle(c, r),
           Paint::radial(c - Vec2{r * 0.4f, r * 0.4f}, r * 1.3f, lighter(color, 0.7f), color));
}

// A glowing line: a blurred halo in `color` and a bright core.
void glowLine(Painter& p, const std::vector<Vec2>& points, float width, Color color) {
    // The three layers narrow as they brighten: for width 3 the halo starts as a 7.5 stroke
    // blurred by 6, the line is 3 and the core 1.2. Another order would bury the core.
    p.fill(Shape::polyline(points, width * 2.5f).rasterize(p.bounds()).blurred(width * 2.f),
           color.withAlpha(0.8f));
    p.fill(Shape::polyline(points, width), color);
    p.fill(Shape::polyline(points, width * 0.4f), lighter(color, 0.7f));
}

void rivets(Painter& p, const CannonTheme& t) {
    for (int i = 0; i < 5; ++i) {
        const float y = 58.f + float(i) * 16.f;
        // y takes 58, 74, 90, 106 and 122; the test drops 74 and 90, so seams appear at 66, 114
        // and 130 and the middle of the hull stays free.
        if (y > 72.f && y < 104.f) continue;
        p.fill(Shape::line({20, y + 8.f}, {236, y + 8.f}, 1.5f), grey(0.f, 0.12f));
    }
    // Nine rivets, from x = 34 to 226.
    for (float x = 34.f; x < 230.f; x += 24.f) rivet(p, {x, 118.f}, 3.8f, t.trim);
    // Five rivets, from x = 72 to 184, centred on the body's middle at 128.
    for (float x = 72.f; x < 190.f; x += 28.f) rivet(p, {x, 62.f}, 3.4f, t.trim);
}

void panels(Painter& p, const CannonTheme& t) {
    for (float x : {86.f, 170.f}) {
        // The dark groove and the thin light line beside it read together as a bevelled joint.
        p.fill(Shape::line({x, 30}, {x, 150}, 3.f), t.outline.withAlpha(0.35f));
        p.fill(Shape::line({x + 2.5f, 30}, {x + 2.5f, 150}, 1.5f), grey(1.f, 0.2f));
        // Of the heights 58, 78, 98, 118 and 138 only 58, 118 and 138 pass the test. The comma
        // joins both rivet calls into one statement, so the if governs the two of them.
        for (float y = 58.f; y < 140.f; y += 20.f)
            if (y < 74.f || y > 100.f)
                rivet(p, {x - 8.f, y}, 2.8f, t.trim), rivet(p, {x + 10.f, y}, 2.8f, t.trim);
    }
}

void stripes(Painter& p, const CannonTheme& t) {
    for (float side : {-1.f, 1.f}) {
        // x is a distance from the centre line at 128, mirrored by side: at(62, 150) is x = 190 on
        // the right and 66 on the left. The outermost corner, at(136, 30), lies outside the 256
        // wide body and relies on the hull clip.
        auto at = [side](float x, float y) { return Vec2{128.f + side * x, y}; };
        p.fill(Shape::polygon({at(62, 150), at(82, 150), at(120, 30), at(100, 30)}), t.trim);
        p.fill(Shape::polygon({at(88, 150), at(98, 150), at(136, 30), at(126, 30)}), t.trim);
    }
}

void camouflage(Painter& p, const CannonTheme& t) {
    const Color tones[] = {darker(t.hull, 0.3f), lighter(t.hull, 0.18f), Color::hex(0x5A4A2A)};
    for (int i = 0; i < 11; ++i) {
        // The noise arguments are fixed numbers and the index, so nothing here varies by run. A
        // noise value of 0.5 puts the blob at (128, 90), and the next line then gives it a radius
        // of 17.
        const Vec2 c{20.f + px::Noise::unit(i, 0, 5u) * 216.f, 40.f + px::Noise::unit(i, 1, 5u) * 100.f};
        const float r = 11.f + px::Noise::unit(i, 2, 5u) * 12.f;
        p.fill(Shape::polygon(blob(c, r, 0.35f, 18, std::uint32_t(i + 20))), tones[i % 3]);
    }
}

void filigree(Painter& p, const CannonTheme& t, const Shape& hull) {
    // Shrinking the hull by 9 before outlining it makes a border that follows the hull's own
    // shape, whatever that is.
    p.fill(hull.grown(-9.f).outlined(3.f), t.trim);
    for (float side : {-1.f, 1.f}) {
        const Vec2 c{128.f + side * 64.f, 118.f};
        // The left scroll mirrors the right one: a start angle of 180 becomes 0, and the sweep
        // changes sign with side.
        p.fill(Shape::arc(c, 12.f, side > 0 ? 180.f : 0.f, side * 200.f, 3.f), t.trim);
        p.fill(Shape::arc(c + Vec2{side * 14.f, -2.f}, 6.f, side > 0 ? 0.f : 180.f, side * 220.f, 2.5f),
               t.trim);
        const Vec2 gem{128.f + side * 66.f, 62.f};
        // The larger disc is the setting; the gem covers all but a 2 pixel ring of it.
        p.fill(Shape::circle(gem, 6.f), t.trim);
        p.fill(Shape::circle(gem, 4.f),
               Paint::radial(gem - Vec2{1.5f, 1.5f}, 5.f, Color::hex(0xFFB3E6), Color::hex(0xE0287F)));
    }
}

void planks(Painter& p, const CannonTheme& t) {
    for (float y : {62.f, 110.f, 128.f}) {
        // Seams run the full 256 pixels and leave it to the hull clip to trim them.
        p.fill(Shape::line({0, y}, {256, y}, 3.f), t.outline.withAlpha(0.45f));
        p.fill(Shape::line({0, y + 2.5f}, {256, y + 2.5f}, 1.5f), grey(1.f, 0.15f));
    }
    for (int i = 0; i < 14; ++i) {
        // Grain strokes are spaced evenly in height, from 38 to about 133, while their start and
        // length come from noise.
        const float y = 38.f + float(i) * 7.3f, x = 20.f + px::Noise::unit(i, 0, 9u) * 150.f;
        p.fill(Shape::line({x, y}, {x + 30.f + 40.f * px::Noise::unit(i, 1, 9u), y + 1.f}, 1.5f),
               grey(0.f, 0.15f));
    }
    p.fill(Shape::ellipse({60, 120}, {6, 3}), darker(t.hull, 0.4f));
    p.fill(Shape::ellipse({190, 52}, {5, 2.5f}), darker(t.hull, 0.4f));
    // The straps come after seams and grain so that they lie on top of the wood. The cylinder
    // shading must span the same x - 9 to x + 9 as the strap for its dark edges to fall on the
    // strap's sides.
    for (float x : {64.f, 192.f}) {
        const Shape strap = Shape::rect({x - 9.f, 20.f}, {18.f, 140.f});
        p.fill(strap.grown(2.f), t.outline);
        p.fill(strap, cylinder(x - 9.f, x + 9.f, t.trim));
        for (float y : {50.f, 70.f, 108.f, 126.f}) rivet(p, {x, y}, 3.2f, lighter(t.trim, 0.2f));
    }
}

void shine(Painter& p) {
    // Both bars turn about the same point, so they stay parallel with 10 pixels between them. They
    // are translucent white and let the hull's colour through.
    p.fill(Shape::rect({40, -40}, {26, 260}).rotated(30.f, {128, 90}), grey(1.f, 0.3f));
    p.fill(Shape::rect({76, -40}, {10, 260}).rotated(30.f, {128, 90}), grey(1.f, 0.25f));
    twinkle(p, {58, 60}, 12.f, grey(1.f, 0.9f));
    twinkle(p, {206, 112}, 8.f, grey(1.f, 0.8f));
}

void facets(Painter& p) {
    const Vec2 tops[] = {{20, 40}, {70, 28}, {128, 30}, {186, 28}, {236, 40}};
    const Vec2 bottoms[] = {{10, 150}, {60, 150}, {128, 150}, {196, 150}, {246, 150}};
    const Vec2 middles[] = {{40, 110}, {98, 100}, {158, 100}, {216, 110}};
    // Each step uses tops and bottoms at i and i + 1, so four middles need five points in both
    // other rows. Upper triangles lighten and lower ones darken, with alternating strength to set
    // neighbours apart.
    for (int i = 0; i < 4; ++i) {
        p.fill(Shape::triangle(tops[i], tops[i + 1], middles[i]), grey(1.f, 0.12f + 0.08f * float(i % 2)));
        p.fill(Shape::triangle(bottoms[i], bottoms[i + 1], middles[i]),
               grey(0.f, 0.06f + 0.05f * float(i % 2)));
        p.fill(Shape::polyline({tops[i], middles[i], bottoms[i]}, 1.5f), grey(1.f, 0.5f));
    }
    twinkle(p, {52, 56}, 10.f, grey(1.f, 0.95f));
    twinkle(p, {200, 128}, 7.f, grey(1.f, 0.85f));
}

void cracks(Painter& p, const CannonTheme& t, const Shape& hull) {
    // The grain goes on first so that it does not roughen the glowing lines.
    p.grain(p.mask(hull), 0.12f, 4.f, 17u);
    glowLine(p, {{24, 60}, {44, 74}, {40, 96}, {62, 112}, {58, 140}}, 3.f, t.glowColor);
    glowLine(p, {{232, 56}, {212, 72}, {220, 100}, {196, 118}, {204, 146}}, 3.f, t.glowColor);
    // The two thinner branches start at the second point of each main crack; moving that point
    // means moving the branch as well.
    glowLine(p, {{44, 74}, {70, 66}}, 2.f, t.glowColor);
    glowLine(p, {{212, 72}, {186, 60}}, 2.f, t.glowColor);
}

void circuits(Painter& p, const CannonTheme& t) {
    const Color second = Color::hex(0xFF3DD8);
    glowLine(p, {{18, 66}, {52, 66}, {66, 52}, {92, 52}}, 2.5f, t.glowColor);
    glowLine(p, {{238, 66}, {204, 66}, {190, 52}, {164, 52}}, 2.5f, t.glowColor);
    glowLine(p, {{24, 122}, {70, 122}, {84, 136}}, 2.5f, second);
    glowLine(p, {{232, 122}, {186, 122}, {172, 136}}, 2.5f, second);
    // The dots sit on the inner ends of the four traces and repeat their last points, so the two
    // must be kept in step.
    for (Vec2 dot : {Vec2{92, 52}, Vec2{164, 52}, Vec2{84, 136}, Vec2{172, 136}})
        p.fill(Shape::circle(dot, 4.f), grey(1.f));
}

}  // namespace

void paintCannonDecor(Painter& p, const CannonTheme& t, const Shape& hull) {
    // Many patterns draw past the hull and depend on this clip.
    p.setClip(p.mask(hull));
    switch (t.decor) {
        case CannonDecor::Rivets:
            rivets(p, t);
            break;
        case CannonDecor::Panels:
            panels(p, t);
            break;
        case CannonDecor::Stripes:
            stripes(p, t);
            break;
        case CannonDecor::Camouflage:
            camouflage(p, t);
            break;
        case CannonDecor::Filigree:
            filigree(p, t, hull);
            break;
        case CannonDecor::Planks:
            planks(p, t);
            break;
        case CannonDecor::Shine:
            shine(p);
            break;
        case CannonDecor::Facets:
            facets(p);
            break;
        case CannonDecor::Cracks:
            cracks(p, t, hull);
            break;
        case CannonDecor::Circuits:
            circuits(p, t);
            break;
    }
    // Every case leaves through break, so this line is reached each time. The painter ends up
    // without a clip, and a caller that needs one must set it again.
    p.clearClip();
}

}  // namespace content::art
