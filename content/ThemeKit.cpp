/*
 * Draws the scenery the theme pictures have in common. The Frame methods turn design units into
 * pixels and then call the shared drawing helpers. The free functions skip that step and work in
 * pixels, so their callers pass points and lengths already mapped with at() and s(). Each call
 * paints over what is there, so a scene is built from back to front, with sky() first because it
 * fills the whole picture.
 */
#include "content/ThemeKit.h"

#include <algorithm>
#include <cmath>

#include "engine/paint/Noise.h"

namespace content::art {

Frame::Frame(PixelImage& image)
    : p(image),
      sx(float(image.width()) / 540.f),
      sy(float(image.height()) / 960.f),
      W(float(image.width())),
      H(float(image.height())) {}

std::vector<Vec2> Frame::scaled(std::vector<Vec2> waves) const {
    // Amplitude and wavelength both follow the width, so a wave keeps its shape on a taller image:
    // {12, 200} becomes {24, 400} at 1080 pixels across, whatever the height.
    for (Vec2& w : waves) w = {s(w.x), s(w.y)};
    return waves;
}

void Frame::sky(std::vector<px::GradientStop> stops) {
    verticalSky(p, std::move(stops));
}

void Frame::hills(float base, std::vector<Vec2> waves, float phase, Color body, Color lip) {
    hillLayer(p, y(base), scaled(std::move(waves)), phase, body, lip);
}

float Frame::crest(float x, float base, const std::vector<Vec2>& waves, float phase) const {
    return crestAt(s(x), y(base), scaled(waves), phase);
}

Shape Frame::ridgeShape(float base, std::vector<Vec2> waves, float phase) const {
    return ridge(W, H, y(base), scaled(std::move(waves)), phase);
}

void Frame::sun(Vec2 c, float r, Color core, Color halo) {
    sunDisc(p, at(c), s(r), core, halo);
}

void Frame::cloud(Vec2 c, float width, Color body, Color shade, std::uint32_t seed) {
    art::cloud(p, at(c), s(width), body, shade, seed);
}

void Frame::stars(float top, float bottom, int count, Color color, std::uint32_t seed) {
    // The count grows with the picture's area to keep the density: 100 stars become 400 at 1080 x
    // 1920. At 216 x 384 five stars come to 0.8, which truncates to 0, so the lower limit keeps
    // one.
    const int n = std::max(1, int(float(count) * sx * sy));
    starField(p, {0, int(y(top)), int(W), int(y(bottom))}, n, color, seed);
}

void roundTree(Painter& p, Vec2 foot, float h, Color leaves, Color trunk) {
    p.fill(Shape::roundedRect({foot.x - h * 0.06f, foot.y - h * 0.45f}, {h * 0.12f, h * 0.45f}, h * 0.03f),
           trunk);
    // For h = 100 the crown spans 36 to 100 above the foot and the trunk reaches 45, so the two
    // overlap without a gap. The darker disc goes first and shows only as a rim at the lower
    // right.
    const Vec2 c{foot.x, foot.y - h * 0.68f};
    p.fill(Shape::circle(c + Vec2{h * 0.04f, h * 0.05f}, h * 0.33f), darker(leaves, 0.25f));
    p.fill(Shape::circle(c, h * 0.32f),
           Paint::radial(c - Vec2{h * 0.12f, h * 0.14f}, h * 0.5f, lighter(leaves, 0.3f), leaves));
}

void pine(Painter& p, Vec2 foot, float h, Color color) {
    p.fill(Shape::rect({foot.x - h * 0.05f, foot.y - h * 0.25f}, {h * 0.1f, h * 0.3f}), darker(color, 0.3f));
    for (int tier = 0; tier < 3; ++tier) {
        // For h = 100 the tiers span 43 to 100, 29 to 78 and 15 to 56 above the foot, with half
        // widths 20, 28 and 36, so each overlaps the next.
        const float top = foot.y - h + float(tier) * h * 0.22f;
        const float bottom = foot.y - h * 0.15f - float(2 - tier) * h * 0.14f;
        const float half = h * (0.2f + 0.08f * float(tier));
        p.fill(Shape::polygon({{foot.x, top}, {foot.x + half, bottom}, {foot.x - half, bottom}}), color);
    }
}

void palm(Painter& p, Vec2 foot, float h, float lean, Color color) {
    const Vec2 top = foot + Vec2{lean, -h};
    px::Path trunk;
    trunk.moveTo(foot).quadTo(foot + Vec2{lean * 0.1f, -h * 0.6f}, top);
    p.fill(Shape::stroke(trunk, std::max(3.f, h * 0.065f)), color);
    // Image y runs down, so negative angles fan the leaves upwards, from nearly flat left to
    // nearly flat right.
    constexpr float angles[] = {-172.f, -142.f, -108.f, -72.f, -38.f, -8.f};
    for (int i = 0; i < 6; ++i) {
        const float a = angles[i] * pi / 180.f, reach = h * (0.42f + 0.08f * float(i % 2));
        const Vec2 direction{std::cos(a), std::sin(a)}, normal{-direction.y, direction.x};
        // The tip is lowered and the middle raised, which makes the leaf arch and droop.
        const Vec2 tip = top + direction * reach + Vec2{0, h * 0.22f};
        const Vec2 middle = top + direction * (reach * 0.55f) + Vec2{0, -h * 0.06f};
        const float width = reach * 0.16f;
        px::Path leaf;
        leaf.moveTo(top)
            .quadTo(middle + normal * width, tip)
            .quadTo(middle - normal * (width * 0.5f), top)
            .close();
        p.fill(Shape::fill(leaf), color);
    }
    p.fill(Shape::circle(top, h * 0.05f), color);
}

void flowers(Painter& p, float width, float top, float bottom, int count, std::uint32_t seed) {
    const Color petals[] = {Color::hex(0xFFFFFF), Color::hex(0xFFE14D), Color::hex(0xFF7FB0),
                            Color::hex(0xB98CFF)};
    // Flowers stop shrinking below a width of 450 pixels, where the radius reaches 1.5.
    const float r = std::max(1.5f, width / 300.f);
    for (int i = 0; i < count; ++i) {
        const Vec2 c{px::Noise::unit(i, 0, seed) * width, top + px::Noise::unit(i, 1, seed) * (bottom - top)};
        const Color petal = petals[i % 4];
        for (int k = 0; k < 5; ++k) p.fill(Shape::circle(around(c, r, float(k) * 72.f), r * 0.8f), petal);
        p.fill(Shape::circle(c, r * 0.6f), Color::hex(0xFFB020));
    }
}

}  // namespace content::art
