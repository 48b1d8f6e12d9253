// The ten cannon looks and the carriage they share: a chunky rounded hull on a base plate, with a
// collar on top where the barrel comes out, a band across the front and a badge in its middle.
#include <string>

#include "content/ArtCannon.h"
#include "content/TextureNames.h"

namespace content::art {

namespace {

// Builds each cannon's body picture from one colour theme, painting simple shapes back to front so
// that later parts cover the joins of earlier ones. Registration walks the cannon numbers, looks
// up a theme for each and stores painting callbacks that hold a pointer into the static theme
// table. When a body callback runs, it wraps the image in a painter and draws base, hull, band,
// collar and badge in that order. The coordinates are fixed pixels of a 256 by 160 canvas, so
// shapes, gradient ends and the registered size have to change together.
constexpr Color none{0, 0, 0, 0};

// The row position is the cannon number, so moving a row changes which cannon wears that look.
// Rows 0 to 7 pass the transparent colour in tenth place, while lava and neon repeat their ninth
// colour there.
const CannonTheme themes[] = {
    // 0 classic bronze: red-brown lacquered wood, bronze fittings.
    {Color::hex(0xB5542B), Color::hex(0xE7A93C), Color::hex(0x3D1A0C), Color::hex(0xFFE08A),
     Color::hex(0xD99A3E), Color::hex(0xF2C25A), Color::hex(0x5B3420), Color::hex(0xC9773A),
     Color::hex(0xF0B445), none, CannonDecor::Rivets, CannonBadge::Star, 8, false},
    // 1 steel blue.
    {Color::hex(0x3F7CC8), Color::hex(0xC8D6E6), Color::hex(0x15284A), Color::hex(0xFFFFFF),
     Color::hex(0x8DA4BF), Color::hex(0xD9E4F0), Color::hex(0x2B3342), Color::hex(0x6E8DB3),
     Color::hex(0xD9E4F0), none, CannonDecor::Panels, CannonBadge::Chevrons, 6, true},
    // 2 red racer.
    {Color::hex(0xE8312F), Color::hex(0xFFFFFF), Color::hex(0x4A0A0E), Color::hex(0x222222),
     Color::hex(0xCFD6DE), Color::hex(0xF04A3A), Color::hex(0x26262C), Color::hex(0xE8312F),
     Color::hex(0xF2F2F2), none, CannonDecor::Stripes, CannonBadge::Checkers, 5, true},
    // 3 green army.
    {Color::hex(0x6E8F3A), Color::hex(0x4E6A2A), Color::hex(0x1F2A10), Color::hex(0xFFFFFF),
     Color::hex(0x5F7D33), Color::hex(0x45592A), Color::hex(0x2A2C26), Color::hex(0x6E8F3A),
     Color::hex(0xC9C18A), none, CannonDecor::Camouflage, CannonBadge::ArmyStar, 6, true},
    // 4 purple royal with gold trim.
    {Color::hex(0x7A3FD0), Color::hex(0xFFCB3D), Color::hex(0x2A0C55), Color::hex(0xFFD75A),
     Color::hex(0x9A5CE8), Color::hex(0xFFCB3D), Color::hex(0xF2B82E), Color::hex(0x7A3FD0),
     Color::hex(0xFFD75A), none, CannonDecor::Filigree, CannonBadge::Crown, 8, false},
    // 5 pirate wood and iron.
    {Color::hex(0x8B5A33), Color::hex(0x4B4F57), Color::hex(0x24150B), Color::hex(0xF4EBD8),
     Color::hex(0x42464F), Color::hex(0x6A6F7A), Color::hex(0x4B4F57), Color::hex(0x9A6638),
     Color::hex(0x6A6F7A), none, CannonDecor::Planks, CannonBadge::Skull, 8, false},
    // 6 golden.
    {Color::hex(0xF2B92C), Color::hex(0xFFE58A), Color::hex(0x6A3E00), Color::hex(0xFFFFFF),
     Color::hex(0xF7C53A), Color::hex(0xFFE58A), Color::hex(0xE3A21F), Color::hex(0xF7C53A),
     Color::hex(0xFFF1B8), none, CannonDecor::Shine, CannonBadge::Diamond, 6, false},
    // 7 ice crystal.
    {Color::hex(0x8FD8F5), Color::hex(0xE6FAFF), Color::hex(0x1E5C85), Color::hex(0xFFFFFF),
     Color::hex(0xB5E9FA), Color::hex(0xE6FAFF), Color::hex(0x6CC3EA), Color::hex(0xC8F1FF),
     Color::hex(0xFFFFFF), none, CannonDecor::Facets, CannonBadge::Snowflake, 6, false},
    // 8 lava black and orange.
    {Color::hex(0x2E2626), Color::hex(0x4A3A36), Color::hex(0x0E0808), Color::hex(0xFFB02E),
     Color::hex(0x3A302E), Color::hex(0xFF7A1A), Color::hex(0x241E1E), Color::hex(0x3A302E),
     Color::hex(0xFF8A1F), Color::hex(0xFF8A1F), CannonDecor::Cracks, CannonBadge::Flame, 5, false},
    // 9 neon cyber.
    {Color::hex(0x23233F), Color::hex(0x3A3A66), Color::hex(0x07071A), Color::hex(0x3DF5FF),
     Color::hex(0x2C2C4E), Color::hex(0xFF3DD8), Color::hex(0x17172C), Color::hex(0x2C2C4E),
     Color::hex(0x3DF5FF), Color::hex(0x3DF5FF), CannonDecor::Circuits, CannonBadge::Bolt, 6, true},
};

// Stops the build when the catalog count and the table differ. cannonTheme checks its index
// against that count alone, so a shorter table would be read past its end.
static_assert(std::size(themes) == catalog::cannonCount, "one look per cannon");

// The hull: a trapezoid with big rounded corners, wider at the bottom.
Shape hullShape() {
    // Growing by 16 rounds the corners and also widens the outline: x 34 to 222 becomes 18 to 238,
    // and y 46 to 134 becomes 30 to 150. The gradients in paintHull use these grown limits.
    return Shape::polygon({{34, 134}, {222, 134}, {202, 46}, {54, 46}}).grown(16.f);
}

void paintBase(Painter& p, const CannonTheme& t) {
    const Shape base = Shape::roundedRect({10, 120}, {236, 32}, 14.f);
    // The gradient runs from 120 to 152, the plate's top and its top plus the height of 32. Move
    // both when the plate moves.
    outlinedFill(p, base, Paint::vertical(120, 152, lighter(t.trim, 0.1f), darker(t.trim, 0.4f)), t.outline,
                 5.f);
    topRim(p, base, 3.f, grey(1.f, 0.45f));
}

void paintHull(Painter& p, const CannonTheme& t, const Shape& hull) {
    outlinedFill(p, hull, Paint::vertical(30, 150, lighter(t.hull, 0.2f), darker(t.hull, 0.3f)), t.outline,
                 5.5f);
    // Rounded volume: darker towards both sides, a soft highlight on the upper left.
    p.fill(hull, across(18, 238,
                        {{0.f, darker(t.hull, 0.35f).withAlpha(0.6f)},
                         {0.22f, t.hull.withAlpha(0.f)},
                         {0.78f, t.hull.withAlpha(0.f)},
                         {1.f, darker(t.hull, 0.45f).withAlpha(0.7f)}}));
    // The decor goes over the side shading but under the highlight and rims, so the light falls
    // across the decoration too.
    paintCannonDecor(p, t, hull);
    // The highlight ellipse starts at x 10, left of the hull, and the blur spreads it further. The
    // clip keeps that light off the base and the empty background, and it has to be cleared before
    // the rims and later parts are drawn.
    p.setClip(p.mask(hull));
    p.fill(Shape::ellipse({70, 56}, {60, 26}).rasterize(p.bounds()).blurred(18.f), grey(1.f, 0.22f));
    p.clearClip();
    topRim(p, hull, 5.f, grey(1.f, 0.4f));
    bottomRim(p, hull, 5.f, grey(0.f, 0.22f));
}

void paintCollar(Painter& p, const CannonTheme& t) {
    const Shape collar = Shape::roundedRect({78, 8}, {100, 50}, 24.f);
    p.shadow(collar, {0.f, 5.f}, 6.f, grey(0.f, 0.3f));
    // The cylinder limits 78 and 178 are the collar's left edge and that edge plus its width of
    // 100, so the shading spans it exactly.
    outlinedFill(p, collar, cylinder(78, 178, t.trim), t.outline, 5.f);
    topRim(p, collar, 4.f, grey(1.f, 0.55f));
    // The dark socket the barrel comes out of.
    p.fill(Shape::ellipse({128, 14}, {36, 6}), darker(t.outline, 0.2f).withAlpha(0.85f));
}

void paintBand(Painter& p, const CannonTheme& t, const Shape& hull) {
    // The strips below are as wide as the canvas, and this clip trims them to the hull's slanted
    // sides.
    p.setClip(p.mask(hull));
    const Shape band = Shape::rect({0, 78}, {256, 18});
    p.fill(band.translated({0, 3}), grey(0.f, 0.25f));
    p.fill(band, Paint::vertical(78, 96, lighter(t.trim, 0.35f), darker(t.trim, 0.25f)));
    p.fill(Shape::rect({0, 78}, {256, 2.5f}), t.outline.withAlpha(0.6f));
    p.fill(Shape::rect({0, 93.5f}, {256, 2.5f}), t.outline.withAlpha(0.6f));
    // The studs mirror each other around the centre at x 128: 40 pairs with 216 and 70 with 186.
    // The wide gap in the middle leaves room for the badge, which spans 101 to 155.
    for (float x : {40.f, 70.f, 186.f, 216.f}) {
        p.fill(Shape::circle({x + 0.8f, 88.f}, 4.f), grey(0.f, 0.35f));
        p.fill(Shape::circle({x, 87.f}, 3.6f),
               Paint::radial({x - 1.2f, 85.8f}, 4.f, lighter(t.trim, 0.7f), t.trim));
    }
    p.clearClip();
}

void paintBadge(Painter& p, const CannonTheme& t) {
    const Vec2 c{128, 90};
    const float r = 27.f;
    p.shadow(Shape::circle(c, r), {0.f, 4.f}, 6.f, grey(0.f, 0.35f));
    outlinedFill(p, Shape::circle(c, r),
                 Paint::radial(c - Vec2{8, 10}, r * 1.6f, lighter(t.trim, 0.4f), darker(t.trim, 0.2f)),
                 t.outline, 4.5f);
    // Dark at the top and light at the bottom, the reverse of the hull's shading, makes the inner
    // disc look sunken. It leaves a trim ring between radius 21 and 27.
    p.fill(Shape::circle(c, r - 6.f),
           Paint::vertical(c.y - r, c.y + r, darker(t.hull, 0.35f), lighter(t.hull, 0.05f)));
    paintCannonBadge(p, t, c, r - 7.f);
    // Radius 24 puts this glint midway across that trim ring.
    p.fill(Shape::arc(c, r - 3.f, 200.f, 70.f, 3.f), grey(1.f, 0.6f));
}

}  // namespace

const CannonTheme& cannonTheme(int index) {
    // A negative or too large index falls back to look 0, so the reference is valid for any input.
    // It points into a static table and can be kept for the whole run.
    return themes[index < 0 || index >= catalog::cannonCount ? 0 : index];
}

Paint cylinder(float left, float right, Color base) {
    // The brightest stop sits at 30 percent, left of the middle, so the light seems to come from
    // the left. From 78 to 178 that is x 108, with the darkest tones at both edges.
    return across(left, right,
                  {{0.f, darker(base, 0.4f)},
                   {0.14f, base},
                   {0.3f, lighter(base, 0.5f)},
                   {0.42f, lighter(base, 0.18f)},
                   {0.75f, darker(base, 0.08f)},
                   {1.f, darker(base, 0.45f)}});
}

// The hull is built once and shared, because the band is clipped to the same outline that
// paintHull fills. The badge comes last since it covers the middle of the band.
void paintCannonBody(PixelImage& image, const CannonTheme& theme) {
    Painter p(image);
    const Shape hull = hullShape();
    paintBase(p, theme);
    paintHull(p, theme, hull);
    paintBand(p, theme, hull);
    paintCollar(p, theme);
    paintBadge(p, theme);
}

void addCannonArt(std::vector<ArtPiece>& pieces) {
    for (int i = 0; i < tex::cannonCount; ++i) {
        // The callbacks below copy this pointer, not the loop variable. They may run long after
        // this function has returned, which works because the theme lives in the static table.
        const CannonTheme* t = &cannonTheme(i);
        // Made when drawn: scenes hold every cannon's pictures but show the chosen one.
        pieces.push_back(
            {tex::cannon_body(i), 256, 160, [t](PixelImage& image) { paintCannonBody(image, *t); }, true});
        pieces.push_back({tex::cannon_barrel(i), 128, 200,
                          [t](PixelImage& image) { paintCannonBarrel(image, *t); }, true});
        pieces.push_back(
            {tex::cannon_wheel(i), 96, 96, [t](PixelImage& image) { paintCannonWheel(image, *t); }, true});
    }
}

}  // namespace content::art
