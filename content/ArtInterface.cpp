// Interface pieces: panels, glossy buttons with a bottom lip, progress bars, the title strip, the
// drag-hint hand and the plain shade. White-based pieces are shaded in greys for a run-time tint.
#include "content/ArtKit.h"
#include "content/TextureNames.h"

namespace content::art {

namespace {

void paintPanel(PixelImage& image) {
    Painter p(image);
    const Shape outer = Shape::roundedRect({12, 8}, {488, 488}, 64.f);
    p.shadow(outer, {0.f, 5.f}, 8.f, grey(0.f, 0.35f));
    p.fill(outer, Paint::vertical(8, 496, grey(0.86f), grey(0.74f)));
    const Shape body = Shape::roundedRect({18, 14}, {476, 476}, 58.f);
    p.fill(body, Paint::vertical(14, 490, grey(1.f), grey(0.93f)));
    bottomRim(p, body, 8.f, grey(0.f, 0.06f));
    topRim(p, body, 4.f, grey(1.f));
}

void paintDarkPanel(PixelImage& image) {
    Painter p(image);
    const Shape outer = Shape::roundedRect({12, 8}, {488, 488}, 64.f);
    p.shadow(outer, {0.f, 5.f}, 8.f, grey(0.f, 0.3f));
    p.fill(outer, Color::hex(0x2A3552, 0.85f));
    const Shape body = Shape::roundedRect({16, 12}, {480, 480}, 60.f);
    p.fill(body, Paint::vertical(12, 492, Color::hex(0x1A2238, 0.82f), Color::hex(0x0E1424, 0.86f)));
    topRim(p, body, 3.f, grey(1.f, 0.12f));
}

// A glossy rounded button face over a darker lip, all in greys: tinted in code.
void glossyFace(Painter& p, const Shape& face, float lip, const Shape& gloss) {
    const Shape under = face.translated({0.f, lip});
    p.fill(face.grown(4.f), grey(0.32f));
    p.fill(under.grown(4.f), grey(0.32f));
    p.fill(under, Paint::vertical(under.minimum().y, under.maximum().y, grey(0.62f), grey(0.5f)));
    // The face stays below white so that the gloss still shows once tinted.
    p.fill(face, Paint::vertical(face.minimum().y, face.maximum().y, grey(0.9f), grey(0.74f)));
    bottomRim(p, face, 6.f, grey(0.f, 0.1f));
    topRim(p, face, 3.f, grey(1.f, 0.6f));
    sheen(p, gloss, 0.95f, 0.45f);
}

void paintButton(PixelImage& image) {
    Painter p(image);
    glossyFace(p, Shape::roundedRect({8, 6}, {496, 130}, 58.f), 14.f,
               Shape::roundedRect({30, 13}, {452, 54}, 27.f));
}

void paintRoundButton(PixelImage& image) {
    Painter p(image);
    glossyFace(p, Shape::circle({80, 72}, 66.f), 10.f, Shape::ellipse({80, 40}, {48, 28}));
}

void paintBarBack(PixelImage& image) {
    Painter p(image);
    const Shape track = Shape::roundedRect({1, 1}, {598, 46}, 23.f);
    p.fill(track, Color::hex(0x141A28, 0.85f));
    topRim(p, Shape::roundedRect({1, 1}, {598, 46}, 23.f), 6.f, grey(0.f, 0.35f));
    bottomRim(p, track, 2.f, grey(1.f, 0.18f));
}

void paintBarFill(PixelImage& image) {
    Painter p(image);
    const Shape fill = Shape::roundedRect({4, 4}, {592, 40}, 20.f);
    p.fill(fill.grown(1.f), grey(0.55f));
    p.fill(fill, Paint::vertical(4, 44, grey(0.9f), grey(0.72f)));
    bottomRim(p, fill, 5.f, grey(0.f, 0.1f));
    sheen(p, Shape::roundedRect({14, 8}, {572, 14}, 7.f), 0.95f, 0.5f);
}

void paintTitleStrip(PixelImage& image) {
    Painter p(image);
    glossyFace(p, Shape::roundedRect({6, 5}, {988, 88}, 44.f), 10.f,
               Shape::roundedRect({34, 12}, {932, 32}, 16.f));
}

// The drag hint: a white cartoon hand pointing up, fingertip at the top centre. One outlined
// silhouette, with ink creases marking the thumb and the curled fingers.
void paintHand(PixelImage& image) {
    Painter p(image);
    const Color ink = Color::hex(0x2A2F45), shade = Color::hex(0xCDD5E3);
    const Shape parts[] = {Shape::roundedRect({64, 8}, {40, 120}, 20.f),    // index finger
                           Shape::roundedRect({48, 90}, {104, 100}, 38.f),  // fist
                           Shape::roundedRect({24, 112}, {58, 34}, 17.f).rotated(-38.f, {56, 130}),  // thumb
                           Shape::roundedRect({116, 96}, {40, 84}, 20.f)};  // curled fingers
    Mask body = p.mask(parts[0]), outline = p.mask(parts[0].grown(6.f));
    for (const Shape& s : parts) body.unite(p.mask(s)), outline.unite(p.mask(s.grown(6.f)));
    const Shape cuff = Shape::roundedRect({58, 176}, {88, 36}, 12.f);
    outline.unite(p.mask(cuff.grown(6.f)));
    p.shadow(outline, {5.f, 7.f}, 10.f, grey(0.f, 0.3f));
    p.fill(outline, ink);
    p.fill(cuff, Paint::vertical(176, 212, grey(1.f), shade));
    p.fill(Shape::rect({58, 186}, {88, 5}), shade);
    p.fill(body, Paint::linear({60, 60}, {150, 200}, grey(1.f), shade));
    // Creases: where the finger meets the fist, the thumb's edge and the three curled fingers.
    p.fill(Shape::line({104, 98}, {104, 116}, 4.f), ink);
    p.fill(Shape::arc({56, 100}, 44.f, 30.f, 42.f, 4.f), ink);
    for (float y : {122.f, 146.f}) p.fill(Shape::arc({120, y - 40.f}, 40.f, 60.f, 40.f, 4.f), ink);
    p.fill(Shape::line({80, 22}, {80, 80}, 7.f), grey(1.f));
    p.fill(Shape::line({77, 24}, {77, 60}, 3.f), grey(1.f));
}

void paintShade(PixelImage& image) {
    Painter(image).fillAll(grey(1.f));
}

}  // namespace

void addInterfaceArt(std::vector<ArtPiece>& pieces) {
    pieces.push_back({std::string(tex::panel), 512, 512, paintPanel});
    pieces.push_back({std::string(tex::panel_dark), 512, 512, paintDarkPanel});
    pieces.push_back({std::string(tex::button), 512, 160, paintButton});
    pieces.push_back({std::string(tex::button_round), 160, 160, paintRoundButton});
    pieces.push_back({std::string(tex::bar_back), 600, 48, paintBarBack});
    pieces.push_back({std::string(tex::bar_fill), 600, 48, paintBarFill});
    pieces.push_back({std::string(tex::title_strip), 1000, 110, paintTitleStrip});
    pieces.push_back({std::string(tex::hand), 180, 220, paintHand});
    pieces.push_back({std::string(tex::shade), 8, 8, paintShade});
}

}  // namespace content::art
