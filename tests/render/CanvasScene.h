#pragma once
// A small busy scene for the software canvas: a ground, opaque, translucent, tinted, turned,
// mirrored and scaled pictures, an antialiased text-like mask faded by its alpha, a plain quad
// and a clipped draw. Tests draw it through different paths and compare the frames.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/SoftwareCanvas.h"

namespace px::test {

constexpr int sceneWidth = 96, sceneHeight = 80;

// An opaque picture with a different colour at every texel.
inline CanvasImage gradientPicture(int w, int h) {
    PixelImage p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y,
                  Color::rgb8(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1),
                              (x * 37 + y * 11) % 256));
    return CanvasImage::from(p);
}

// A soft round blob fading to transparent at its rim, with transparent corners.
inline CanvasImage blobPicture(int size, Color c) {
    PixelImage p(size, size);
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            p.set(x, y, c.withAlpha(std::clamp(1.f - d, 0.f, 1.f) * c.a));
        }
    return CanvasImage::from(p);
}

// White strokes with antialiased edges on transparent, like a line of rendered text.
inline CanvasImage textPicture(int w, int h) {
    PixelImage p(w, h);
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = x % 6;
            const float a = k == 0 || k == 4 ? 0.35f : (k == 5 ? 0.f : 1.f);
            if (a > 0) p.set(x, y, Color{1, 1, 1, (y == 1 || y + 2 == h) ? a * 0.5f : a});
        }
    return CanvasImage::from(p);
}

struct SceneImages {
    CanvasImage gradient = gradientPicture(24, 18), blob = blobPicture(20, {1, 0.8f, 0.3f, 1}),
                glass = blobPicture(16, {0.2f, 0.6f, 1, 0.6f}), text = textPicture(30, 9),
                white = CanvasImage::from(PixelImage(1, 1, {1, 1, 1, 1}));
    CanvasImage shrunk = gradient.resampled(2, 2, 20, 14, 13, 9);
};

// What differs from one frame of the scene to another.
struct SceneChange {
    std::uint32_t ground = 0x204060;  // the bottom
    float turn = 30;                  // a sprite half way up
    float textAlpha = 0.8f;           // near the top
};

// Draws the scene on canvas (at least sceneWidth x sceneHeight).
inline void drawScene(SoftwareCanvas& canvas, const SceneImages& im, SceneChange change = {}) {
    canvas.setClip({0, 0, canvas.width(), canvas.height()});
    canvas.fill({0, 0, canvas.width(), canvas.height()}, Color::hex(change.ground));
    auto place = [](float x, float y, float w, float h) {
        CanvasPlacement at;
        at.x = x, at.y = y, at.w = w, at.h = h;
        at.pivot = {w * 0.5f, h * 0.5f};
        return at;
    };
    canvas.draw(im.gradient, {0, 0, 24, 18}, place(2, 3, 24, 18));  // opaque, at its size
    canvas.draw(im.shrunk, {0, 0, 13, 9}, place(30, 2, 13, 9));
    canvas.draw(im.blob, {0, 0, 20, 20}, place(10, 10, 20, 20));  // translucent edges
    CanvasPlacement tinted = place(40, 8, 20, 20);
    tinted.tint = {0.9f, 0.7f, 0.5f, 0.6f};
    canvas.draw(im.blob, {0, 0, 20, 20}, tinted);
    CanvasPlacement faded = place(50, 30, 16, 16);
    faded.tint = {1, 1, 1, 0.5f};
    canvas.draw(im.glass, {0, 0, 16, 16}, faded);
    CanvasPlacement bigger = place(60, 4, 33.5f, 27.25f);  // scaled up, tinted
    bigger.tint = {0.8f, 1, 0.6f, 0.9f};
    canvas.draw(im.blob, {0, 0, 20, 20}, bigger);
    CanvasPlacement smaller = place(4, 40, 15.3f, 11.7f);  // scaled down, part of the picture
    canvas.draw(im.gradient, {3, 2, 18, 14}, smaller);
    CanvasPlacement turned = place(22, 36, 24, 18);
    turned.rotation = change.turn;
    canvas.draw(im.gradient, {0, 0, 24, 18}, turned);
    CanvasPlacement quarter = place(44, 44, 20, 20);
    quarter.rotation = -89.5f;
    quarter.tint = {0.7f, 0.8f, 1, 1};
    canvas.draw(im.blob, {0, 0, 20, 20}, quarter);
    CanvasPlacement mirrored = place(66, 38, 24, 18);
    mirrored.flipX = true;
    canvas.draw(im.gradient, {0, 0, 24, 18}, mirrored);
    CanvasPlacement upside = place(70, 58, 18, 18);
    upside.flipY = true;
    upside.rotation = 12;
    upside.tint = {1, 1, 1, 0.75f};
    canvas.draw(im.glass, {0, 0, 16, 16}, upside);
    CanvasPlacement text = place(8, 62, 30, 9);  // text faded by its alpha, at its size
    text.tint = {1, 1, 1, change.textAlpha};
    canvas.draw(im.text, {0, 0, 30, 9}, text);
    CanvasPlacement smallText = place(40, 66, 28.7f, 8.6f);  // text at a fractional size
    canvas.draw(im.text, {0, 0, 30, 9}, smallText);
    CanvasPlacement bar = place(5.5f, 74.25f, 50.5f, 3.5f);  // a plain quad, solid to its edges
    bar.tint = {0.3f, 0.9f, 0.4f, 0.7f};
    bar.clampEdges = true;
    canvas.draw(im.white, {0, 0, 1, 1}, bar);
    canvas.setClip({60, 60, 30, 14});  // a clipped corner
    CanvasPlacement clipped = place(56, 56, 24, 18);
    clipped.rotation = 200;
    canvas.draw(im.gradient, {0, 0, 24, 18}, clipped);
    canvas.setClip({0, 0, canvas.width(), canvas.height()});
}

}  // namespace px::test
