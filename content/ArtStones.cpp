// The stone ball, painted in white and greys for a run-time tint, and its six skins: overlays in
// translucent white and black that suit any tint and leave the centre calm for the stone's number.
#include <algorithm>
#include <cmath>

#include "content/ArtKit.h"
#include "content/TextureNames.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

constexpr Vec2 centre{128.f, 128.f};
constexpr float ballRadius = 121.f;  // inside the 4 px outline; the whole ball spans 250 px

Vec2 polar(float radius, float degrees) {
    const float a = degrees * pi / 180.f;
    return {centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
}

void paintStoneBase(PixelImage& image) {
    Painter p(image);
    p.fill(Shape::circle(centre, ballRadius + 4.f), grey(0.42f));
    const Shape ball = Shape::circle(centre, ballRadius);
    p.setClip(p.mask(ball));
    // Body: bright almost everywhere so the tint stays vivid, darkening towards the lower right.
    p.fill(ball,
           Paint::radial({100.f, 92.f}, 190.f,
                         {{0.f, grey(1.f)}, {0.3f, grey(0.93f)}, {0.62f, grey(0.84f)}, {1.f, grey(0.64f)}}));
    p.fill(ball, Paint::radial({118.f, 114.f}, ballRadius + 16.f,
                               {{0.f, grey(0.f, 0.f)}, {0.74f, grey(0.f, 0.f)}, {1.f, grey(0.f, 0.3f)}}));
    // Light bounced back from below, just inside the lower-right rim.
    p.fill(Shape::arc(centre, ballRadius - 13.f, 10.f, 110.f, 12.f).rasterize(p.bounds()).blurred(8.f),
           grey(1.f, 0.3f));
    // Gloss: a soft broad glow, a crisp crescent highlight and a small specular dot.
    p.fill(Shape::ellipse({96.f, 86.f}, {70.f, 50.f})
               .rotated(-45.f, {96.f, 86.f})
               .rasterize(p.bounds())
               .blurred(22.f),
           grey(1.f, 0.35f));
    const Shape highlight = Shape::ellipse({88.f, 76.f}, {52.f, 28.f}).rotated(-45.f, {88.f, 76.f});
    p.fill(highlight, Paint::linear({66.f, 54.f}, {104.f, 92.f}, grey(1.f, 0.92f), grey(1.f, 0.08f)));
    p.fill(Shape::circle({64.f, 104.f}, 7.f).rasterize(p.bounds()).blurred(3.f), grey(1.f, 0.7f));
}

// The white shine every skin carries over the tinted ball: a tint alone cannot make white, so the
// ball's specular gloss lives in the overlays.
void gloss(PixelImage& image) {
    Painter p(image);
    p.setClip(p.mask(Shape::circle(centre, ballRadius)));
    const Shape highlight = Shape::ellipse({88.f, 76.f}, {50.f, 26.f}).rotated(-45.f, {88.f, 76.f});
    p.fill(highlight, Paint::linear({68.f, 56.f}, {102.f, 90.f}, grey(1.f, 0.62f), grey(1.f, 0.f)));
    p.fill(Shape::circle({60.f, 100.f}, 6.f).rasterize(p.bounds()).blurred(3.f), grey(1.f, 0.55f));
}

// Runs `body` with drawing limited to the ball, then adds the gloss.
template <typename Body>
void insideBall(PixelImage& image, Body body) {
    {
        Painter p(image);
        p.setClip(p.mask(Shape::circle(centre, ballRadius + 1.f)));
        body(p);
    }
    gloss(image);
}

void paintSparkleSkin(PixelImage& image) {
    insideBall(image, [](Painter& p) {
        struct Glint {
            float radius, degrees, size;
        };
        constexpr Glint glints[] = {{92, 200, 22}, {100, -40, 16}, {95, 75, 18},  {75, 140, 10},
                                    {102, 20, 9},  {70, -75, 9},   {108, 110, 8}, {82, 250, 11}};
        for (const Glint& g : glints) twinkle(p, polar(g.radius, g.degrees), g.size, grey(1.f, 0.9f));
        Mask band = p.mask(Shape::circle(centre, ballRadius));
        band.subtract(p.mask(Shape::circle(centre, 70.f)));
        p.speckle(band, {grey(1.f, 0.75f), 70, 1.2f, 3.f, 0.6f, 11u});
    });
}

// One crack from the rim towards the middle: a jagged dark groove with a lit lower edge.
void crack(Painter& p, float degrees, std::uint32_t seed) {
    std::vector<Vec2> points{polar(ballRadius + 6.f, degrees)};
    float radius = ballRadius + 6.f, angle = degrees;
    for (int step = 0; radius > 58.f; ++step) {
        radius -= 13.f + 8.f * px::Noise::unit(step, 0, seed);
        angle += (px::Noise::unit(step, 1, seed) - 0.5f) * 26.f;
        points.push_back(polar(radius, angle));
    }
    std::vector<Vec2> branch{points[2]};
    const float turn = px::Noise::unit(0, 2, seed) > 0.5f ? 28.f : -28.f;
    branch.push_back(polar(ballRadius - 30.f, degrees + turn * 0.7f));
    branch.push_back(polar(ballRadius - 46.f, degrees + turn));
    auto shifted = [](std::vector<Vec2> v, Vec2 by) {
        for (Vec2& q : v) q = q + by;
        return v;
    };
    p.fill(Shape::polyline(shifted(points, {1.5f, 2.f}), 3.5f), grey(1.f, 0.35f));
    p.fill(Shape::polyline(shifted(branch, {1.5f, 2.f}), 2.5f), grey(1.f, 0.3f));
    p.fill(Shape::polyline(points, 4.5f), grey(0.f, 0.42f));
    p.fill(Shape::polyline(branch, 3.f), grey(0.f, 0.36f));
}

void paintCrackSkin(PixelImage& image) {
    insideBall(image, [](Painter& p) {
        constexpr float angles[] = {-120.f, -20.f, 55.f, 140.f, 200.f};
        for (int i = 0; i < 5; ++i) crack(p, angles[i], 40u + std::uint32_t(i));
    });
}

// A round dent: shaded on its upper-left inside, lit on its lower-right lip.
void crater(Painter& p, Vec2 c, float r) {
    p.fill(Shape::circle(c, r), grey(0.f, 0.14f));
    Mask shade = p.mask(Shape::circle(c, r));
    shade.subtract(p.mask(Shape::circle(c + Vec2{r * 0.22f, r * 0.22f}, r * 0.92f)));
    p.fill(shade, grey(0.f, 0.28f));
    Mask lip = p.mask(Shape::circle(c + Vec2{r * 0.12f, r * 0.12f}, r * 1.04f));
    lip.subtract(p.mask(Shape::circle(c - Vec2{r * 0.1f, r * 0.1f}, r * 1.02f)));
    p.fill(lip, grey(1.f, 0.38f));
}

void paintCraterSkin(PixelImage& image) {
    insideBall(image, [](Painter& p) {
        struct Dent {
            float radius, degrees, size;
        };
        constexpr Dent dents[] = {{88, 210, 20}, {96, -30, 15}, {90, 60, 22},  {100, 130, 12},
                                  {104, 0, 9},   {80, -90, 11}, {108, 170, 8}, {106, 95, 7}};
        for (const Dent& d : dents) crater(p, polar(d.radius, d.degrees), d.size);
        Mask band = p.mask(Shape::circle(centre, ballRadius));
        band.subtract(p.mask(Shape::circle(centre, 72.f)));
        p.speckle(band, {grey(0.f, 0.25f), 40, 1.5f, 3.5f, 0.5f, 7u});
    });
}

void paintRingSkin(PixelImage& image) {
    insideBall(image, [](Painter& p) {
        p.fill(Shape::ring(centre, 99.f, 16.f), grey(1.f, 0.3f));
        p.fill(Shape::ring(centre, 90.f, 3.f), grey(0.f, 0.22f));
        p.fill(Shape::ring(centre, 108.f, 3.f), grey(0.f, 0.18f));
        // Studs around the band catch the light like rivets.
        for (int i = 0; i < 16; ++i) {
            const Vec2 c = polar(99.f, float(i) * 22.5f);
            p.fill(Shape::circle(c + Vec2{1.f, 1.5f}, 3.6f), grey(0.f, 0.25f));
            p.fill(Shape::circle(c, 3.4f), grey(1.f, 0.75f));
        }
        p.fill(Shape::ring(centre, 76.f, 2.f), grey(1.f, 0.22f));
    });
}

void paintGemSkin(PixelImage& image) {
    insideBall(image, [](Painter& p) {
        constexpr int sides = 8;
        constexpr float table = 64.f, rim = 130.f;
        for (int i = 0; i < sides; ++i) {
            const float a0 = float(i) * 45.f + 22.5f, a1 = a0 + 45.f, mid = a0 + 22.5f;
            const Vec2 in0 = polar(table, a0), in1 = polar(table, a1);
            const Vec2 out0 = polar(rim, a0), out1 = polar(rim, a1), tip = polar(rim, mid);
            // Facets facing the light at the top left shine, the others fall into shade.
            const float facing = std::cos((mid + 135.f) * pi / 180.f);
            auto tone = [](float f) {
                return f > 0.f ? grey(1.f, 0.06f + 0.26f * f) : grey(0.f, 0.05f - 0.2f * f);
            };
            p.fill(Shape::triangle(in0, in1, tip), tone(facing));
            p.fill(Shape::triangle(in0, tip, out0), tone(std::cos((mid - 12.f + 135.f) * pi / 180.f) * 0.7f));
            p.fill(Shape::triangle(in1, out1, tip), tone(std::cos((mid + 12.f + 135.f) * pi / 180.f) * 0.7f));
            p.fill(Shape::polyline({out0, in0, in1}, 1.6f), grey(1.f, 0.35f));
            p.fill(Shape::polyline({in0, tip, in1}, 1.2f), grey(1.f, 0.22f));
        }
        p.fill(Shape::polygon({polar(table, 22.5f), polar(table, 67.5f), polar(table, 112.5f),
                               polar(table, 157.5f), polar(table, 202.5f), polar(table, 247.5f),
                               polar(table, 292.5f), polar(table, 337.5f)}),
               grey(1.f, 0.05f));
    });
}

void paintSwirlSkin(PixelImage& image) {
    overlay(image, {0, 0, 256, 256}, [](Vec2 q) -> Color {
        const Vec2 d = q - centre;
        const float r = d.length();
        const float inside = std::clamp(ballRadius + 0.5f - r, 0.f, 1.f);
        if (inside <= 0.f) return grey(0.f, 0.f);
        // Three arms winding outwards, faded in from the calm middle.
        const float wave = std::sin(3.f * std::atan2(d.y, d.x) + r * 0.045f);
        const float fade = smoothstep(42.f, 92.f, r) * inside;
        const float edge = std::clamp(wave * 5.f, -1.f, 1.f);
        return edge > 0.f ? grey(1.f, 0.3f * edge * fade) : grey(0.f, -0.12f * edge * fade);
    });
    gloss(image);
}

}  // namespace

void addStoneArt(std::vector<ArtPiece>& pieces) {
    // The stones' pictures are resolved by the scenes that hold stones to clone, but drawn only
    // once stones fall: made then, so that a scene showing none does not keep them.
    const std::pair<std::string, void (*)(PixelImage&)> stones[] = {
        {std::string(tex::stone_base), paintStoneBase},
        {tex::stone_skin(0), paintSparkleSkin},
        {tex::stone_skin(1), paintCrackSkin},
        {tex::stone_skin(2), paintCraterSkin},
        {tex::stone_skin(3), paintRingSkin},
        {tex::stone_skin(4), paintGemSkin},
        {tex::stone_skin(5), paintSwirlSkin},
    };
    for (const auto& [name, paint] : stones) {
        ArtPiece piece{name, 256, 256, paint};
        piece.whenDrawn = true;
        pieces.push_back(std::move(piece));
    }
}

}  // namespace content::art
