// Backgrounds 0..4: sunny sky, sunset, night city, ocean and desert. Each keeps its detail in the
// top band and near the horizon, leaves the middle calm behind the stones' numbers and ends in a
// plain strip at the bottom where the ground covers it.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ArtKit.h"
#include "content/Catalog.h"
#include "content/TextureNames.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

constexpr float W = 540.f, H = 960.f;

void paintSunny(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x3AA5F2)}, {0.5f, Color::hex(0x85CDF8)}, {0.78f, Color::hex(0xD2F0FF)}});
    sunDisc(p, {440, 140}, 46.f, Color::hex(0xFFF1A6), Color::hex(0xFFF8D8, 0.55f));
    cloud(p, {130, 150}, 190.f, grey(1.f), Color::hex(0xD8ECFA), 1u);
    cloud(p, {400, 290}, 150.f, grey(1.f, 0.95f), Color::hex(0xD8ECFA, 0.95f), 2u);
    cloud(p, {90, 470}, 110.f, grey(1.f, 0.55f), Color::hex(0xD8ECFA, 0.55f), 3u);
    cloud(p, {460, 600}, 90.f, grey(1.f, 0.5f), Color::hex(0xD8ECFA, 0.5f), 4u);
    hillLayer(p, 720, {{26, 420}, {12, 170}}, 0.5f, Color::hex(0xA6DC8C), Color::hex(0xC9F0AE));
    hillLayer(p, 790, {{22, 360}, {10, 130}}, 2.f, Color::hex(0x74C455), Color::hex(0x9BE27A));
    // Round bushes on the near hills.
    for (int i = 0; i < 6; ++i) {
        const Vec2 c{40.f + float(i) * 92.f + 20.f * px::Noise::unit(i, 0, 4u), 812.f + 10.f * px::Noise::unit(i, 1, 4u)};
        p.fill(Shape::circle(c + Vec2{0, 4}, 15.f), Color::hex(0x3E8F34, 0.6f));
        p.fill(Shape::circle(c, 14.f), Paint::radial(c - Vec2{5, 6}, 18.f, Color::hex(0x8AD86A), Color::hex(0x47A53A)));
    }
    hillLayer(p, 850, {{8, 300}, {4, 110}}, 1.f, Color::hex(0x55B040), Color::hex(0x7ED05E));
}

// A palm tree silhouette: a curved trunk and arching, drooping leaves.
void palm(Painter& p, Vec2 foot, float height, float lean, Color color) {
    const Vec2 top = foot + Vec2{lean, -height};
    px::Path trunk;
    trunk.moveTo(foot).quadTo(foot + Vec2{lean * 0.1f, -height * 0.6f}, top);
    p.fill(Shape::stroke(trunk, std::max(3.f, height * 0.065f)), color);
    constexpr float angles[] = {-172.f, -142.f, -108.f, -72.f, -38.f, -8.f};
    for (int i = 0; i < 6; ++i) {
        const float a = angles[i] * px::degreesToRadians, reach = height * (0.42f + 0.08f * float(i % 2));
        const Vec2 direction{std::cos(a), std::sin(a)}, normal{-direction.y, direction.x};
        const Vec2 tip = top + direction * reach + Vec2{0, height * 0.22f};
        const Vec2 middle = top + direction * (reach * 0.55f) + Vec2{0, -height * 0.06f};
        const float width = reach * 0.16f;
        px::Path leaf;
        leaf.moveTo(top).quadTo(middle + normal * width, tip).quadTo(middle - normal * (width * 0.5f), top).close();
        p.fill(Shape::fill(leaf), color);
    }
    p.fill(Shape::circle(top, height * 0.05f), color);
}

void paintSunset(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x33205F)}, {0.3f, Color::hex(0x8E3B7C)}, {0.55f, Color::hex(0xE8615F)},
            {0.75f, Color::hex(0xFFA65E)}, {0.86f, Color::hex(0xFFD48A)}});
    starField(p, {0, 0, 540, 200}, 50, Color::hex(0xFFE8F0, 0.7f), 21u);
    sunDisc(p, {270, 760}, 86.f, Color::hex(0xFFE07A), Color::hex(0xFFC46B, 0.6f));
    // Thin wisps of cloud lit from below.
    struct Wisp {
        float x, y, width, height, alpha;
    };
    constexpr Wisp wisps[] = {{40, 560, 190, 9, 0.4f}, {330, 590, 230, 11, 0.35f}, {160, 640, 160, 7, 0.3f},
                              {420, 660, 120, 6, 0.3f}, {-20, 690, 140, 8, 0.35f}};
    for (const Wisp& w : wisps)
        p.fill(Shape::roundedRect({w.x, w.y}, {w.width, w.height}, w.height * 0.5f),
               Paint::vertical(w.y, w.y + w.height, Color::hex(0xFFD0B0, w.alpha), Color::hex(0xFF9A7A, w.alpha)));
    for (int i = 0; i < 5; ++i) {
        const Vec2 b{80.f + float(i) * 34.f, 160.f + float(i % 3) * 26.f};
        p.fill(Shape::polyline({b + Vec2{-9, -4}, b, b + Vec2{9, -4}}, 3.f), Color::hex(0x3A1F4A, 0.8f));
    }
    hillLayer(p, 790, {{20, 380}, {8, 150}}, 1.f, Color::hex(0x6A2D63), Color::hex(0x8E4479));
    const Color night = Color::hex(0x35183F);
    palm(p, {70, 850}, 150.f, 26.f, night);
    palm(p, {470, 850}, 120.f, -20.f, night);
    hillLayer(p, 840, {{10, 300}, {5, 90}}, 3.f, night, Color::hex(0x55285E));
}

// A row of buildings standing on y = base, windows lit at random.
void skyline(Painter& p, float base, float minHeight, float maxHeight, Color body, float litShare, std::uint32_t seed) {
    for (float x = -10.f; x < W; ) {
        const int i = int(x);
        const float w = 44.f + 40.f * px::Noise::unit(i, 0, seed), h = minHeight + (maxHeight - minHeight) * px::Noise::unit(i, 1, seed);
        p.fill(Shape::rect({x, base - h}, {w, H - base + h}), body);
        if (px::Noise::unit(i, 2, seed) > 0.6f) p.fill(Shape::rect({x + w * 0.45f, base - h - 18.f}, {3.f, 18.f}), body);
        for (float wy = base - h + 12.f; wy < base + 60.f; wy += 16.f)
            for (float wx = x + 8.f; wx < x + w - 10.f; wx += 12.f)
                if (px::Noise::unit(int(wx * 7.f), int(wy), seed) < litShare)
                    p.fill(Shape::rect({wx, wy}, {6.f, 8.f}), Color::hex(0xFFD96B, 0.9f));
        x += w + 4.f;
    }
}

void paintNightCity(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x060A22)}, {0.55f, Color::hex(0x142058)}, {0.82f, Color::hex(0x2C3C82)}});
    starField(p, {0, 0, 540, 520}, 260, grey(1.f, 0.9f), 7u);
    const Vec2 moon{110, 150};
    glow(p, moon, 120.f, Color::hex(0xCFE0FF, 0.35f));
    Mask crescent = p.mask(Shape::circle(moon, 44.f));
    crescent.subtract(p.mask(Shape::circle(moon + Vec2{22, -12}, 38.f)));
    p.fill(crescent, Color::hex(0xFFF6D8));
    p.fill(Shape::rect({0, 600}, {W, H - 600}), Paint::vertical(600, 760, Color::hex(0x3A4C9A, 0.f), Color::hex(0x4A5AA8, 0.6f)));
    skyline(p, 720, 40, 150, Color::hex(0x1E2A62), 0.18f, 3u);
    skyline(p, 800, 30, 120, Color::hex(0x111738), 0.35f, 9u);
    p.fill(Shape::rect({0, 860}, {W, 100}), Color::hex(0x0C1130));
}

void paintOcean(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x3DB0F0)}, {0.62f, Color::hex(0xC4ECFF)}});
    cloud(p, {150, 170}, 170.f, grey(1.f), Color::hex(0xD6EEFA), 5u);
    sunDisc(p, {440, 120}, 40.f, Color::hex(0xFFF3B0), Color::hex(0xFFF8D8, 0.5f));
    cloud(p, {360, 250}, 120.f, grey(1.f, 0.95f), Color::hex(0xD6EEFA, 0.95f), 6u);
    cloud(p, {380, 420}, 90.f, grey(1.f, 0.5f), Color::hex(0xD6EEFA, 0.5f), 7u);
    // A small island on the horizon.
    p.fill(Shape::ellipse({430, 606}, {70, 16}), Color::hex(0x4FA65A));
    palm(p, {430, 596}, 46.f, 8.f, Color::hex(0x3D8A4A));
    const float horizon = 600.f;
    p.fill(Shape::rect({0, horizon}, {W, H - horizon}), Paint::vertical(horizon, H, Color::hex(0x34B4E4), Color::hex(0x0D5D9E)));
    p.fill(Shape::rect({0, horizon}, {W, 3}), Color::hex(0xE8FAFF, 0.7f));
    // Rows of wave crests, denser towards the horizon.
    for (int row = 0; row < 7; ++row) {
        const float y = horizon + 18.f + float(row * row) * 3.6f + float(row) * 12.f, size = 8.f + float(row) * 3.f;
        for (int i = 0; i < 9; ++i) {
            const float x = (float(i) + 0.5f * float(row % 2) + 0.3f * px::Noise::unit(i, row, 8u)) * 64.f;
            p.fill(Shape::arc({x, y + size}, size, 220.f, 100.f, 2.f + float(row) * 0.3f), grey(1.f, 0.28f));
        }
    }
    // Sunlight glinting on the water.
    for (int i = 0; i < 9; ++i)
        twinkle(p, {30.f + px::Noise::unit(i, 0, 2u) * 480.f, horizon + 20.f + px::Noise::unit(i, 1, 2u) * 200.f},
                5.f + 4.f * px::Noise::unit(i, 2, 2u), grey(1.f, 0.8f));
}

// A smooth dune layer.
void dune(Painter& p, float base, std::vector<Vec2> waves, float phase, Color lit, Color shadow) {
    const Shape layer = ridge(W, H, base, std::move(waves), phase);
    p.fill(layer, Paint::vertical(base - 40.f, base + 120.f, lit, shadow));
    topRim(p, layer, 4.f, lighter(lit, 0.35f));
}

void cactus(Painter& p, Vec2 foot, float h, Color color) {
    p.fill(Shape::roundedRect({foot.x - 7.f, foot.y - h}, {14.f, h}, 7.f), color);
    p.fill(Shape::roundedRect({foot.x - 22.f, foot.y - h * 0.65f}, {9.f, h * 0.3f}, 4.5f), color);
    p.fill(Shape::roundedRect({foot.x - 22.f, foot.y - h * 0.4f}, {20.f, 8.f}, 4.f), color);
    p.fill(Shape::roundedRect({foot.x + 13.f, foot.y - h * 0.8f}, {9.f, h * 0.35f}, 4.5f), color);
    p.fill(Shape::roundedRect({foot.x + 2.f, foot.y - h * 0.5f}, {20.f, 8.f}, 4.f), color);
}

void paintDesert(PixelImage& image) {
    Painter p(image);
    verticalSky(p, {{0.f, Color::hex(0x8FD0EE)}, {0.45f, Color::hex(0xD8EEE8)}, {0.7f, Color::hex(0xFCE9C0)}});
    sunDisc(p, {380, 170}, 54.f, Color::hex(0xFFF4C4), Color::hex(0xFFF2C0, 0.7f));
    dune(p, 700, {{22, 500}, {10, 210}}, 0.3f, Color::hex(0xF6D08E), Color::hex(0xE9B36C));
    cactus(p, {120, 738}, 56.f, Color::hex(0x6FA85A));
    dune(p, 770, {{26, 430}, {8, 170}}, 2.2f, Color::hex(0xF1BC6C), Color::hex(0xDD9A4E));
    cactus(p, {430, 800}, 72.f, Color::hex(0x5A9648));
    dune(p, 850, {{10, 380}, {4, 140}}, 4.f, Color::hex(0xE8A95A), Color::hex(0xD48D42));
}

}  // namespace

void addThemeArt(std::vector<ArtPiece>& pieces) {
    void (*const paint[])(PixelImage&) = {paintSunny, paintSunset, paintNightCity, paintOcean, paintDesert};
    for (int i = 0; i < 5; ++i) pieces.push_back({tex::theme(i), 540, 960, paint[i]});
    addMoreThemeArt(pieces);
}

}  // namespace content::art
