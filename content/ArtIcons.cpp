// The interface icons: bold white symbols on transparent (tinted in code), each with a faint drop
// shadow so it stays readable on buttons of any colour.
#include <cmath>

#include "content/ArtKit.h"
#include "content/TextureNames.h"

namespace content::art {

namespace {

// Builds an icon's coverage from shapes added and holes cut.
class Glyph {
public:
    // The mask starts empty at the canvas size. The painter is held by reference and has to
    // outlive the glyph, which paintIcon ensures by declaring it first.
    explicit Glyph(Painter& p) : painter_(p), mask_(p.bounds()) {}
    // Returns the glyph itself so that calls can be chained.
    Glyph& add(const Shape& s) { return mask_.unite(painter_.mask(s)), *this; }
    // Removes only what has been added so far. A shape added later can fill the hole again, so the
    // order of add and cut calls is part of the drawing.
    Glyph& cut(const Shape& s) { return mask_.subtract(painter_.mask(s)), *this; }
    const Mask& mask() const { return mask_; }

private:
    Painter& painter_;
    Mask mask_;
};

// Paints the glyph that `build` describes: a soft shadow below, the symbol in white.
template <typename Build>
void paintIcon(PixelImage& image, Build build) {
    Painter p(image);
    Glyph g(p);
    build(g);
    // The shadow and the white fill both use the finished mask, so overlapping parts show no seams
    // and holes stay open.
    p.shadow(g.mask(), {0.f, 4.f}, 5.f, grey(0.f, 0.28f));
    p.fill(g.mask(), grey(1.f));
}

// Shared by both sound icons. The cone starts inside the box, which ends at x 42, so the two
// merge.
void speaker(Glyph& g) {
    g.add(Shape::roundedRect({14, 46}, {28, 36}, 5.f));
    g.add(Shape::polygon({{34, 48}, {62, 24}, {62, 104}, {34, 80}}).grown(3.f));
}

void soundOn(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        speaker(g);
        // Both waves are centred on the cone's mouth and on the direction to the right: -45 plus a
        // sweep of 90 ends at 45. With radii 20 and 40 and a width of 10, a gap of 10 stays
        // between them.
        g.add(Shape::arc({62, 64}, 20.f, -45.f, 90.f, 10.f));
        g.add(Shape::arc({62, 64}, 40.f, -48.f, 96.f, 10.f));
    });
}

void soundOff(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        speaker(g);
        g.add(Shape::line({80, 48}, {110, 78}, 11.f)).add(Shape::line({110, 48}, {80, 78}, 11.f));
    });
}

void pause(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        // The bars span 32 to 56 and 72 to 96, which mirrors them around x 64.
        g.add(Shape::roundedRect({32, 24}, {24, 80}, 7.f)).add(Shape::roundedRect({72, 24}, {24, 80}, 7.f));
    });
}

void play(PixelImage& image) {
    paintIcon(image, [](Glyph& g) { g.add(Shape::polygon({{42, 28}, {42, 100}, {100, 64}}).grown(7.f)); });
}

void home(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::polygon({{64, 20}, {108, 60}, {20, 60}}).grown(5.f));
        g.add(Shape::rect({84, 24}, {14, 28}));
        g.add(Shape::roundedRect({30, 54}, {68, 54}, 6.f));
        // The door is cut after the walls are added, or they would fill it. It runs to y 116, past
        // the wall's bottom at 108, so it is open below.
        g.cut(Shape::roundedRect({54, 76}, {20, 40}, 5.f));
    });
}

void menu(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        // The tops are 29 apart and the bars 15 high, leaving gaps of 14. The radius of 7.5 is
        // half the height and gives fully round ends.
        for (float y : {28.f, 57.f, 86.f}) g.add(Shape::roundedRect({22, y}, {84, 15}, 7.5f));
    });
}

void cannon(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        // A tapered barrel raised 32 degrees with a flared muzzle, in front of it a spoked wheel.
        const Vec2 pivot{46, 80};
        g.add(Shape::polygon({{44, 62}, {104, 68}, {104, 92}, {44, 98}}).grown(5.f).rotated(-32.f, pivot));
        // Turned by the same angle around the same pivot as the barrel, so the muzzle stays in
        // line with it.
        g.add(Shape::roundedRect({100, 58}, {20, 44}, 6.f).rotated(-32.f, pivot));
        const Vec2 wheel{46, 86};
        // Clears a disc 6 pixels larger than the wheel, so that a gap separates it from the barrel
        // behind.
        g.cut(Shape::circle(wheel, 34.f));
        g.add(Shape::circle(wheel, 28.f)).cut(Shape::circle(wheel, 16.f)).add(Shape::circle(wheel, 7.f));
        // The spokes follow the cut of radius 16, which would otherwise erase them. At length 21
        // they end inside the rim, between 16 and 28.
        for (int i = 0; i < 4; ++i)
            g.add(Shape::line(wheel, around(wheel, 21.f, float(i) * 90.f + 45.f), 6.f));
    });
}

void skin(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::ellipse({60, 66}, {50, 42}));
        // The two circles overlap and the second breaks through the lower edge, forming one open
        // notch.
        g.cut(Shape::circle({78, 90}, 12.f)).cut(Shape::circle({92, 96}, 10.f));
        for (Vec2 dot : {Vec2{36, 58}, Vec2{52, 38}, Vec2{76, 40}, Vec2{40, 84}})
            g.cut(Shape::circle(dot, 8.5f));
        // The brush across the palette.
        g.cut(Shape::line({70, 72}, {118, 18}, 18.f));
        // The handle is 9 wide in a slot of 18, which leaves about 4.5 pixels of clear space on
        // each side to set it off from the palette.
        g.add(Shape::line({78, 64}, {116, 20}, 9.f));
        g.add(Shape::polygon({{64, 70}, {76, 58}, {84, 66}, {72, 78}}).grown(2.f));
    });
}

void star(PixelImage& image) {
    // The centre is at 68, not 64, because a star pointing up reaches 52 above its centre but only
    // about 42 below it. This balances it within the canvas.
    paintIcon(image, [](Glyph& g) { g.add(Shape::star({64, 68}, 5, 52.f, 22.f).grown(4.f)); });
}

void check(PixelImage& image) {
    paintIcon(image, [](Glyph& g) { g.add(Shape::polyline({{26, 66}, {52, 92}, {102, 36}}, 20.f)); });
}

void lock(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        // The shackle's two legs and its arch over the body, then the body with a keyhole.
        g.add(Shape::arc({64, 52}, 25.f, 180.f, 180.f, 13.f));
        // The legs stand at 64 minus and plus the arc's radius of 25. They run down to 62, past
        // the body's top at 58, so no gap shows.
        g.add(Shape::line({39, 52}, {39, 62}, 13.f)).add(Shape::line({89, 52}, {89, 62}, 13.f));
        g.add(Shape::roundedRect({22, 58}, {84, 58}, 11.f));
        // The slot begins at 82, above the circle's bottom at 89, so the two cuts join into one
        // keyhole.
        g.cut(Shape::circle({64, 80}, 9.f)).cut(Shape::roundedRect({59, 82}, {10, 20}, 3.f));
    });
}

void share(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        const Vec2 a{92, 30}, b{36, 64}, c{92, 98};
        // The links run between node centres, and the discs added afterwards cover their ends.
        g.add(Shape::line(a, b, 10.f)).add(Shape::line(b, c, 10.f));
        for (Vec2 node : {a, b, c}) g.add(Shape::circle(node, 17.f));
    });
}

void close(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::line({34, 34}, {94, 94}, 22.f)).add(Shape::line({94, 34}, {34, 94}, 22.f));
    });
}

void retry(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        const Vec2 c{64, 68};
        const float radius = 38.f;
        // A clockwise circle open at the upper right, its arrow head at the top pointing right.
        g.add(Shape::arc(c, radius, -30.f, 300.f, 16.f));
        // The arc starts at -30 and sweeps 300 degrees, so it ends at 270, the top of the circle.
        // The head is placed there, at 64, 30, and the remaining 60 degrees form the opening.
        const Vec2 top{c.x, c.y - radius};
        g.add(Shape::polygon({top + Vec2{22, 0}, top + Vec2{-4, -22}, top + Vec2{-4, 22}}).grown(2.f));
    });
}

void video(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::roundedRect({12, 26}, {104, 76}, 18.f));
        g.cut(Shape::polygon({{52, 44}, {52, 84}, {84, 64}}).grown(3.f));
    });
}

void upgrade(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::polygon({{64, 16}, {110, 62}, {18, 62}}).grown(4.f));
        // The shaft starts at 56, above the head's base at 62, so that the two merge.
        g.add(Shape::roundedRect({44, 56}, {40, 56}, 8.f));
    });
}

void lightning(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        g.add(Shape::polygon({{76, 8}, {28, 72}, {60, 72}, {48, 120}, {100, 52}, {68, 52}}).grown(3.f));
    });
}

void power(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        px::Path flame;
        // The last curve returns to the starting tip, so closing the path adds no extra edge. The
        // inner teardrop is cut out of the filled flame.
        flame.moveTo({64, 10})
            .cubicTo({74, 34}, {106, 50}, {104, 82})
            .cubicTo({102, 108}, {84, 120}, {64, 120})
            .cubicTo({42, 120}, {24, 106}, {24, 82})
            .cubicTo({24, 62}, {38, 52}, {44, 36})
            .cubicTo({52, 48}, {52, 60}, {50, 70})
            .cubicTo({58, 58}, {66, 36}, {64, 10})
            .close();
        px::Path inner;
        inner.moveTo({66, 64})
            .cubicTo({78, 78}, {84, 90}, {80, 100})
            .cubicTo({76, 110}, {54, 110}, {50, 98})
            .cubicTo({48, 88}, {60, 80}, {66, 64})
            .close();
        g.add(Shape::fill(flame)).cut(Shape::fill(inner));
    });
}

void clock(PixelImage& image) {
    paintIcon(image, [](Glyph& g) {
        const Vec2 c{64, 66};
        g.add(Shape::ring(c, 44.f, 13.f));
        // The two hands have different lengths, about 28 upwards and 23 to the right, so they read
        // as separate hands.
        g.add(Shape::line(c, {64, 38}, 10.f)).add(Shape::line(c, {86, 74}, 10.f));
        g.add(Shape::circle(c, 8.f));
    });
}

}  // namespace

void addIconArt(std::vector<ArtPiece>& pieces) {
    // Pairs each texture name with its painter. The table can be local because the loop copies the
    // name and the function pointer into the piece.
    const std::pair<std::string_view, void (*)(PixelImage&)> icons[] = {
        {tex::icon_sound_on, soundOn}, {tex::icon_sound_off, soundOff}, {tex::icon_pause, pause},
        {tex::icon_play, play},        {tex::icon_home, home},          {tex::icon_menu, menu},
        {tex::icon_cannon, cannon},    {tex::icon_skin, skin},          {tex::icon_star, star},
        {tex::icon_share, share},      {tex::icon_close, close},        {tex::icon_retry, retry},
        {tex::icon_video, video},      {tex::icon_upgrade, upgrade},    {tex::icon_lightning, lightning},
        {tex::icon_power, power},      {tex::icon_clock, clock},        {tex::icon_check, check},
        {tex::icon_lock, lock}};
    // Each icon gets the same 128 pixel canvas that the coordinates above are written for.
    for (const auto& [name, paint] : icons) pieces.push_back({std::string(name), 128, 128, paint});
}

}  // namespace content::art
