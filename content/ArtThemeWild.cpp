// The far-away themes: desert dunes, a snowfield under mountains and a sunset bay with palms, where
// sailboats cross the water. Drifting clouds and boats are separate sprites.
#include <cmath>

#include "content/ThemeKit.h"
#include "content/ThemePainters.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

void dune(Frame& f, float base, std::vector<Vec2> waves, float phase, Color lit, Color shadow) {
    // The same shape serves for the fill and the lit rim, so the rim follows the crest exactly; it
    // comes second because the fill would cover it.
    const Shape layer = f.ridgeShape(base, std::move(waves), phase);
    f.p.fill(layer, Paint::vertical(f.y(base - 40.f), f.y(base + 120.f), lit, shadow));
    topRim(f.p, layer, f.s(3), lighter(lit, 0.35f));
}

void cactus(Frame& f, Vec2 footDesign, float h, Color color) {
    const Vec2 foot = f.at(footDesign);
    const float u = f.s(1);
    // From here `h` is in pixels, like `foot` and `u`. Only the heights of trunk and arms depend
    // on it; their widths are fixed in design units, so a taller cactus is also a slimmer one.
    h *= u;
    Painter& p = f.p;
    p.fill(Shape::roundedRect({foot.x - 7.f * u, foot.y - h}, {14.f * u, h}, 7.f * u), color);
    // An arm is an upright piece and a crossbar that overlap. At a height of 56 the left upright
    // spans 36.4 to 19.6 above the foot and its bar 22.4 to 14.4, which joins them without a gap;
    // the right arm is built the same way but higher.
    p.fill(Shape::roundedRect({foot.x - 22.f * u, foot.y - h * 0.65f}, {9.f * u, h * 0.3f}, 4.5f * u), color);
    p.fill(Shape::roundedRect({foot.x - 22.f * u, foot.y - h * 0.4f}, {20.f * u, 8.f * u}, 4.f * u), color);
    p.fill(Shape::roundedRect({foot.x + 13.f * u, foot.y - h * 0.8f}, {9.f * u, h * 0.35f}, 4.5f * u), color);
    p.fill(Shape::roundedRect({foot.x + 2.f * u, foot.y - h * 0.5f}, {20.f * u, 8.f * u}, 4.f * u), color);
}

// A mountain range through alternating valleys and peaks (design points; first and last are
// valleys), shaded on the right, with snow caps.
void mountains(Frame& f, const std::vector<Vec2>& design, Color body, Color shade) {
    std::vector<Vec2> points;
    points.reserve(design.size());
    for (Vec2 d : design) points.push_back(f.at(d));
    std::vector<Vec2> outline = points;
    // Two corners at the bottom of the picture close the range. `points` itself stays unchanged
    // because the loop below counts on its order of valleys and peaks, and it must not be empty,
    // since its first and last points are read here.
    outline.push_back({points.back().x, f.H});
    outline.push_back({points.front().x, f.H});
    const Shape range = Shape::polygon(outline);
    f.p.fill(range, Paint::vertical(f.y(400), f.y(900), lighter(body, 0.15f), body));
    f.p.setClip(f.p.mask(range));
    // Odd entries are the peaks: seven points give peaks 1, 3 and 5. The condition i + 1 < size
    // makes sure there is a right-hand valley to read, so one point added or removed in the middle
    // of a list swaps peaks and valleys after it.
    for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
        const Vec2 peak = points[i], left = points[i - 1], right = points[i + 1];
        f.p.fill(Shape::polygon({peak, right, {right.x, f.H}, {peak.x + f.s(10), f.H}}), shade);
        auto slope = [&](Vec2 to, float t) { return lerp(peak, to, t); };
        const float cap = 0.3f;
        // The snow's lower edge zigzags. It reaches 30% down both slopes, with notches at 18% on
        // the right and 21% on the left pulled inwards by a small offset, and a middle point 7% of
        // the way to the picture's bottom.
        f.p.fill(Shape::polygon({peak, slope(right, cap), slope(right, cap * 0.6f) + Vec2{-f.s(8), f.s(4)},
                                 slope({peak.x, f.H}, 0.07f), slope(left, cap * 0.7f) + Vec2{f.s(8), f.s(6)},
                                 slope(left, cap)}),
                 Color::hex(0xFFFFFF));
    }
    f.p.clearClip();
}

}  // namespace

void paintDesert(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x5FB8EC)}, {0.45f, Color::hex(0xBFE4F0)}, {0.7f, Color::hex(0xFCE9C0)}});
    f.sun({380, 170}, 54.f, Color::hex(0xFFF4C4), Color::hex(0xFFF2C0, 0.7f));
    // Far mesas in a hazy red.
    const Color mesa = Color::hex(0xE6A07A);
    f.p.fill(Shape::polygon({f.at(20, 690), f.at(50, 610), f.at(150, 610), f.at(180, 690)}), mesa);
    f.p.fill(Shape::polygon({f.at(330, 690), f.at(350, 635), f.at(420, 635), f.at(445, 690)}), mesa);
    dune(f, 690, {{22, 500}, {10, 210}}, 0.3f, Color::hex(0xF6D08E), Color::hex(0xE9B36C));
    // Each cactus is painted after the dune it stands on and before the next one, so a nearer dune
    // can cover a cactus but never the other way round.
    cactus(f, {120, 722}, 56.f, Color::hex(0x6FA85A));
    dune(f, 770, {{26, 430}, {8, 170}}, 2.2f, Color::hex(0xF1BC6C), Color::hex(0xDD9A4E));
    cactus(f, {430, 800}, 72.f, Color::hex(0x5A9648));
    dune(f, 850, {{10, 380}, {4, 140}}, 4.f, Color::hex(0xE8A95A), Color::hex(0xD48D42));
}

void paintSnowfield(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x4EA3E4)}, {0.6f, Color::hex(0xBFE2FA)}, {0.72f, Color::hex(0xE8F6FF)}});
    f.sun({420, 130}, 38.f, Color::hex(0xFFFBE0), Color::hex(0xFFFFFF, 0.5f));
    mountains(f, {{-40, 740}, {90, 540}, {200, 680}, {330, 500}, {470, 660}, {600, 560}, {700, 760}},
              Color::hex(0xA9BFDD), Color::hex(0x8AA3C9));
    mountains(f, {{-60, 800}, {40, 660}, {170, 790}, {300, 670}, {420, 790}, {560, 640}, {660, 820}},
              Color::hex(0x7E98C2), Color::hex(0x6580AE));
    // The hill and the pines' feet both use these waves with base 810 and phase 1. All three
    // values must stay the same in both calls, or the trees would float above the snow or sink
    // into it.
    const std::vector<Vec2> drift{{12, 340}, {5, 120}};
    f.hills(810, drift, 1.f, Color::hex(0xEEF6FF), grey(1.f));
    for (int i = 0; i < 6; ++i) {
        const float x = 30.f + float(i) * 95.f + 20.f * px::Noise::unit(i, 0, 81u);
        // Feet are set 14 below the crest, so the trunks start within the snow even where the
        // ground slopes. The nearer snow is painted after the trees.
        pine(f.p, {f.s(x), f.crest(x, 810, drift, 1.f) + f.s(14)},
             f.s(56.f + 20.f * px::Noise::unit(i, 1, 81u)), Color::hex(0x3F7F6A));
    }
    f.hills(856, {{6, 260}, {3, 90}}, 3.f, Color::hex(0xE2EEFB), grey(1.f));
    // The dots come last, over mountains and pines and not just the sky, which makes them look
    // like falling snow.
    f.stars(0, 860, 90, grey(1.f, 0.7f), 19u);
}

void paintSunsetBay(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x3A2A78)},
           {0.3f, Color::hex(0x9A4A92)},
           {0.55f, Color::hex(0xF0706A)},
           {0.68f, Color::hex(0xFFB070)},
           {0.72f, Color::hex(0xFFD896)}});
    f.stars(0, 180, 40, Color::hex(0xFFE8F0, 0.7f), 21u);
    // The disc reaches from 600 to 760, and the sea painted next covers it from 690 down, which
    // makes the setting sun. Painting them the other way round would lay the whole disc on the
    // water.
    f.sun({270, 680}, 80.f, Color::hex(0xFFE07A), Color::hex(0xFFC46B, 0.6f));
    // The sea from the horizon down, with the sun's path glittering on it.
    const float horizon = f.y(690);
    f.p.fill(Shape::rect({0, horizon}, {f.W, f.H - horizon}),
             Paint::vertical(horizon, f.y(860), Color::hex(0xF08A6A), Color::hex(0x5A3A8A)));
    f.p.fill(Shape::rect({0, horizon}, {f.W, f.s(2)}), Color::hex(0xFFE8B0, 0.8f));
    for (int row = 0; row < 8; ++row) {
        // The glitter spreads towards the viewer: half the path's width grows from 30 in the first
        // row at y 700 to 114 in the last at 798. Each glint's length is 0.4 of that half width,
        // so the glints grow too.
        const float y = 700.f + float(row) * 14.f, half = 30.f + float(row) * 12.f;
        for (int k = 0; k < 3; ++k) {
            // Jitter moves a glint by at most half the distance to the next one, so the three in a
            // row stay in order.
            const float x = 270.f - half + (float(k) + 0.5f * px::Noise::unit(row, k, 23u)) * half * 0.66f;
            f.p.fill(Shape::roundedRect(f.at(x, y), {f.s(half * 0.4f), f.s(3)}, f.s(1.5f)),
                     Color::hex(0xFFE8A0, 0.7f));
        }
    }
    // A sandy point with palms on each side, in silhouette against the sky.
    const Color night = Color::hex(0x35183F);
    f.p.fill(f.ridgeShape(812, {{8, 300}, {3, 110}}, 1.f), Color::hex(0x4A2450));
    palm(f.p, f.at(60, 830), f.s(170), f.s(26), night);
    palm(f.p, f.at(490, 840), f.s(130), -f.s(20), night);
    // The foreground comes after the palms in the same dark colour, so the trunks and the ground
    // merge into one silhouette.
    f.hills(856, {{6, 260}, {3, 90}}, 3.f, night, Color::hex(0x55285E));
}

}  // namespace content::art
