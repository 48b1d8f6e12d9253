// pellarix-paint-icon: paints the application icon with the game's own painter at every size the
// desktop's icon theme asks for, and writes them as OUTDIR/NxN/NAME.png. Run at build time.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/paint/Painter.h"

namespace {

using px::Color;
using px::Paint;
using px::Painter;
using px::PixelImage;
using px::Shape;
using px::Vec2;

// The picture is authored on a 256-unit square; every size is painted from the shapes, not scaled.
PixelImage paintIcon(int size) {
    PixelImage image(size, size);
    Painter p(image);
    const float u = static_cast<float>(size) / 256.f;
    auto at = [u](float x, float y) { return Vec2{x * u, y * u}; };

    // Tile: a bright sky with a soft shadow, rounded as desktop icons are.
    const Shape tile = Shape::roundedRect(at(12, 12), at(232, 232), 44 * u);
    if (size >= 48) p.shadow(tile, at(0, 4), 8 * u, Color{0, 0, 0, 0.35f});
    p.fill(tile, Paint::vertical(12 * u, 244 * u, Color::hex(0x4FC3F7), Color::hex(0x1565C0)));
    p.setClip(p.mask(tile));
    p.fill(Shape::rect(at(0, 204), at(256, 52)),
           Paint::vertical(204 * u, 256 * u, Color::hex(0x66BB6A), Color::hex(0x2E7D32)));

    // A stone falling: a glossy ball with a dark rim and three pips standing for its number.
    const Shape stone = Shape::circle(at(150, 86), 52 * u);
    p.fill(stone.grown(5 * u), Color::hex(0x7B1FA2));
    p.fill(stone, Paint::radial(at(134, 68), 70 * u, Color::hex(0xF48FB1), Color::hex(0xC2185B)));
    p.fill(Shape::ellipse(at(132, 64), at(20, 11)).rotated(-35.f, at(132, 64)), Color{1, 1, 1, 0.55f});
    if (size >= 32) {
        for (Vec2 pip : {Vec2{150, 74}, Vec2{136, 100}, Vec2{164, 100}})
            p.fill(Shape::circle(at(pip.x, pip.y), 8 * u), Color::hex(0xFFFFFF));
    }

    // Two bullets on their way up.
    p.fill(Shape::line(at(104, 150), at(104, 132), 9 * u), Color::hex(0xFFEB3B));
    if (size >= 24) p.fill(Shape::line(at(104, 118), at(104, 102), 8 * u), Color::hex(0xFFF59D));

    // The cannon: barrel, body and wheels.
    p.fill(Shape::roundedRect(at(90, 150), at(28, 50), 8 * u).grown(4 * u), Color::hex(0x263238));
    p.fill(Shape::roundedRect(at(90, 150), at(28, 50), 8 * u),
           Paint::horizontal(90 * u, 118 * u, Color::hex(0xB0BEC5), Color::hex(0x546E7A)));
    p.fill(Shape::roundedRect(at(64, 186), at(80, 30), 12 * u).grown(4 * u), Color::hex(0x263238));
    p.fill(Shape::roundedRect(at(64, 186), at(80, 30), 12 * u),
           Paint::vertical(186 * u, 216 * u, Color::hex(0xFF7043), Color::hex(0xD84315)));
    for (float x : {80.f, 128.f}) {
        p.fill(Shape::circle(at(x, 220), 15 * u), Color::hex(0x263238));
        p.fill(Shape::circle(at(x, 220), 7 * u), Color::hex(0x90A4AE));
    }
    p.clearClip();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pellarix-paint-icon OUTDIR NAME\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string icon = std::string(argv[2]) + ".png";
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(out / name, ec);
        const std::filesystem::path file = out / name / icon;
        if (ec || !paintIcon(size).writePng(file.string())) {
            std::fprintf(stderr, "pellarix-paint-icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
