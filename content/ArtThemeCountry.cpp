// The country themes: meadow, balloon festival, railway and river. Bright daytime skies without
// drifting things of their own (clouds, balloons, trains and boats are separate sprites), rolling
// green hills and a lawn strip where the ground covers the bottom.
#include <cmath>

#include "content/ThemeKit.h"
#include "content/ThemePainters.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

// Shared by the last hill layer of all four pictures, so the ground strip looks the same in each.
const Color lawn = Color::hex(0x4FAE3E), lawnLip = Color::hex(0x7ED05E);

// A row of trees along a hill crest.
void treeLine(Frame& f, float base, const std::vector<Vec2>& waves, float phase, int count, float h,
              Color leaves, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        // Each tree stays in the middle 40% of its own slot, so neighbours keep their order and at
        // least 0.6 of a slot between them. With 7 trees a slot is about 77 units, and the first
        // stands between 23 and 54.
        const float x = (float(i) + 0.3f + 0.4f * px::Noise::unit(i, 0, seed)) * 540.f / float(count);
        const float size = f.s(h * (0.75f + 0.5f * px::Noise::unit(i, 1, seed)));
        // The foot goes slightly below the crest, so no gap shows under the trunk on a slope.
        roundTree(f.p, {f.s(x), f.crest(x, base, waves, phase) + f.s(6)}, size, leaves, Color::hex(0x7A5030));
    }
}

// A little farmhouse: walls, a red roof, a door and a window.
void farmhouse(Frame& f, Vec2 foot, float w) {
    Painter& p = f.p;
    const Vec2 at = f.at(foot);
    const float s = f.s(w);
    p.fill(Shape::rect({at.x - s * 0.5f, at.y - s * 0.55f}, {s, s * 0.55f}), Color::hex(0xFFF4DC));
    // The eaves reach 0.12 of the width past each wall and start just below the wall tops, so no
    // sky shows through the joint.
    p.fill(Shape::polygon({{at.x - s * 0.62f, at.y - s * 0.52f},
                           {at.x, at.y - s * 0.95f},
                           {at.x + s * 0.62f, at.y - s * 0.52f}}),
           Color::hex(0xE2483B));
    p.fill(Shape::rect({at.x - s * 0.1f, at.y - s * 0.3f}, {s * 0.2f, s * 0.3f}), Color::hex(0x9A5A32));
    p.fill(Shape::rect({at.x + s * 0.2f, at.y - s * 0.42f}, {s * 0.16f, s * 0.14f}), Color::hex(0x7CC8F2));
}

}  // namespace

// Painted from back to front: each hill layer fills everything below its crest, so the trees and
// the house have to follow their own hill and precede the next.
void paintMeadow(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x3AA5F2)}, {0.5f, Color::hex(0x85CDF8)}, {0.74f, Color::hex(0xD2F0FF)}});
    f.sun({440, 140}, 46.f, Color::hex(0xFFF1A6), Color::hex(0xFFF8D8, 0.55f));
    const std::vector<Vec2> far{{26, 420}, {12, 170}}, mid{{22, 360}, {10, 130}};
    f.hills(700, far, 0.5f, Color::hex(0xA6DC8C), Color::hex(0xC9F0AE));
    treeLine(f, 700, far, 0.5f, 7, 44, Color::hex(0x7DC25F), 4u);
    f.hills(770, mid, 2.f, Color::hex(0x74C455), Color::hex(0x9BE27A));
    // The crest comes back in image pixels while farmhouse expects design units, hence the
    // division by f.sy. The extra 10 sinks the house into the slope.
    farmhouse(f, {400, f.crest(400, 770, mid, 2.f) / f.sy + 10}, 70);
    roundTree(f.p, f.at(90, 800), f.s(110), Color::hex(0x5CB444), Color::hex(0x7A5030));
    f.hills(840, {{8, 300}, {4, 110}}, 1.f, lawn, lawnLip);
    flowers(f.p, f.W, f.y(840), f.y(900), 40, 9u);
}

void paintBalloonFestival(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x6EC3F5)},
           {0.45f, Color::hex(0xBFE6FA)},
           {0.7f, Color::hex(0xFFE3C4)},
           {0.8f, Color::hex(0xFFD0A8)}});
    f.sun({110, 560}, 60.f, Color::hex(0xFFE9A0), Color::hex(0xFFE0B0, 0.6f));
    const std::vector<Vec2> far{{20, 380}, {8, 160}}, mid{{16, 320}, {6, 120}};
    f.hills(720, far, 1.2f, Color::hex(0x9FD89A), Color::hex(0xC4F0B6));
    f.hills(790, mid, 3.f, Color::hex(0x6CC062), Color::hex(0x93DE84));
    // The festival field: striped tents and a string of pennants.
    const Color stripes[][2] = {{Color::hex(0xFF5A5A), Color::hex(0xFFFFFF)},
                                {Color::hex(0x3C8DFF), Color::hex(0xFFFFFF)},
                                {Color::hex(0xFFB020), Color::hex(0xFFFFFF)}};
    for (int i = 0; i < 3; ++i) {
        // One ground height, taken at the tent's middle and lowered by 10, serves the whole base,
        // so the tent stands level on a sloping crest.
        const float x = 110.f + float(i) * 160.f, ground = f.crest(x, 790, mid, 3.f) + f.s(10);
        const Vec2 c{f.s(x), ground};
        const float w = f.s(76), h = f.s(62);
        // Four wedges share the apex and split the base evenly. At a width of 76 they start at
        // -38, -19, 0 and 19 from the middle, coloured and white in turn.
        for (int k = 0; k < 4; ++k) {
            const float l = c.x - w * 0.5f + float(k) * w * 0.25f;
            f.p.fill(Shape::polygon({{c.x, ground - h}, {l, ground}, {l + w * 0.25f, ground}}),
                     stripes[i][k % 2]);
        }
        f.p.fill(Shape::line({c.x, ground - h}, {c.x, ground - h - f.s(14)}, f.s(2.5f)),
                 Color::hex(0x6A4A30));
        // The pennant takes the next tent's colour, wrapping round, so it never matches the tent
        // beneath it.
        f.p.fill(Shape::triangle({c.x, ground - h - f.s(14)}, {c.x + f.s(14), ground - h - f.s(10)},
                                 {c.x, ground - h - f.s(6)}),
                 stripes[(i + 1) % 3][0]);
    }
    std::vector<Vec2> rope;
    // 25 points lie 22.5 units apart, and the sine repeats every 12 of them: two full waves across
    // the picture, between y = 622 and 658.
    for (int i = 0; i <= 24; ++i) {
        const float x = float(i) * 540.f / 24.f;
        rope.push_back(f.at(x, 640.f + 18.f * std::sin(float(i) * pi / 6.f)));
    }
    f.p.fill(Shape::polyline(rope, f.s(2)), Color::hex(0x7A5A40, 0.8f));
    // Each flag hangs between two neighbouring rope points, so 25 points carry 24 flags. The
    // points are already in pixels; only the 16 unit drop still needs scaling.
    for (std::size_t i = 0; i + 1 < rope.size(); ++i) {
        const Vec2 a = rope[i], b = rope[i + 1];
        f.p.fill(Shape::triangle(a, b, (a + b) * 0.5f + Vec2{0, f.s(16)}), stripes[i % 3][0]);
    }
    f.hills(850, {{8, 280}, {4, 100}}, 1.f, lawn, lawnLip);
    flowers(f.p, f.W, f.y(850), f.y(900), 30, 17u);
}

void paintRailway(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x4FB0F0)}, {0.55f, Color::hex(0xA8DDF8)}, {0.7f, Color::hex(0xE4F6FF)}});
    f.sun({90, 130}, 40.f, Color::hex(0xFFF3B0), Color::hex(0xFFF8D8, 0.5f));
    // Blue far mountains, then hills, then the embankment the track runs on.
    f.hills(600, {{60, 300}, {20, 120}}, 0.7f, Color::hex(0x9CB8E0), Color::hex(0xC0D4F0));
    f.hills(650, {{18, 330}, {8, 140}}, 2.5f, Color::hex(0x8FD07A), Color::hex(0xB6EA9E));
    // The waves and phase repeat the hill layer just above; change both together or the trees
    // leave the crest.
    treeLine(f, 650, {{18, 330}, {8, 140}}, 2.5f, 9, 34, Color::hex(0x5FAF4C), 21u);
    // A double track on a wide embankment: the trains run on the upper one in play and on the
    // lower one on the home screen, where the picture stands higher.
    const float bank = f.y(684);
    // The bank fills down to the bottom edge, so it must come before both tracks and the two front
    // hill layers.
    f.p.fill(Shape::rect({0, bank}, {f.W, f.H - bank}),
             Paint::vertical(bank, f.y(800), Color::hex(0xC29C70), Color::hex(0x9A7650)));
    f.p.fill(Shape::rect({0, bank}, {f.W, f.s(4)}), Color::hex(0xDCC090));
    for (const float designRail : {692.f, 763.f}) {
        const float rail = f.y(designRail);
        f.p.fill(Shape::rect({0, rail - f.s(6)}, {f.W, f.s(16)}), Color::hex(0x8E8A84));
        // Sleepers are 9 wide on a step of 16, leaving gaps of 7 where the ballast shows through.
        for (float x = 0; x < f.W; x += f.s(16))
            f.p.fill(Shape::rect({x, rail - f.s(3)}, {f.s(9), f.s(10)}), Color::hex(0x6A4528));
        // Two rails, each 3 thick and centred on its offset. The upper one begins at -2.5, exactly
        // where the thin highlight is laid afterwards.
        for (float dy : {-1.f, 5.f})
            f.p.fill(Shape::rect({0, rail + f.s(dy) - f.s(1.5f)}, {f.W, f.s(3)}), Color::hex(0x5A6270));
        f.p.fill(Shape::rect({0, rail - f.s(2.5f)}, {f.W, f.s(1)}), Color::hex(0xC8D0DC));
    }
    f.hills(800, {{6, 360}, {3, 130}}, 1.5f, Color::hex(0x6CC055), Color::hex(0x92DE78));
    f.hills(850, {{8, 300}, {4, 110}}, 4.f, lawn, lawnLip);
    // Flowers start at 810, above the lawn's base of 850, so they are scattered over the hill
    // behind it too and have to be painted after both.
    flowers(f.p, f.W, f.y(810), f.y(900), 30, 29u);
}

void paintRiver(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x3EA8EE)}, {0.55f, Color::hex(0x9FD8F7)}, {0.68f, Color::hex(0xDDF3FF)}});
    f.sun({430, 150}, 42.f, Color::hex(0xFFF3B0), Color::hex(0xFFF8D8, 0.5f));
    const std::vector<Vec2> far{{24, 400}, {10, 150}};
    f.hills(640, far, 1.3f, Color::hex(0x94D080), Color::hex(0xB9EBA2));
    treeLine(f, 640, far, 1.3f, 8, 40, Color::hex(0x62B24E), 33u);
    // The far bank, the water and the near bank.
    f.hills(680, {{4, 260}, {2, 90}}, 0.2f, Color::hex(0x5CAE48), Color::hex(0x86D06C));
    // Deep enough that the boats float on it whether the picture stands centred or raised.
    const float top = f.y(692), bottom = f.y(836);
    // Drawn over the far bank's fill, which otherwise runs on down the picture; the sand and the
    // near bank then cover the water's lower edge.
    f.p.fill(Shape::rect({0, top}, {f.W, bottom - top}),
             Paint::vertical(top, bottom, Color::hex(0x5CC8F0), Color::hex(0x2A8ED0)));
    f.p.fill(Shape::rect({0, top}, {f.W, f.s(3)}), Color::hex(0xE8FAFF, 0.8f));
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 8; ++i) {
            // Odd rows shift by half a step of 72 so the ripples do not line up in columns, and
            // noise adds up to 21.6 more. Rows sit 26 apart from 704 to 808, with larger ripples
            // lower down to suggest nearness.
            const float x = (float(i) + 0.5f * float(row % 2) + 0.3f * px::Noise::unit(i, row, 35u)) * 72.f;
            const float y = 704.f + float(row) * 26.f;
            f.p.fill(Shape::arc(f.at(x, y), f.s(8.f + float(row) * 2.f), 210.f, 120.f, f.s(2)),
                     grey(1.f, 0.35f));
        }
    f.p.fill(f.ridgeShape(834, {{4, 300}, {2, 100}}, 2.f), Color::hex(0xE8D6A0));
    f.hills(846, {{5, 280}, {2, 100}}, 2.6f, Color::hex(0x6CC055), Color::hex(0x92DE78));
    for (float x : {40.f, 150.f, 470.f}) {
        // Must use the same base, waves and phase as the hill layer just painted, so the reeds
        // root on its crest.
        const float foot = f.crest(x, 846, {{5, 280}, {2, 100}}, 2.6f);
        // Five blades fan out, 4 units apart at the foot and 7 at the tip. The squared term
        // shortens the outer ones: 34 in the middle, then 30, then 18.
        for (int k = -2; k <= 2; ++k)
            f.p.fill(Shape::line({f.s(x + float(k) * 4.f), foot + f.s(4)},
                                 {f.s(x + float(k) * 7.f), foot - f.s(34.f - float(k * k) * 4.f)}, f.s(3)),
                     Color::hex(0x3E8F34));
    }
    // The lawn comes last so that it overlaps whatever the reeds and the near bank leave below its
    // crest.
    f.hills(862, {{4, 260}, {2, 90}}, 0.8f, lawn, lawnLip);
}

}  // namespace content::art
