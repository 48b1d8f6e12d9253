#pragma once
// The cannon family's shared parts: the ten looks and the painters of body, barrel and wheel.

#include "content/ArtKit.h"

namespace content::art {

// The pattern that sets a cannon body apart.
enum class CannonDecor {
    Rivets,
    Panels,
    Stripes,
    Camouflage,
    Filigree,
    Planks,
    Shine,
    Facets,
    Cracks,
    Circuits
};
// The badge on the front of a cannon body.
enum class CannonBadge { Star, Chevrons, Checkers, ArmyStar, Crown, Skull, Diamond, Snowflake, Flame, Bolt };

// One cannon look: every colour of its body, barrel and wheels.
struct CannonTheme {
    Color hull;          // the carriage's main colour
    Color trim;          // collar, band and rim details
    Color outline;       // the dark cartoon outline
    Color badge;         // the badge's symbol
    Color barrel;        // the tube
    Color barrelTrim;    // muzzle and bands of the tube
    Color tyre;          // the wheel's outer ring
    Color spoke;         // spokes and wheel face
    Color hub;           // the wheel's hub
    Color glowColor;     // lit details (cracks, circuits); alpha 0 when the look has none
    CannonDecor decor;   // the body's pattern
    CannonBadge emblem;  // the symbol on the badge
    int spokes;          // spokes per wheel
    bool treads;         // a rubber tyre with tread notches instead of a plain rim
};

// The look of cannon `index` (0..9).
const CannonTheme& cannonTheme(int index);
// A left-to-right shading for a rounded part spanning [left, right]: dark edges and a bright streak.
Paint cylinder(float left, float right, Color base);
// Paints the carriage (256 x 160): hull, base, collar, band, badge and the theme's pattern.
void paintCannonBody(PixelImage& image, const CannonTheme& theme);
// Paints the theme's pattern over the hull; drawing is clipped to the hull.
void paintCannonDecor(Painter& painter, const CannonTheme& theme, const Shape& hull);
// Paints the badge's symbol centred at c with radius r.
void paintCannonBadge(Painter& painter, const CannonTheme& theme, Vec2 c, float r);
// Paints the barrel (128 x 200), muzzle at the top.
void paintCannonBarrel(PixelImage& image, const CannonTheme& theme);
// Paints the wheel (96 x 96): tyre, spokes and hub.
void paintCannonWheel(PixelImage& image, const CannonTheme& theme);

}  // namespace content::art
