#pragma once
// ThemeKit: what the theme painters share. A theme picture is painted at the size it is shown at
// (the screen's, plus a margin), so every painter lays its scene out on a 540 x 960 design that a
// Frame maps onto the real image: positions follow the image's width and height, sizes its width.
//
// Layout every picture keeps (design y, from the top): detail above about 480 and between 600 and
// 860, a calm middle behind the stones' numbers, and the ground strip from about 865 down. Trains
// and boats run at fixed world heights while the picture stands 0.77 units higher on the home
// screen (71 design units), so the railway has a track at 692 and at 763, and the water spans
// 692 to 836.

#include <vector>

#include "content/ArtKit.h"

namespace content::art {

// A painter on one theme picture, speaking design coordinates.
class Frame {
public:
    explicit Frame(PixelImage& image);

    Painter p;           // draws on the picture, in image pixels
    const float sx, sy;  // image pixels per design unit across and down
    const float W, H;    // the image's size in pixels

    // Design point to image pixels.
    Vec2 at(float x, float y) const { return {x * sx, y * sy}; }
    Vec2 at(Vec2 d) const { return at(d.x, d.y); }
    // Design length to image pixels (lengths follow the width, so shapes keep their proportions).
    float s(float length) const { return length * sx; }
    // Design height to image pixels.
    float y(float designY) const { return designY * sy; }

    // The whole picture filled with a top-to-bottom gradient.
    void sky(std::vector<px::GradientStop> stops);
    // A hill layer below a wavy crest at design height base; waves are {amplitude, wavelength} in design
    // units.
    void hills(float base, std::vector<Vec2> waves, float phase, Color body, Color lip);
    // The crest of such a layer at design x, in image pixels.
    float crest(float x, float base, const std::vector<Vec2>& waves, float phase) const;
    // The filled region below such a crest.
    Shape ridgeShape(float base, std::vector<Vec2> waves, float phase) const;
    // A sun or moon disc.
    void sun(Vec2 c, float r, Color core, Color halo);
    // A cartoon cloud painted into the picture (far clouds; drifting ones are separate sprites).
    void cloud(Vec2 c, float width, Color body, Color shade, std::uint32_t seed);
    // Stars between design heights top and bottom; count is for the reference picture.
    void stars(float top, float bottom, int count, Color color, std::uint32_t seed);

private:
    std::vector<Vec2> scaled(std::vector<Vec2> waves) const;
};

// A round-crowned tree standing at foot (image pixels), height h pixels.
void roundTree(Painter& p, Vec2 foot, float h, Color leaves, Color trunk);
// A pine standing at foot, height h pixels.
void pine(Painter& p, Vec2 foot, float h, Color color);
// A palm silhouette standing at foot, height h pixels, leaning by lean pixels.
void palm(Painter& p, Vec2 foot, float h, float lean, Color color);
// Little flowers scattered over the band between image heights top and bottom.
void flowers(Painter& p, float width, float top, float bottom, int count, std::uint32_t seed);

}  // namespace content::art
