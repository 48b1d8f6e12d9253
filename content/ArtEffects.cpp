// Particles and glows (dust, sparks, twinkles, hit rings, the coin flash) and the field's ground
// strip and side wall.
#include <cmath>

#include "content/ArtKit.h"
#include "content/TextureNames.h"
#include "engine/paint/Noise.h"

namespace content::art {

namespace {

// Paints white or coloured light effects, a dust puff and two pieces of scenery, each into an
// image supplied by the caller. Soft shapes are made by joining or rasterizing coverage masks,
// blurring them and filling them with colours that fade to transparent. The particle painters use
// fixed pixel positions that match the sizes given at registration, while the ground reads its
// width and height from the image. The ground is built upwards in layers, from earth to turf to
// blades, so its drawing order matters. Scattered details use noise with fixed seeds.
void paintDust(PixelImage& image) {
    Painter p(image);
    const Vec2 c{64, 66};
    Mask puff = p.mask(Shape::circle(c, 26));
    // Seven billows sit about 51 degrees apart. The noise varies size and distance separately:
    // draws of 0.5 give radius 23 and distance 21. The factor 0.8 on y flattens the puff.
    for (int i = 0; i < 7; ++i) {
        const float a = float(i) * 360.f / 7.f + 20.f, r = 20.f + 6.f * px::Noise::unit(i, 0, 3u);
        const float d = 18.f + 6.f * px::Noise::unit(i, 1, 3u);
        // Joining the circles into one mask before filling keeps their overlaps from stacking up
        // into denser patches.
        puff.unite(p.mask(Shape::circle(
            {c.x + std::cos(a * pi / 180.f) * d, c.y + std::sin(a * pi / 180.f) * d * 0.8f}, r)));
    }
    // Denser in the middle, thinning out to nothing at the edge; lighter on top of the billows.
    p.fill(puff.blurred(8.f), Paint::radial(c, 58.f,
                                            {{0.f, Color::hex(0xB9A68E, 0.9f)},
                                             {0.6f, Color::hex(0xB9A68E, 0.7f)},
                                             {1.f, Color::hex(0xB9A68E, 0.f)}}));
    Mask tops = puff.translated(-4, -7);
    // Keeps only the part of the shifted copy that still lies inside the puff, which leaves the
    // lower right edge without the light tone.
    tops.intersect(puff);
    p.fill(tops.blurred(10.f),
           Paint::radial(c - Vec2{6, 10}, 56.f, Color::hex(0xEDE3D6, 0.6f), Color::hex(0xEDE3D6, 0.f)));
}

void paintSpark(PixelImage& image) {
    Painter p(image);
    // With the centre at 32, a radius of 31 ends one pixel inside the 64 pixel canvas, so the glow
    // is not cut off square.
    glow(p, {32, 32}, 31.f, grey(1.f));
    p.fill(Shape::circle({32, 32}, 7.f).rasterize(p.bounds()).blurred(4.f), grey(1.f));
}

void paintStarParticle(PixelImage& image) {
    Painter p(image);
    const Vec2 c{32, 32};
    glow(p, c, 22.f, grey(1.f, 0.55f));
    p.fill(Shape::star(c, 4, 30.f, 5.f).rasterize(p.bounds()).blurred(3.f), grey(1.f, 0.6f));
    p.fill(Shape::star(c, 4, 29.f, 5.5f), grey(1.f));
    // A shorter star set at 45 degrees adds small diagonal glints between the long points.
    p.fill(Shape::star(c, 4, 14.f, 4.f, -45.f), grey(1.f, 0.8f));
}

void paintRingFlash(PixelImage& image) {
    Painter p(image);
    const Vec2 c{64, 64};
    // This faint haze peaks at 0.7 of the radius, 35 pixels out, and is clear at the centre. The
    // blurred and the crisp ring then share radius 46, so the line sits inside its own glow.
    p.fill(Shape::circle(c, 50.f),
           Paint::radial(c, 50.f, {{0.f, grey(1.f, 0.f)}, {0.7f, grey(1.f, 0.12f)}, {1.f, grey(1.f, 0.f)}}));
    p.fill(Shape::ring(c, 46.f, 10.f).rasterize(p.bounds()).blurred(10.f), grey(1.f, 0.9f));
    p.fill(Shape::ring(c, 46.f, 4.f), grey(1.f, 0.95f));
}

void paintCoinFlash(PixelImage& image) {
    Painter p(image);
    const Vec2 c{64, 64};
    const Color gold = Color::hex(0xFFCF3A);
    Mask rays(p.bounds());
    for (int i = 0; i < 10; ++i) {
        // The rays stand 36 degrees apart and alternate between long, wide ones and short, narrow
        // ones. The angle w is half the spread in radians: 0.14 at length 60 gives a ray about 17
        // pixels wide at its end.
        const float a = float(i) * 36.f * pi / 180.f, w = i % 2 ? 0.09f : 0.14f, r = i % 2 ? 46.f : 60.f;
        rays.unite(p.mask(Shape::triangle(c, {c.x + std::cos(a - w) * r, c.y + std::sin(a - w) * r},
                                          {c.x + std::cos(a + w) * r, c.y + std::sin(a + w) * r})));
    }
    // The gold reaches zero at radius 62, just past the longest rays at 60, so their flat ends
    // fade out unseen.
    p.fill(rays.blurred(5.f), Paint::radial(c, 62.f, gold.withAlpha(0.7f), gold.withAlpha(0.f)));
    glow(p, c, 50.f, gold.withAlpha(0.95f));
    p.fill(Shape::circle(c, 14.f).rasterize(p.bounds()).blurred(10.f), Color::hex(0xFFF6C8));
}

// Blades of grass drawn into the turf, darker low down and lighter near the surface.
void grassBlades(Painter& p, float width) {
    // Row 0 is light and stands at 26, row 1 is dark and stands at 40. Each row has its own seed,
    // so the blades do not line up.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 150; ++i) {
            const std::uint32_t seed = 31u + std::uint32_t(row);
            // Each blade is shifted within its own slot, 7.2 pixels wide at a width of 1080, which
            // avoids both bare patches and visible regularity.
            const float x = (float(i) + px::Noise::unit(i, 0, seed)) * width / 150.f;
            const float foot = row ? 40.f : 26.f, h = 9.f + px::Noise::unit(i, 1, seed) * 8.f;
            const float lean = (px::Noise::unit(i, 2, seed) - 0.5f) * 8.f;
            const Color tone = row ? Color::hex(0x3A9426, 0.8f) : Color::hex(0x9BE85A, 0.8f);
            p.fill(Shape::triangle({x - 2.5f, foot}, {x + 2.5f, foot}, {x + lean, foot - h}), tone);
        }
}

void paintGround(PixelImage& image) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // Earth with darker layers and embedded pebbles.
    p.fillAll(Paint::vertical(30, h, Color::hex(0xC9824A), Color::hex(0x8A4E2A)));
    for (int layer = 0; layer < 2; ++layer) {
        const float base = 82.f + float(layer) * 38.f;
        // Each layer covers everything below its wavy line, so the ground under the second line,
        // near 120, is darkened twice.
        p.fill(ridge(w, h, base, {{4.f, 220.f}, {2.f, 90.f}}, float(layer) * 2.f),
               Color::hex(0x7A3F1E, 0.22f));
    }
    Mask earth = p.mask(Shape::rect({0, 40}, {w, h - 40}));
    p.grain(earth, 0.05f, 3.f, 8u);
    for (int i = 0; i < 46; ++i) {
        // Vertical positions start at 56, below the turf, and the range is 64 less than the
        // height: a draw of 0.5 at height 160 gives y 104.
        const Vec2 c{px::Noise::unit(i, 0, 12u) * w, 56.f + px::Noise::unit(i, 1, 12u) * (h - 64.f)};
        const Vec2 r{5.f + 7.f * px::Noise::unit(i, 2, 12u), 3.5f + 4.f * px::Noise::unit(i, 3, 12u)};
        p.fill(Shape::ellipse(c + Vec2{0, 2}, r), Color::hex(0x5E3218, 0.5f));
        p.fill(Shape::ellipse(c, r), Color::hex(0xD9A26E));
        p.fill(Shape::ellipse(c - Vec2{r.x * 0.25f, r.y * 0.35f}, r * 0.45f), Color::hex(0xF0C796, 0.8f));
    }
    // Grass: a shadow under the scalloped turf, the turf, its lit lip and the blades.
    const Shape turf = ridge(w, h, 36.f, {{5.f, 64.f}, {2.5f, 27.f}}, 0.f);
    Mask grass = p.mask(Shape::rect({0, 0}, {w, h}));
    // The ridge shape is the ground below the wavy edge, so subtracting it from the full image
    // leaves the turf above.
    grass.subtract(p.mask(turf));
    p.shadow(grass, {0.f, 6.f}, 8.f, Color::hex(0x4A2410, 0.5f));
    p.fill(grass, Paint::vertical(0, 44, Color::hex(0x7BD63C), Color::hex(0x3E9E2A)));
    p.fill(Shape::rect({0, 0}, {w, 9}), Paint::vertical(0, 9, Color::hex(0xC8F77A), Color::hex(0x8FE24E)));
    // Blades stand as low as 40, which can be below the turf where its edge rises. The clip stops
    // them from growing out of the earth.
    p.setClip(grass);
    grassBlades(p, w);
    p.clearClip();
    p.fill(Shape::rect({0, 0}, {w, 2.5f}), Color::hex(0xE6FFB0));
}

void paintWall(PixelImage& image) {
    Painter p(image);
    const float h = float(image.height());
    // A light edge at the left fading into the field, with a crisp line where the wall begins.
    p.fillAll(across(0, 32, {{0.f, grey(1.f, 0.3f)}, {0.3f, grey(1.f, 0.12f)}, {1.f, grey(1.f, 0.f)}}));
    p.fill(Shape::rect({0, 0}, {4, h}), grey(1.f, 0.5f));
    p.fill(Shape::rect({4, 0}, {2, h}), grey(0.f, 0.12f));
}

}  // namespace

// The first five painters have their coordinates written for exactly these sizes, so resizing one
// here means changing its painter as well.
void addEffectArt(std::vector<ArtPiece>& pieces) {
    pieces.push_back({std::string(tex::dust), 128, 128, paintDust});
    pieces.push_back({std::string(tex::spark), 64, 64, paintSpark});
    pieces.push_back({std::string(tex::star_particle), 64, 64, paintStarParticle});
    pieces.push_back({std::string(tex::ring_flash), 128, 128, paintRingFlash});
    pieces.push_back({std::string(tex::coin_flash), 128, 128, paintCoinFlash});
    pieces.push_back({std::string(tex::ground), 1080, 160, paintGround});
    pieces.push_back({std::string(tex::wall), 32, 512, paintWall});
}

}  // namespace content::art
