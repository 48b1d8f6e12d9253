// The sky and town themes: the open sky of the air route, the factory town with its two striped
// chimneys and the night city. The aeroplanes, clouds and chimney smoke that move over them are
// separate sprites and particles.
#include <cmath>

#include "content/ThemeKit.h"
#include "content/ThemePainters.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

// A row of buildings standing on design height base, windows lit at random.
void skyline(Frame& f, float base, float minHeight, float maxHeight, Color body, Color lit, float litShare,
             std::uint32_t seed) {
    Painter& p = f.p;
    // The step is taken at the end of the body, because the next building starts 4 units after
    // this one's own width. Starting at -10 and going on until 540 leaves neither edge of the
    // picture bare.
    for (float x = -10.f; x < 540.f;) {
        // The whole-number start position is the key for the building's width, height and roof
        // mast. The same seed therefore repeats the same row, while a change to the width formula
        // moves and reshapes all the buildings after the first.
        const int i = int(x);
        const float w = 44.f + 40.f * px::Noise::unit(i, 0, seed);
        const float h = minHeight + (maxHeight - minHeight) * px::Noise::unit(i, 1, seed);
        // Height f.H carries the wall down past the bottom of the picture, so `base` only sets how
        // high the roofs are. Nearer layers must be painted later to cover the lower part.
        p.fill(Shape::rect(f.at(x, base - h), {f.s(w), f.H}), body);
        if (px::Noise::unit(i, 2, seed) > 0.6f)
            p.fill(Shape::rect(f.at(x + w * 0.45f, base - h - 18.f), {f.s(3), f.s(18)}), body);
        // Rows start 12 below the roof and go on to 60 below `base`, where a nearer layer is
        // expected to hide them. A building 44 wide has three columns, at 8, 20 and 32. The
        // window's own position decides whether it is lit, so the pattern does not change between
        // paintings.
        for (float wy = base - h + 12.f; wy < base + 60.f; wy += 16.f)
            for (float wx = x + 8.f; wx < x + w - 10.f; wx += 12.f)
                if (px::Noise::unit(int(wx * 7.f), int(wy), seed) < litShare)
                    p.fill(Shape::rect(f.at(wx, wy), {f.s(6), f.s(8)}), lit);
        x += w + 4.f;
    }
}

// A brick chimney with red and white bands, its top centre at design (x, top).
void chimney(Frame& f, float x, float top, float base) {
    const float w0 = 34.f, w1 = 48.f;
    const Shape body = Shape::polygon(
        {f.at(x - w0 / 2, top), f.at(x + w0 / 2, top), f.at(x + w1 / 2, base), f.at(x - w1 / 2, base)});
    f.p.fill(body,
             Paint::horizontal(f.s(x - w1 / 2), f.s(x + w1 / 2), Color::hex(0xD8D2CC), Color::hex(0x9A948E)));
    // The bands are painted across the whole picture and get the chimney's taper from this clip.
    // Bands 0 and 2 are red, covering 0 to 26 and 52 to 78 below the top; the wall shows between
    // them.
    f.p.setClip(f.p.mask(body));
    for (int band = 0; band < 4; band += 2)
        f.p.fill(Shape::rect(f.at(0, top + float(band) * 26.f), {f.W, f.s(26)}), Color::hex(0xE2483B));
    f.p.clearClip();
    // The rim is 5 wider than the shaft on each side, so it needs the clip removed first.
    f.p.fill(Shape::roundedRect(f.at(x - w0 / 2 - 5, top - 8), {f.s(w0 + 10), f.s(12)}, f.s(3)),
             Color::hex(0x5A5450));
}

// A factory hall with a saw-tooth roof.
void factory(Frame& f, float left, float width, float top, float base, Color wall, Color roof) {
    // The wall goes 40 below `base` so that the wavy ground painted later leaves no gap under it.
    f.p.fill(Shape::rect(f.at(left, top), {f.s(width), f.y(base - top) + f.s(40)}), wall);
    std::vector<Vec2> teeth{f.at(left, top)};
    // Each tooth is 40 wide: a slope up over 30, a flat top of 10 and a sheer drop. A width of 240
    // gives six teeth and ends level with the wall; the 1 taken off the limit keeps a rounding
    // error from adding a seventh.
    for (float x = left; x < left + width - 1.f; x += 40.f) {
        teeth.push_back(f.at(x + 30.f, top - 26.f));
        teeth.push_back(f.at(x + 40.f, top - 26.f));
        teeth.push_back(f.at(x + 40.f, top));
    }
    f.p.fill(Shape::polygon(teeth), roof);
    for (float x = left + 14.f; x < left + width - 20.f; x += 30.f)
        f.p.fill(Shape::rect(f.at(x, top + 22.f), {f.s(16), f.s(22)}), Color::hex(0xFFE08A));
}

}  // namespace

void paintSkyRoute(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x1E7FE0)},
           {0.45f, Color::hex(0x5FB4F5)},
           {0.72f, Color::hex(0xB8E4FF)},
           {0.86f, Color::hex(0xE8F7FF)}});
    f.sun({420, 120}, 44.f, Color::hex(0xFFF6C8), Color::hex(0xFFFBE6, 0.6f));
    // A sea of cloud below the air route: four banks of billows, lighter towards the front, each
    // shaded towards its foot so the banks stand apart.
    const Color banks[][2] = {{Color::hex(0xD4EAFF), Color::hex(0xA8CCEC)},
                              {Color::hex(0xE6F3FF), Color::hex(0xBCD8F0)},
                              {Color::hex(0xF4FAFF), Color::hex(0xCFE3F4)},
                              {Color::hex(0xFFFFFF), Color::hex(0xDCEAF6)}};
    // Banks go from back to front at 630, 705, 780 and 855, each covering the foot of the one
    // before. The shading runs from 10 to 90 below the base, nearly all of it above the next
    // bank's fill, which starts at 85.
    for (int bank = 0; bank < 4; ++bank) {
        const float base = 630.f + float(bank) * 75.f;
        f.p.fill(Shape::rect(f.at(0, base + 10.f), {f.W, f.H}),
                 Paint::vertical(f.y(base + 10.f), f.y(base + 90.f), banks[bank][0], banks[bank][1]));
        for (int i = 0; i < 7; ++i) {
            // Billows are 100 apart with up to 40 of jitter, and at least 220 wide, so they
            // overlap. Odd banks shift by 50 to keep the billows from lining up in columns.
            const float x =
                -40.f + float(i) * 100.f + 40.f * px::Noise::unit(i, bank, 61u) + float(bank % 2) * 50.f;
            f.cloud({x, base}, 220.f + 60.f * px::Noise::unit(i, bank + 3, 61u), banks[bank][0],
                    banks[bank][1], std::uint32_t(60 + bank * 10 + i));
        }
    }
    for (int i = 0; i < 6; ++i) {
        const Vec2 c{40.f + px::Noise::unit(i, 0, 63u) * 460.f, 40.f + px::Noise::unit(i, 1, 63u) * 400.f};
        f.p.fill(Shape::roundedRect(f.at(c), {f.s(120), f.s(6)}, f.s(3)), grey(1.f, 0.35f));
    }
}

void paintFactoryTown(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x6FB6EA)}, {0.5f, Color::hex(0xB8DDF2)}, {0.72f, Color::hex(0xF6E4C8)}});
    f.sun({420, 200}, 44.f, Color::hex(0xFFF0B0), Color::hex(0xFFE8C0, 0.6f));
    f.hills(660, {{20, 380}, {8, 150}}, 1.f, Color::hex(0xA8C0A0), Color::hex(0xC4D8BC));
    skyline(f, 720, 40, 110, Color::hex(0x9AA6B8), Color::hex(0xFFE9A8), 0.15f, 71u);
    // The chimneys end at 780, lower than the tops of both halls at 730 and 750. They have to be
    // painted before the halls, so that a hall in front hides the foot.
    for (const float x : {kFactoryChimneys[0], kFactoryChimneys[1]}) chimney(f, x, kFactoryChimneyTop, 780);
    factory(f, 30, 240, 730, 860, Color::hex(0xC8644A), Color::hex(0x6A4A44));
    factory(f, 300, 220, 750, 860, Color::hex(0xB85A40), Color::hex(0x5A4240));
    f.hills(852, {{4, 300}, {2, 100}}, 2.f, Color::hex(0x6E7480), Color::hex(0x8E94A0));
}

void paintNightCity(PixelImage& image) {
    Frame f(image);
    f.sky({{0.f, Color::hex(0x060A22)}, {0.55f, Color::hex(0x142058)}, {0.8f, Color::hex(0x2C3C82)}});
    f.stars(0, 520, 260, grey(1.f, 0.9f), 7u);
    const Vec2 moon = f.at(110, 150);
    glow(f.p, moon, f.s(120), Color::hex(0xCFE0FF, 0.35f));
    Mask crescent = f.p.mask(Shape::circle(moon, f.s(44)));
    // The cutting circle lies about 25 up and to the right with a radius of 38. It reaches past
    // the moon's rim of 44 on that side (25 + 38 = 63), which opens the crescent there, and leaves
    // it about 31 thick at the lower left.
    crescent.subtract(f.p.mask(Shape::circle(moon + Vec2{f.s(22), -f.s(12)}, f.s(38))));
    f.p.fill(crescent, Color::hex(0xFFF6D8));
    f.p.fill(Shape::rect(f.at(0, 600), {f.W, f.H}),
             Paint::vertical(f.y(600), f.y(760), Color::hex(0x3A4C9A, 0.f), Color::hex(0x4A5AA8, 0.6f)));
    // The far row is paler with fewer lit windows, the near one darker with more. The near row's
    // windows run down to 860, and the street painted at 858 trims them.
    skyline(f, 720, 40, 150, Color::hex(0x1E2A62), Color::hex(0xFFD96B, 0.9f), 0.18f, 3u);
    skyline(f, 800, 30, 120, Color::hex(0x111738), Color::hex(0xFFD96B, 0.9f), 0.35f, 9u);
    f.p.fill(Shape::rect(f.at(0, 858), {f.W, f.H}), Color::hex(0x0C1130));
    // Nine lamps stand at 10 to 490. Each post is 32 tall from 826, ending on the street's edge at
    // 858, and the light is centred on the 3 wide post by the added 1.5.
    for (float x = 10.f; x < 540.f; x += 60.f) {
        f.p.fill(Shape::rect(f.at(x, 826), {f.s(3), f.s(32)}), Color::hex(0x2A3050));
        glow(f.p, f.at(x + 1.5f, 826), f.s(18), Color::hex(0xFFE08A, 0.6f));
    }
}

}  // namespace content::art
