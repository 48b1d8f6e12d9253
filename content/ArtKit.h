#pragma once
#include <cmath>
// Shared tools of the art families: the table every family adds its textures to, colour helpers and
// the few drawing moves (outlined fills, gloss, sparkles, soft glows) that give the art its look.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/paint/Painter.h"

namespace px {
class TextureLibrary;
}

namespace content::art {

using px::Color;
using px::Mask;
using px::Paint;
using px::Painter;
using px::PixelImage;
using px::Shape;
using px::Vec2;

// One texture of the game: its name, the size it is painted at (px) and how to paint it onto a
// transparent image of that size.
struct ArtPiece {
    std::string name;
    int width = 0, height = 0;
    std::function<void(PixelImage&)> paint;
    bool whenDrawn = false;  // made only when drawn (one theme's pieces of ten), not as a scene opens
};

// The families, each appending its pieces in a fixed order.
void addStoneArt(std::vector<ArtPiece>& pieces);       // the stone ball and its skins
void addCoinArt(std::vector<ArtPiece>& pieces);        // coins and bullets
void addCannonArt(std::vector<ArtPiece>& pieces);      // cannon bodies, barrels and wheels
void addCannonShopArt(std::vector<ArtPiece>& pieces);  // each cannon whole, for the cannon shop
void addEffectArt(std::vector<ArtPiece>& pieces);      // particles, glows, ground and wall
void addInterfaceArt(std::vector<ArtPiece>& pieces);   // panels, buttons, bars, hand, shade
void addIconArt(std::vector<ArtPiece>& pieces);        // the white interface icons
void addThemeArt(std::vector<ArtPiece>& pieces);       // theme thumbnails and decoration sprites

// Paints every piece onto a transparent image of its size, side by side on a few threads.
std::vector<PixelImage> paintPieces(const std::vector<ArtPiece>& pieces);
// Paints one piece onto a transparent image of its size.
PixelImage paintPiece(const ArtPiece& piece);
// Adds a recipe for each piece to library: read from the cache pack `file` (empty: no cache)
// when it holds the piece, else painted (and written there). Without a cache, pieces are
// painted once per process and copied into each library (tests build many engines).
void addRecipes(px::TextureLibrary& library, std::vector<ArtPiece> pieces, const std::filesystem::path& file);

// Opaque-or-not grey of level v in [0, 1]: the colour of every texture tinted at run time.
constexpr Color grey(float v, float alpha = 1.f) {
    return {v, v, v, alpha};
}
// Straight mix of a and b by t in [0, 1] (alpha mixed too).
Color mix(Color a, Color b, float t);
// c moved towards white by t in [0, 1], alpha kept.
Color lighter(Color c, float t);
// c moved towards black by t in [0, 1], alpha kept.
Color darker(Color c, float t);

// A left-to-right gradient with several stops between x = left and x = right.
Paint across(float left, float right, std::vector<px::GradientStop> stops);
// A top-to-bottom gradient with several stops between y = top and y = bottom.
Paint down(float top, float bottom, std::vector<px::GradientStop> stops);
// Fills `shape` with `paint` on top of an outline band `width` px wide outside it, in `outline`.
void outlinedFill(Painter& painter, const Shape& shape, const Paint& paint, Color outline, float width);
// A glossy sheen: `shape` filled top-to-bottom from white at topAlpha to white at bottomAlpha.
void sheen(Painter& painter, const Shape& shape, float topAlpha, float bottomAlpha);
// A thin light rim along the top inside of `shape`: the shape minus itself moved down by depth px.
void topRim(Painter& painter, const Shape& shape, float depth, Color color);
// A thin dark rim along the bottom inside of `shape`: the shape minus itself moved up by depth px.
void bottomRim(Painter& painter, const Shape& shape, float depth, Color color);
// A four-point twinkle of half length `size` px at c, with a soft glow, in `color`.
void twinkle(Painter& painter, Vec2 c, float size, Color color);
// A radial glow of `radius` px: `color` at the centre falling smoothly to transparent.
void glow(Painter& painter, Vec2 c, float radius, Color color);
using px::pi;

// The point `radius` from c at `degrees` (0 along +x, turning clockwise on the image).
inline Vec2 around(Vec2 c, float radius, float degrees) {
    const float a = degrees * pi / 180.f;
    return {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
}

// Points of a closed smooth blob around c: radius r varied by up to `wobble` (fraction of r).
std::vector<Vec2> blob(Vec2 c, float r, float wobble, int points, std::uint32_t seed);
// Height (y, px) of a wavy crest at x: base plus the sines of `waves` ({amplitude, wavelength} px).
float crestAt(float x, float base, const std::vector<Vec2>& waves, float phase);
// A silhouette filling everything below a wavy skyline: y = base + sum of sines, over the width.
Shape ridge(float width, float height, float base, const std::vector<Vec2>& waves, float phase);

// Fills the whole target with a dithered top-to-bottom sky gradient.
void verticalSky(Painter& painter, std::vector<px::GradientStop> stops);
// A hill layer across the target below a wavy crest at `base`, in `body`, with a lighter `lip`.
void hillLayer(Painter& painter, float base, const std::vector<Vec2>& waves, float phase, Color body,
               Color lip);
// A sun (or moon) disc of radius r at c in `core`, with a wide soft `halo`.
void sunDisc(Painter& painter, Vec2 c, float r, Color core, Color halo);
// A soft cartoon cloud `width` px wide centred at c: billows in `body`, a shaded underside in `shade`.
void cloud(Painter& painter, Vec2 c, float width, Color body, Color shade, std::uint32_t seed);
// A night sky's stars over `area`: `count` dots and a few twinkles, in `color`.
void starField(Painter& painter, px::PixelBounds area, int count, Color color, std::uint32_t seed);
// Composites colour(p) over every pixel of `area` at pixel centre p; for patterns no shape describes.
void overlay(PixelImage& image, px::PixelBounds area, const std::function<Color(Vec2)>& colour);
// Smooth 0..1 step of x between edge0 and edge1.
float smoothstep(float edge0, float edge1, float x);

}  // namespace content::art
