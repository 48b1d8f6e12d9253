// The cannon shop's pictures: each cannon whole in one texture, its barrel, carriage and two wheels
// painted by the same painters as in play and placed as the play cannon places them, so the shop
// shows exactly the cannon the player will drive.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ArtCannon.h"
#include "content/Catalog.h"

namespace content::art {

namespace {

constexpr int pictureSize = 264;
// Picture pixels per play unit, and where the carriage's centre lands in the picture.
constexpr float scale = 1.15f;
constexpr Vec2 origin{132.f, 156.f};

// `source` pixel (x, y) with premultiplied bilinear weights; transparent outside.
Color sampleBilinear(const PixelImage& source, float x, float y) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    float r = 0, g = 0, b = 0, a = 0;
    auto take = [&](int px, int py, float weight) {
        const Color c = source.at(px, py);
        r += c.r * c.a * weight, g += c.g * c.a * weight, b += c.b * c.a * weight, a += c.a * weight;
    };
    take(x0, y0, (1 - fx) * (1 - fy));
    take(x0 + 1, y0, fx * (1 - fy));
    take(x0, y0 + 1, (1 - fx) * fy);
    take(x0 + 1, y0 + 1, fx * fy);
    if (a <= 0) return {0, 0, 0, 0};
    return {r / a, g / a, b / a, a};
}

// Composites `part`, stretched to `size` play units, centred at `at` (play units, y up) over `target`.
void place(PixelImage& target, const PixelImage& part, Vec2 at, Vec2 size) {
    const float w = size.x * scale, h = size.y * scale;
    const float left = origin.x + at.x * scale - w * 0.5f, top = origin.y - at.y * scale - h * 0.5f;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(target.width(), static_cast<int>(std::ceil(left + w)));
    const int y1 = std::min(target.height(), static_cast<int>(std::ceil(top + h)));
    const float sx = static_cast<float>(part.width()) / w, sy = static_cast<float>(part.height()) / h;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = sampleBilinear(part, (static_cast<float>(x) + 0.5f - left) * sx - 0.5f,
                                           (static_cast<float>(y) + 0.5f - top) * sy - 0.5f);
            target.blend(x, y, c);
        }
}

// The whole cannon as the play template lays it out: barrel behind the carriage, wheels in front.
void paintWholeCannon(PixelImage& image, const CannonTheme& theme) {
    PixelImage body(256, 160), barrel(128, 200), wheel(96, 96);
    paintCannonBody(body, theme);
    paintCannonBarrel(barrel, theme);
    paintCannonWheel(wheel, theme);
    place(image, barrel, {0, 62}, {84, 131});
    place(image, body, {0, 0}, {220, 138});
    for (float side : {-1.f, 1.f}) place(image, wheel, {side * 72, -48}, {74, 74});
}

}  // namespace

void addCannonShopArt(std::vector<ArtPiece>& pieces) {
    for (int i = 0; i < catalog::cannonCount; ++i) {
        const CannonTheme* t = &cannonTheme(i);
        pieces.push_back({catalog::cannonShopTexture(i), pictureSize, pictureSize,
                          [t](PixelImage& image) { paintWholeCannon(image, *t); }});
    }
}

}  // namespace content::art
