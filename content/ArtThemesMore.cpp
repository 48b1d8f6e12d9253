// Backgrounds 5..9: forest, snowy mountains, space, candy land and volcano, composed like the
// first five: detail at the top and near the horizon, a calm middle, a plain strip at the bottom.
#include <cmath>
#include <string>

#include "content/ArtKit.h"
#include "content/Catalog.h"
#include "content/TextureNames.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

// All positions in these painters are plain pixels of a 540 by 960 image, with no scaling. The
// recipes added at the end ask for that same size, so the two must change together.
constexpr float W = 540.f, H = 960.f;

void pine(Painter& p, Vec2 foot, float h, Color color) {
    // The trunk goes 0.05h below the foot, which roots the tree in whatever ground is painted over
    // it.
    p.fill(Shape::rect({foot.x - h * 0.05f, foot.y - h * 0.25f}, {h * 0.1f, h * 0.3f}), darker(color, 0.3f));
    for (int tier = 0; tier < 3; ++tier) {
        // The tiers overlap so that no sky shows between them. For h = 100 they span 100 to 43, 78
        // to 29 and 56 to 15 above the foot, with half widths of 20, 28 and 36.
        const float top = foot.y - h + float(tier) * h * 0.22f, bottom = foot.y - h * 0.15f - float(2 - tier) * h * 0.14f;
        const float half = h * (0.2f + 0.08f * float(tier));
        p.fill(Shape::polygon({{foot.x, top}, {foot.x + half, bottom}, {foot.x - half, bottom}}).grown(1.5f), color);
    }
}

// A row of pines standing on a wavy line, with fog rising behind the row.
void forestRow(Painter& p, float base, float height, Color color, std::uint32_t seed) {
    // The fog is painted before this row's trees, so it pales only what is already there, such as
    // the row behind. It thickens from clear to 30% at the base.
    p.fill(Shape::rect({0, base - height}, {W, height}), Paint::vertical(base - height, base, grey(1.f, 0.f), grey(1.f, 0.3f)));
    for (int i = 0; i < 16; ++i) {
        // Trees are 36 apart with a jitter of up to 21.6, so neighbours keep at least 14.4 between
        // them and never change order. The sixteen places run from -10 to about 551, past both
        // edges.
        const float x = (float(i) + px::Noise::unit(i, 0, seed) * 0.6f) * 36.f - 10.f;
        pine(p, {x, base + 10.f * px::Noise::unit(i, 1, seed)}, height * (0.7f + 0.4f * px::Noise::unit(i, 2, seed)), color);
    }
    // The ground is painted last, in the trees' own colour, to hide the ends of the trunks. Using
    // the seed as the phase gives each row a different wave.
    p.fill(ridge(W, H, base + 4.f, {{6, 200}, {3, 70}}, float(seed)), color);
}

void paintForest(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x8FD2EC)}, {0.7f, Color::hex(0xE6F7E2)}});
    sunDisc(p, {120, 150}, 40.f, Color::hex(0xFFF8D0), Color::hex(0xFFFBE0, 0.5f));
    cloud(p, {380, 170}, 150.f, grey(1.f, 0.95f), Color::hex(0xDDEFE8), 11u);
    cloud(p, {150, 330}, 90.f, grey(1.f, 0.5f), Color::hex(0xDDEFE8, 0.5f), 12u);
    // The rows must go from far to near: each one's fog veils the trees behind it, and the greens
    // darken towards the viewer.
    forestRow(p, 700, 110, Color::hex(0xA9D3AE), 1u);
    forestRow(p, 770, 130, Color::hex(0x6DB472), 2u);
    forestRow(p, 850, 150, Color::hex(0x2F7F4A), 3u);
    p.fill(Shape::rect({0, 868}, {W, H - 868}), Color::hex(0x2A7343));
}

// A mountain range through alternating valleys and peaks (first and last points are valleys):
// faces lit on the left, shaded on the right, snow on each peak.
void mountains(Painter& p, const std::vector<Vec2>& points, Color body, Color shade) {
    std::vector<Vec2> outline = points;
    // These corners close the range at the bottom of the image. `points` is left as it was,
    // because the loop finds peaks at its odd positions and needs a valley on both sides of each.
    outline.push_back({points.back().x, H});
    outline.push_back({points.front().x, H});
    const Shape range = Shape::polygon(outline);
    p.fill(range, Paint::vertical(200, 900, lighter(body, 0.15f), body));
    p.setClip(p.mask(range));
    for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
        const Vec2 peak = points[i], left = points[i - 1], right = points[i + 1];
        p.fill(Shape::polygon({peak, right, {right.x, H}, {peak.x + 10.f, H}}), shade);
        auto slope = [&](Vec2 to, float t) { return lerp(peak, to, t); };
        const float cap = 0.32f;
        // For the peak (330, 470) with its right valley at (470, 650), the snow reaches (374.8,
        // 527.6), steps back to a notch near (349, 509) and has its middle point at y 509, 8% of
        // the way down to 960.
        p.fill(Shape::polygon({peak, slope(right, cap), slope(right, cap * 0.6f) + Vec2{-8, 4}, slope({peak.x, H}, 0.08f),
                               slope(left, cap * 0.7f) + Vec2{8, 6}, slope(left, cap)}),
               Color::hex(0xFFFFFF));
        // The bluish half is laid over the white one using the same peak, right-hand and middle
        // points, so their outer edges coincide. A change to the cap's right side has to be made
        // in both polygons.
        p.fill(Shape::polygon({peak, slope(right, cap), slope(right, cap * 0.6f) + Vec2{-8, 4}, slope({peak.x, H}, 0.08f)}),
               Color::hex(0xD6E6F8));
    }
    p.clearClip();
}

void paintSnow(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x4EA3E4)}, {0.68f, Color::hex(0xD8EFFF)}});
    cloud(p, {140, 140}, 160.f, grey(1.f), Color::hex(0xD4E8F8), 13u);
    mountains(p, {{-40, 760}, {90, 520}, {200, 680}, {330, 470}, {470, 650}, {600, 540}, {700, 760}},
              Color::hex(0xA9BFDD), Color::hex(0x8AA3C9));
    mountains(p, {{-60, 820}, {40, 640}, {170, 800}, {300, 650}, {420, 790}, {560, 620}, {660, 820}},
              Color::hex(0x7E98C2), Color::hex(0x6580AE));
    hillLayer(p, 820, {{12, 340}, {5, 120}}, 1.f, Color::hex(0xEEF6FF), grey(1.f));
    for (int i = 0; i < 5; ++i) {
        const float x = 40.f + float(i) * 115.f;
        // The waves, base 820 and phase 1 repeat those of the hill above, which is what keeps the
        // pines on its crest. The 14 added sets their feet into the snow.
        pine(p, {x, crestAt(x, 820, {{12, 340}, {5, 120}}, 1.f) + 14.f}, 60.f, Color::hex(0x3F7F6A));
    }
    hillLayer(p, 862, {{6, 260}, {3, 90}}, 3.f, Color::hex(0xE2EEFB), grey(1.f));
    starField(p, {0, 0, 540, 860}, 120, grey(1.f, 0.8f), 19u);
}

void planet(Painter& p, Vec2 c, float r) {
    const Shape ringBack = Shape::ellipse(c, {r * 1.8f, r * 0.42f}).outlined(r * 0.16f).rotated(-18.f, c);
    // The ring passes behind the planet and in front of it, so it is split along its tilted long
    // axis: the upper half is painted before the body and the rest after. The cutting rectangle is
    // only as wide as the image before it is turned, so the planet needs about 2r of room on
    // either side; here 140 is free and the ring takes about 125.
    Mask back = p.mask(ringBack);
    back.intersect(p.mask(Shape::rect({0, 0}, {W, c.y}).rotated(-18.f, c)));
    p.fill(back, Color::hex(0xF2C9FF, 0.8f));
    glow(p, c, r * 1.6f, Color::hex(0xFF9AD8, 0.25f));
    const Shape body = Shape::circle(c, r);
    p.fill(body, Paint::radial(c - Vec2{r * 0.4f, r * 0.4f}, r * 1.8f, Color::hex(0xFFB27A), Color::hex(0xB4367E)));
    p.setClip(p.mask(body));
    // The cloud bands are as wide as the whole disc and are cut to its round edge by the clip.
    for (int i = 0; i < 4; ++i)
        p.fill(Shape::rect({c.x - r, c.y - r * 0.6f + float(i) * r * 0.38f}, {r * 2.f, r * 0.12f}).rotated(-18.f, c),
               Color::hex(0xFFE0B0, 0.3f));
    // Shadow goes over the bands so that they darken with the body. Its centre is up and to the
    // left: the near edge lies at about 32% of the radius and stays clear, while the far edge lies
    // at about 93% and gets roughly 0.38 of black.
    p.fill(body, Paint::radial(c - Vec2{r * 0.35f, r * 0.35f}, r * 1.6f, {{0.f, grey(0.f, 0.f)}, {0.6f, grey(0.f, 0.f)}, {1.f, grey(0.f, 0.45f)}}));
    p.clearClip();
    Mask front = p.mask(ringBack);
    // Taking the back half away from the whole ring, instead of cutting a second half, leaves no
    // part of the ring painted twice or missed.
    front.subtract(back);
    p.fill(front, Color::hex(0xF2C9FF, 0.9f));
}

void paintSpace(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x090624)}, {0.6f, Color::hex(0x1A0D42)}, {1.f, Color::hex(0x2A1150)}});
    // Nebula: two colours of soft fractal cloud in a band across the upper sky and one low down.
    overlay(image, {0, 0, 540, 960}, [](Vec2 q) -> Color {
        // Each term is a bell curve around a slanted line. The first centres on y 260 at the left
        // edge and 71 at the right, the second on 820 and 928, weaker and narrower.
        const float band = std::exp(-std::pow((q.y - 260.f + q.x * 0.35f) / 150.f, 2.f)) +
                           0.7f * std::exp(-std::pow((q.y - 820.f - q.x * 0.2f) / 90.f, 2.f));
        // Leaving early spares the costly noise for the many pixels far from both bands. The step
        // cannot be seen, as the opacity there would be under 0.01.
        if (band < 0.02f) return {0, 0, 0, 0};
        const float n = px::Noise::fractal(q * (1.f / 90.f), 4, 23u), m = px::Noise::value(q * (1.f / 160.f), 29u);
        // Noise below 0.35 gives clear gaps and above 0.8 full cloud. Both colours get this same
        // opacity, so the second noise changes only the hue and not the density.
        const float a = smoothstep(0.35f, 0.8f, n) * band * 0.45f;
        return mix(Color::hex(0xD23CC8, a), Color::hex(0x2FB4E8, a), m);
    });
    starField(p, {0, 0, 540, 960}, 420, grey(1.f, 0.9f), 31u);
    // The planet and the moon come after the stars, so no star shines through them.
    planet(p, {400, 210}, 64.f);
    const Vec2 moon{96, 720};
    p.fill(Shape::circle(moon, 28.f), Paint::radial(moon - Vec2{9, 9}, 40.f, Color::hex(0xC9D2F2), Color::hex(0x5A5F9E)));
    for (Vec2 d : {Vec2{-8, -6}, Vec2{9, 4}, Vec2{-2, 12}}) p.fill(Shape::circle(moon + d, 5.f), Color::hex(0x6E74B0, 0.7f));
}

// A lollipop on a stick: a disc with a swirl in `color`.
void lollipop(Painter& p, Vec2 top, float r, Color color) {
    // The stick starts at the centre and the disc is painted over its upper end. It is 3.2r long:
    // with r = 28 and the centre 70 above the crest, it ends 19.6 below the crest, planted in the
    // hill.
    p.fill(Shape::line(top, top + Vec2{0, r * 3.2f}, r * 0.22f), grey(1.f));
    p.fill(Shape::circle(top, r), grey(1.f));
    std::vector<Vec2> spiral;
    for (float t = 0.f; t < 1.f; t += 0.01f) {
        // Over the loop the angle grows to 18 radians, a little under three turns, while the
        // distance from the centre grows evenly to 0.92r. Steps of 0.01 keep the segments short
        // enough to look curved.
        const float a = t * 18.f;
        spiral.push_back(top + Vec2{std::cos(a), std::sin(a)} * (r * 0.92f * t));
    }
    p.fill(Shape::polyline(spiral, r * 0.24f), color);
    p.fill(Shape::ellipse(top - Vec2{r * 0.35f, r * 0.4f}, {r * 0.3f, r * 0.18f}), grey(1.f, 0.6f));
}

// A pastel hill with white icing along its crest, dripping down here and there.
void icedHill(Painter& p, float base, const std::vector<Vec2>& waves, float phase, Color body) {
    const Shape hill = ridge(W, H, base, waves, phase);
    p.fill(hill, Paint::vertical(base - 30.f, H, lighter(body, 0.25f), body));
    Mask icing = p.mask(hill);
    // Removing the same hill moved 10 down leaves a band that is 10 deep straight below the crest
    // and follows each wave.
    icing.subtract(p.mask(hill.translated({0, 10})));
    for (int i = 0; i < 8; ++i) {
        // The drips hang from the crest computed with the hill's own base, waves and phase. The
        // noise seed is fixed, so every iced hill drips at the same x positions, and only the
        // height differs.
        const float x = float(i) * 70.f + 20.f * px::Noise::unit(i, 0, 61u), y = crestAt(x, base, waves, phase);
        const float length = 8.f + 16.f * px::Noise::unit(i, 1, 61u);
        icing.unite(p.mask(Shape::roundedRect({x - 5.f, y}, {10.f, length}, 5.f)));
        // A ball of radius 7 at the end of a drip 10 wide makes the swollen tip. With lengths of 8
        // to 24, a drip reaches 15 to 31 below the crest.
        icing.unite(p.mask(Shape::circle({x, y + length}, 7.f)));
    }
    // The shadow is the icing itself moved 3 down. It has to be painted first, so that only a thin
    // edge shows under the white.
    p.fill(icing.translated(0, 3), darker(body, 0.15f));
    p.fill(icing, grey(1.f, 0.95f));
}

// A gumdrop standing on the crest at x, with a sugary shine.
void gumdrop(Painter& p, float x, float crest, Color color) {
    Mask drop = p.mask(Shape::ellipse({x, crest}, {17, 19}));
    // The rectangle cuts the ellipse flat 4 below its centre, leaving a dome 23 high. The gradient
    // uses the same limits, from crest - 19 to crest + 4.
    drop.intersect(p.mask(Shape::rect({x - 20.f, crest - 24.f}, {40.f, 28.f})));
    p.fill(drop, Paint::vertical(crest - 19.f, crest + 4.f, lighter(color, 0.3f), color));
    p.fill(Shape::ellipse({x - 6.f, crest - 11.f}, {4.f, 3.f}), grey(1.f, 0.75f));
}

void paintCandy(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0xFFC8E6)}, {0.45f, Color::hex(0xF6DDFF)}, {0.75f, Color::hex(0xDCE4FF)}});
    cloud(p, {140, 160}, 170.f, grey(1.f), Color::hex(0xFFC4E4), 41u);
    cloud(p, {420, 280}, 130.f, grey(1.f), Color::hex(0xE8C8FF), 42u);
    cloud(p, {90, 480}, 90.f, grey(1.f, 0.6f), Color::hex(0xE8C8FF, 0.6f), 43u);
    // Named because each list is used twice, for the hill and for the crest under the sweets. The
    // base and phase are written out in both calls and must match as well.
    const std::vector<Vec2> far{{30, 420}, {12, 160}}, middle{{22, 330}, {8, 140}};
    // Each hill is followed by the sweets standing on it and then by the nearer hill, which may
    // cover their feet.
    icedHill(p, 730, far, 0.6f, Color::hex(0xA6EED3));
    lollipop(p, {110, crestAt(110, 730, far, 0.6f) - 70.f}, 28.f, Color::hex(0xFF6FB5));
    lollipop(p, {450, crestAt(450, 730, far, 0.6f) - 56.f}, 22.f, Color::hex(0x7FC8FF));
    icedHill(p, 800, middle, 2.f, Color::hex(0xFFB3D6));
    const Color drops[] = {Color::hex(0xFF7A9E), Color::hex(0x8FD8FF), Color::hex(0xFFE07A), Color::hex(0xB596FF)};
    for (int i = 0; i < 4; ++i) {
        const float x = 70.f + float(i) * 135.f;
        gumdrop(p, x, crestAt(x, 800, middle, 2.f) + 2.f, drops[i]);
    }
    icedHill(p, 858, {{8, 280}, {4, 100}}, 4.f, Color::hex(0xFFE9A6));
}

void paintVolcano(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x12050A)}, {0.35f, Color::hex(0x3A0C12)}, {0.62f, Color::hex(0x8A2616)},
                    {0.75f, Color::hex(0xC8501E)}});
    cloud(p, {130, 140}, 200.f, Color::hex(0x3A2628), Color::hex(0x22161A), 51u);
    cloud(p, {430, 230}, 150.f, Color::hex(0x3A2628, 0.9f), Color::hex(0x22161A, 0.9f), 52u);
    hillLayer(p, 740, {{30, 300}, {12, 110}}, 1.f, Color::hex(0x3A1612), Color::hex(0x5A2418));
    const Vec2 crater{270, 604};
    // This light is painted before the cone, which then hides its lower middle and leaves the glow
    // around the summit.
    glow(p, crater, 190.f, Color::hex(0xFF6A1A, 0.55f));
    const Shape cone = Shape::polygon({{40, 960}, {220, 612}, {246, 600}, {270, 612}, {294, 600}, {320, 612}, {500, 960}}).grown(4.f);
    p.fill(cone, Paint::vertical(600, 900, Color::hex(0x4A2420), Color::hex(0x1E0E0C)));
    // The clip keeps the shaded side and the blurred light of the lava on the mountain, so none of
    // it spills onto the sky.
    p.setClip(p.mask(cone));
    p.fill(Shape::polygon({{270, 600}, {520, 960}, {300, 960}}), grey(0.f, 0.25f));
    for (const std::vector<Vec2>& lava : {std::vector<Vec2>{{252, 608}, {238, 660}, {250, 720}, {226, 790}, {236, 870}},
                                          std::vector<Vec2>{{288, 608}, {300, 670}, {290, 730}, {318, 800}}}) {
        // Three passes make the lava look hot: a wide blurred halo, an orange stream and a thin
        // bright core. The halo is turned into a mask over the whole picture first, which gives
        // the blur room to spread beyond the line.
        p.fill(Shape::polyline(lava, 16.f).rasterize(p.bounds()).blurred(14.f), Color::hex(0xFF5A10, 0.7f));
        p.fill(Shape::polyline(lava, 7.f), Color::hex(0xFF8A1F));
        p.fill(Shape::polyline(lava, 2.5f), Color::hex(0xFFE07A));
    }
    p.clearClip();
    // The crater's pool covers the start of both streams at y 608, so they seem to flow out of it.
    // It comes after the clip is cleared because it may rise above the jagged rim.
    p.fill(Shape::ellipse(crater + Vec2{0, 4}, {40, 9}), Color::hex(0xFFB02E));
    p.fill(Shape::ellipse(crater + Vec2{0, 5}, {30, 5}), Color::hex(0xFFF0A0));
    starField(p, {60, 360, 480, 600}, 60, Color::hex(0xFFA040, 0.9f), 57u);
    // The dark foreground goes on last and covers the foot of the cone.
    hillLayer(p, 860, {{8, 260}, {4, 90}}, 2.f, Color::hex(0x1E0D0B), Color::hex(0x4A1E14));
}

}  // namespace

void addMoreThemeArt(std::vector<ArtPiece>& pieces) {
    // The order matters: entry i becomes the texture of theme 5 + i, so swapping two painters
    // swaps the pictures of two themes.
    void (*const paint[])(PixelImage&) = {paintForest, paintSnow, paintSpace, paintCandy, paintVolcano};
    // The bound must equal the length of `paint`. A new painter needs this number raised as well,
    // since the check below compares only the array's length with the number of themes.
    for (int i = 0; i < 5; ++i)
        pieces.push_back({tex::theme(5 + i), 540, 960, paint[i]});
    static_assert(5 + std::size(paint) == catalog::themeCount, "one picture per theme");
}

}  // namespace content::art
