// Gold coins (the dropped coin and the counter icon) and the three glowing bullets.
#include <cmath>

#include "content/ArtKit.h"
#include "content/TextureNames.h"

namespace content::art {

namespace {

constexpr Color goldLight = Color::hex(0xFFE98A);
constexpr Color gold = Color::hex(0xFFC52E);
constexpr Color goldDeep = Color::hex(0xE8940E);
constexpr Color bronze = Color::hex(0x9A5200);

// A coin filling an image `size` px square: rim, recessed face, embossed star and a glint.
void paintCoin(PixelImage& image) {
    Painter p(image);
    const float size = float(image.width()), s = size / 96.f;
    const Vec2 c{size * 0.5f, size * 0.5f - 1.f * s};
    const float r = size * 0.44f;
    p.shadow(Shape::circle(c, r), {0.f, 2.5f * s}, 4.f * s, grey(0.f, 0.35f));
    const Shape coin = Shape::circle(c, r - 2.5f * s);
    outlinedFill(p, coin,
                 Paint::radial(c - Vec2{r * 0.4f, r * 0.45f}, r * 1.7f,
                               {{0.f, goldLight}, {0.45f, gold}, {1.f, goldDeep}}),
                 bronze, 2.5f * s);
    // The face sits lower than the rim: darker at its top edge, lit along its bottom.
    const Shape face = Shape::circle(c, r * 0.74f);
    p.fill(face, Paint::vertical(c.y - r, c.y + r, goldDeep, Color::hex(0xFFD54F)));
    topRim(p, face, 2.5f * s, bronze.withAlpha(0.55f));
    bottomRim(p, face, 2.f * s, goldLight.withAlpha(0.9f));
    // The embossed star: a dark lower-right bevel, then the raised star lit from the top.
    const Shape star = Shape::star(c, 5, r * 0.5f, r * 0.23f);
    p.fill(star.translated({1.2f * s, 1.8f * s}), bronze.withAlpha(0.7f));
    p.fill(star.translated({-0.8f * s, -1.f * s}), goldLight);
    p.fill(star,
           Paint::vertical(c.y - r * 0.5f, c.y + r * 0.45f, Color::hex(0xFFE27A), Color::hex(0xF7AE1E)));
    // A diagonal shine across the rim and a twinkle on the upper right.
    p.setClip(p.mask(coin));
    p.fill(Shape::rect({c.x - r * 1.2f, c.y - r * 0.22f}, {r * 2.4f, r * 0.16f}).rotated(-45.f, c),
           grey(1.f, 0.35f));
    p.fill(Shape::rect({c.x - r * 1.2f, c.y + r * 0.02f}, {r * 2.4f, r * 0.07f}).rotated(-45.f, c),
           grey(1.f, 0.25f));
    p.clearClip();
    p.fill(Shape::arc(c, r - 6.f * s, 200.f, 55.f, 2.5f * s), grey(1.f, 0.75f));
    twinkle(p, c + Vec2{r * 0.55f, -r * 0.62f}, 9.f * s, grey(1.f, 0.95f));
}

// A round energy bullet: a wide glow in `aura`, a body from `body` to `edge`, a white-hot core.
void energyBall(PixelImage& image, Color aura, Color body, Color edge) {
    Painter p(image);
    const Vec2 c{24.f, 24.f};
    glow(p, c, 23.5f, aura);
    p.fill(Shape::circle(c, 12.5f), Paint::radial(c, 12.5f, {{0.f, grey(1.f)}, {0.45f, body}, {1.f, edge}}));
    p.fill(Shape::circle(c, 6.5f).rasterize(p.bounds()).blurred(2.f), grey(1.f));
    p.fill(Shape::ellipse({20.f, 19.f}, {4.f, 2.6f}).rotated(-45.f, {20.f, 19.f}), grey(1.f, 0.8f));
}

void paintEnergyBullet(PixelImage& image) {
    energyBall(image, Color::hex(0xFFE14D, 0.85f), Color::hex(0xFFF6A8), Color::hex(0xFFC21A));
}

void paintFireBullet(PixelImage& image) {
    Painter p(image);
    const Vec2 c{24.f, 25.f};
    glow(p, c, 23.5f, Color::hex(0xFF5A00, 0.8f));
    // Licking flames: a wobbly outer blob in red-orange, a rounder inner one in yellow.
    p.fill(Shape::polygon(blob(c, 15.f, 0.16f, 40, 3u)),
           Paint::radial(
               c - Vec2{0.f, 3.f}, 16.f,
               {{0.f, Color::hex(0xFFD23A)}, {0.6f, Color::hex(0xFF7A12)}, {1.f, Color::hex(0xE8360A)}}));
    p.fill(
        Shape::polygon(blob(c - Vec2{0.f, 1.5f}, 10.f, 0.12f, 32, 9u)),
        Paint::radial(c - Vec2{0.f, 2.f}, 10.f, {{0.f, Color::hex(0xFFFBE0)}, {1.f, Color::hex(0xFFC93A)}}));
    p.fill(Shape::circle(c - Vec2{0.f, 2.f}, 5.f).rasterize(p.bounds()).blurred(2.f), grey(1.f, 0.95f));
}

void paintPlasmaBullet(PixelImage& image) {
    energyBall(image, Color::hex(0x1FD8FF, 0.85f), Color::hex(0xA8F7FF), Color::hex(0x19B8F0));
    Painter p(image);
    p.fill(Shape::ring({24.f, 24.f}, 16.f, 2.f), Color::hex(0xB8FAFF, 0.75f));
    p.fill(Shape::arc({24.f, 24.f}, 16.f, -60.f, 70.f, 2.6f), grey(1.f, 0.9f));
    p.fill(Shape::arc({24.f, 24.f}, 16.f, 120.f, 70.f, 2.6f), grey(1.f, 0.9f));
}

}  // namespace

void addCoinArt(std::vector<ArtPiece>& pieces) {
    pieces.push_back({std::string(tex::coin), 96, 96, paintCoin});
    pieces.push_back({std::string(tex::coin_small_icon), 64, 64, paintCoin});
    pieces.push_back({tex::bullet(0), 48, 48, paintEnergyBullet});
    pieces.push_back({tex::bullet(1), 48, 48, paintFireBullet});
    pieces.push_back({tex::bullet(2), 48, 48, paintPlasmaBullet});
}

}  // namespace content::art
