// Procedural drawing: shape coverage, paints, compositing, image operations and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/paint/Distance.h"
#include "engine/paint/Noise.h"
#include "engine/paint/Painter.h"

namespace px {
namespace {

// Draws shapes, paints and effects into small in-memory images or coverage masks and compares them
// with values worked out by hand. Coverage tests fill white on a transparent image, so a pixel's
// alpha is its coverage; paint tests compare stored channels with the paint's own value at the
// same point. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), which decides what counts as an
// edge throughout. The tests share helpers but no state, so they can run in any order. The last
// one writes image files to the temporary directory and takes their bytes apart.
constexpr Color opaqueWhite{1, 1, 1, 1};

// Edge stands for any alpha from 1 to 254, so it doesn't say how much of the pixel is covered. A
// test that needs the amount has to read the alpha itself.
enum class Covered { Inside, Outside, Edge };

struct PixelCase {
    int x, y;
    Covered expected;
};

// Channels equal within `tolerance` steps of 8-bit rounding.
void expectNear(Rgba8 actual, Rgba8 expected, int tolerance = 1) {
    // EXPECT_NEAR subtracts as double, so 0 against 1 is a difference of 1 and can't wrap round as
    // 8-bit values would.
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

const char* name(Covered c) {
    return c == Covered::Inside ? "inside" : c == Covered::Outside ? "outside" : "edge";
}

// Draws `shape` in white on a transparent 64 x 64 image and checks each pixel's class by its alpha.
void expectCoverage(const Shape& shape, const std::vector<PixelCase>& cases) {
    // Starting from transparent matters: any alpha already in the image would add to the coverage
    // being measured.
    PixelImage image(64, 64);
    Painter(image).fill(shape, opaqueWhite);
    for (const PixelCase& c : cases) {
        // Held as int so that a failure message prints a number; streaming an 8-bit value would
        // print a character.
        const int alpha = image.pixel(c.x, c.y).a;
        const Covered actual = alpha == 255 ? Covered::Inside : alpha == 0 ? Covered::Outside : Covered::Edge;
        EXPECT_EQ(actual, c.expected)
            << "pixel (" << c.x << ", " << c.y << ") alpha " << alpha << ", expected " << name(c.expected);
    }
}

// The distances behind the cases: pixel (32, 23) has its centre 9 from the circle's centre and is
// full, (40, 40) lies 8 away on each axis, about 11.3 in all, and is empty.
TEST(PainterShapes, CircleInsideOutsideAndEdge) {
    // Centre (32.5, 32.5): the pixel centre (42.5, 32.5) lies exactly on the edge.
    expectCoverage(Shape::circle({32.5f, 32.5f}, 10.f), {{32, 32, Covered::Inside},
                                                         {32, 23, Covered::Inside},
                                                         {42, 32, Covered::Edge},
                                                         {22, 32, Covered::Edge},
                                                         {32, 44, Covered::Outside},
                                                         {40, 40, Covered::Outside},
                                                         {0, 0, Covered::Outside}});
    // Drawn again because expectCoverage keeps its image to itself and only sorts pixels into
    // classes; here the actual alpha counts. An edge running through the pixel centre gives half
    // of 255, about 128.
    PixelImage image(64, 64);
    Painter(image).fill(Shape::circle({32.5f, 32.5f}, 10.f), opaqueWhite);
    EXPECT_NEAR(image.pixel(42, 32).a, 128, 2);  // half covered
}

// Adding n to x moves the pixel centre exactly n along the axis, so offsets 10 and 14 land right
// on the inner and outer edges and are half covered, while 12 is the middle of the band.
TEST(PainterShapes, RingIsHollowWithSoftEdges) {
    // Radius 12, thickness 4: covered between 10 and 14 from the centre.
    expectCoverage(Shape::ring({32.5f, 32.5f}, 12.f, 4.f), {{32, 32, Covered::Outside},
                                                            {32 + 8, 32, Covered::Outside},
                                                            {32 + 12, 32, Covered::Inside},
                                                            {32, 32 - 12, Covered::Inside},
                                                            {32 + 10, 32, Covered::Edge},
                                                            {32 + 14, 32, Covered::Edge},
                                                            {32 + 16, 32, Covered::Outside}});
}

// Straight sides on whole coordinates have no soft pixels: row 8 has its centres half a pixel
// inside the top side and is full, row 7 half a pixel outside and is empty. Only the corners
// blend: the centre of (11, 10) is about 9.92 from the corner's centre (18, 18), just within the
// radius of 10.
TEST(PainterShapes, RoundedBoxHasEmptyCornersAndFullSides) {
    // From (8, 8) to (56, 40) with corner radius 10.
    expectCoverage(Shape::roundedRect({8, 8}, {48, 32}, 10.f), {{8, 8, Covered::Outside},
                                                                {9, 9, Covered::Outside},
                                                                {55, 39, Covered::Outside},
                                                                {32, 24, Covered::Inside},
                                                                {32, 8, Covered::Inside},
                                                                {32, 39, Covered::Inside},
                                                                {8, 24, Covered::Inside},
                                                                {32, 7, Covered::Outside},
                                                                {56, 24, Covered::Outside},
                                                                {11, 10, Covered::Edge}});
}

TEST(PainterShapes, ConcavePolygonsLeaveTheirNotchEmpty) {
    const std::vector<Vec2> lShape{{10, 10}, {20, 10}, {20, 40}, {50, 40}, {50, 50}, {10, 50}};
    const std::vector<Vec2> arrow{{10, 30}, {30, 10}, {30, 22}, {54, 22}, {54, 38}, {30, 38}, {30, 50}};
    // Neither outline crosses itself, so both fill rules must give the same pixels. In the L, (19,
    // 20) and (20, 20) sit on either side of the upright's right edge at x = 20 and pin it to the
    // pixel.
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        SCOPED_TRACE(rule == FillRule::NonZero ? "non-zero" : "even-odd");
        expectCoverage(Shape::polygon(lShape, rule), {{15, 25, Covered::Inside},
                                                      {35, 45, Covered::Inside},
                                                      {35, 25, Covered::Outside},
                                                      {25, 35, Covered::Outside},
                                                      {20, 20, Covered::Outside},
                                                      {19, 20, Covered::Inside}});
        // Arrow pointing left: the corners beside the shaft stay empty.
        expectCoverage(Shape::polygon(arrow, rule), {{20, 30, Covered::Inside},
                                                     {45, 30, Covered::Inside},
                                                     {45, 15, Covered::Outside},
                                                     {45, 45, Covered::Outside},
                                                     {12, 12, Covered::Outside}});
    }
}

TEST(PainterShapes, FillRulesDifferWhereContoursOverlap) {
    // Two squares wound the same way that overlap in [25, 35) x [25, 35).
    Path path;
    // With both squares wound the same way the overlap has winding number 2: non-zero fills it,
    // while even-odd sees an even count and leaves a hole. Reversing one contour would bring the
    // winding to 0 there, and the two rules would no longer differ.
    path.moveTo({10, 10}).lineTo({35, 10}).lineTo({35, 35}).lineTo({10, 35}).close();
    path.moveTo({25, 25}).lineTo({50, 25}).lineTo({50, 50}).lineTo({25, 50}).close();
    expectCoverage(Shape::fill(path, FillRule::NonZero),
                   {{30, 30, Covered::Inside}, {15, 15, Covered::Inside}});
    expectCoverage(Shape::fill(path, FillRule::EvenOdd),
                   {{30, 30, Covered::Outside}, {15, 15, Covered::Inside}, {45, 45, Covered::Inside}});
}

TEST(PainterShapes, LineCoversItsWidth) {
    // The line runs along y = 32, between two pixel rows, so width 1 covers half of row 31 and
    // half of row 32. The test therefore sums coverage over a column instead of counting full
    // pixels.
    for (float width : {1.f, 2.f, 6.f, 11.f}) {
        PixelImage image(64, 64);
        Painter(image).fill(Shape::line({10, 32}, {54, 32}, width), opaqueWhite);
        float column = 0;  // covered height of column 30, in pixels
        // Column 30 is far from both ends at x = 10 and x = 54, so the caps add nothing to the
        // sum.
        for (int y = 0; y < 64; ++y) column += image.pixel(30, y).a / 255.f;
        EXPECT_NEAR(column, width, 0.05f) << "width " << width;
        // Checks a pixel whose centre is at least 1 px beyond the line's lower edge. For width 11
        // the edge is at 37.5 and the row is int(38.5) = 38, with its centre at 38.5.
        EXPECT_EQ(image.pixel(30, int(32 + width / 2 + 1)).a, 0) << "width " << width;
    }
}

// The second probe separates round from square caps. At 3.5 px along and 3.5 px across it is about
// 4.95 from the line's end, outside a round cap of radius 4 but inside a square one that reaches 4
// px both ways.
TEST(PainterShapes, LineCapsReachAsFarAsTheyShould) {
    struct Case {
        LineCap cap;
        bool coveredBeyondEnd;     // pixel centre 1.5 px past the end, beside the centre line
        bool coveredBeyondCorner;  // pixel centre 3.5 px past the end and 3.5 px off the centre line
    };
    for (const Case& c : {Case{LineCap::Butt, false, false}, Case{LineCap::Round, true, false},
                          Case{LineCap::Square, true, true}}) {
        PixelImage image(64, 64);
        Painter(image).fill(Shape::line({10, 32}, {40, 32}, 8.f, c.cap), opaqueWhite);
        EXPECT_EQ(image.pixel(41, 32).a > 0, c.coveredBeyondEnd) << int(c.cap);
        EXPECT_EQ(image.pixel(43, 35).a > 0, c.coveredBeyondCorner) << int(c.cap);
        // Just before the end, 2.5 px off the centre line, the body must be full whatever the cap,
        // so a cap may add to the line but not eat into it.
        EXPECT_EQ(image.pixel(39, 34).a, 255) << int(c.cap);
    }
}

TEST(PainterShapes, PolylineJointsAreRound) {
    // An elbow at (30, 40), 10 wide: the outer corner is rounded, neither cut nor mitred.
    for (LineCap cap : {LineCap::Butt, LineCap::Round}) {
        // The cap shapes only the two free ends, so the probes around the joint must come out the
        // same for both caps.
        expectCoverage(Shape::polyline({{10, 40}, {30, 40}, {30, 10}}, 10.f, cap),
                       {{33, 42, Covered::Inside},
                        {34, 44, Covered::Outside},
                        {20, 40, Covered::Inside},
                        {30, 20, Covered::Inside},
                        {20, 30, Covered::Outside}});
    }
    // A closed square outline joins its last side to its first, round at every corner.
    expectCoverage(Shape::polyline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 5.f, LineCap::Butt, true),
                   {{7, 30, Covered::Edge},
                    {10, 30, Covered::Inside},
                    {9, 9, Covered::Inside},
                    {7, 7, Covered::Outside},
                    {30, 30, Covered::Outside}});
}

TEST(PainterShapes, AreasMatchGeometry) {
    const Vec2 c{64, 64};
    struct Case {
        const char* what;
        Shape shape;
        float area;
    };
    // Areas come from plain geometry. The ring of radius 30 and thickness 6 lies between 27 and
    // 33; four rounded corners of radius 12 remove (4 - pi) * 144 from the box; the star is ten
    // triangles of half 50 * 20 * sin(36 degrees); the arc is half a circle's length times 6 plus
    // two round ends that make one circle of radius 3. Growing by -5 takes 5 off each side, so 60
    // x 40 becomes 50 x 30.
    const Case cases[] = {
        {"circle", Shape::circle(c, 30), pi * 900},
        {"small circle", Shape::circle({10.3f, 20.7f}, 3.f), pi * 9},
        {"ellipse", Shape::ellipse(c, {40, 12}), pi * 480},
        {"ring", Shape::ring(c, 30, 6), pi * (33 * 33 - 27 * 27)},
        {"rounded box", Shape::roundedRect({20, 30}, {80, 50}, 12), 80 * 50 - (4 - pi) * 144},
        {"rotated rect", Shape::rect({40, 50}, {50, 20}).rotated(30, c), 1000},
        {"triangle", Shape::triangle({10, 10}, {110, 20}, {40, 100}),
         0.5f * std::abs(100.f * 90 - 10.f * 30)},
        {"star", Shape::star(c, 5, 50, 20), 5 * 50 * 20 * std::sin(pi / 5)},
        {"pie quarter", Shape::pie(c, 40, 0, 90), pi * 1600 / 4},
        {"pie three quarters", Shape::pie(c, 40, 200, -270), pi * 1600 * 0.75f},
        {"arc", Shape::arc(c, 40, -90, 180, 6), pi * 40 * 6 + pi * 9},
        {"line", Shape::line({20, 20}, {100, 80}, 5, LineCap::Butt), 100 * 5},
        {"grown circle", Shape::circle(c, 20).grown(3), pi * 23 * 23},
        {"shrunk box", Shape::rect({20, 20}, {60, 40}).grown(-5), 50 * 30},
        {"moved circle", Shape::circle(c, 20).translated({-30.25f, 17.5f}), pi * 400},
    };
    for (const Case& k : cases) {
        // The bounds must hold the whole shape, since coverage outside them would be missing from
        // the total.
        const Mask mask = k.shape.rasterize({0, 0, 128, 128});
        // The tolerance is 1 % plus one pixel. The fixed part matters for small shapes: the circle
        // of radius 3 has an area of about 28, where 1 % alone would allow only 0.28.
        EXPECT_NEAR(mask.total(), k.area, k.area * 0.01f + 1.f) << k.what;
    }
}

TEST(PainterShapes, SkippedTilesAgreeWithPerPixelDistance) {
    // Thin ellipses and narrow boxes are where a whole-tile decision could go wrong.
    const Vec2 c{60.3f, 40.6f};
    const Vec2 radii{55.f, 6.5f};
    const Mask mask = Shape::ellipse(c, radii).rasterize({0, 0, 128, 96});
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            // The reference asks for the distance at each pixel centre on its own. The ellipse
            // distance takes a point relative to the ellipse's centre, hence the subtraction of c.
            const float expected = Distance::coverage(Distance::ellipse(Vec2{x + 0.5f, y + 0.5f} - c, radii));
            // ASSERT stops at the first differing pixel; otherwise one wrong tile could print a
            // failure for each of its pixels.
            ASSERT_FLOAT_EQ(mask.at(x, y), expected) << x << ", " << y;
        }
}

TEST(PainterShapes, EdgesAreAntiAliased) {
    PixelImage image(64, 64);
    Painter painter(image);
    painter.fill(Shape::triangle({5, 5}, {60, 12}, {20, 58}), opaqueWhite);
    // Counts pixels that are neither empty nor full; each comparison adds 0 or 1.
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) partial += image.pixel(x, y).a > 0 && image.pixel(x, y).a < 255;
    // About one partial pixel per pixel of perimeter (~160 px), never a hard staircase.
    EXPECT_GT(partial, 100);
    // The upper limit catches the opposite fault to a staircase: edges smeared over several
    // pixels.
    EXPECT_LT(partial, 260);
}

TEST(PainterShapes, PathCurvesStayOnTheirGeometry) {
    Path path;
    path.arcTo({50, 50}, 30, 0, 270);
    // The arc opens the path without a moveTo, so its own start must be the contour's first point.
    // A stray start at the origin would lie about 70.7 from the centre and fail here.
    for (Vec2 p : path.contours().front().points) EXPECT_NEAR((p - Vec2{50, 50}).length(), 30.f, 1e-3f);
    const Vec2 last = path.contours().front().points.back();
    EXPECT_NEAR(last.x, 50.f, 1e-3f);
    EXPECT_NEAR(last.y, 20.f, 1e-3f);  // 270 degrees clockwise on screen from +x ends straight up

    Path curve;
    curve.moveTo({0, 0}).quadTo({50, 100}, {100, 0});
    const auto& points = curve.contours().front().points;
    // The curve has to be flattened into enough points to look smooth; a handful could still touch
    // the top and pass the height check below.
    EXPECT_GT(points.size(), 10u);
    float highest = 0;
    for (Vec2 p : points) highest = std::max(highest, p.y);
    EXPECT_NEAR(highest, 50.f, 0.15f);  // the curve's extreme is halfway to its control point
}

TEST(PainterPaint, LinearGradientEndsAndMiddle) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // With 101 pixels, the centre of pixel 50 is 50.5, exactly midway between the gradient's ends
    // at 0.5 and 100.5.
    PixelImage image(101, 101);
    Painter painter(image);
    // Pixel centres 0.5 and 100.5 fall exactly on the gradient's ends.
    painter.fillAll(Paint::horizontal(0.5f, 100.5f, red, blue));
    EXPECT_EQ(image.pixel(0, 7), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(100, 7), (Rgba8{0, 0, 255, 255}));
    EXPECT_NEAR(image.pixel(50, 7).r, 128, 1);
    EXPECT_NEAR(image.pixel(50, 7).b, 128, 1);

    // Both colours are opaque, so this fill fully replaces the previous one and the image needs no
    // clearing.
    painter.fillAll(Paint::vertical(0.5f, 100.5f, red, blue));
    EXPECT_EQ(image.pixel(30, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(30, 100), (Rgba8{0, 0, 255, 255}));
    // Row 25 has its centre a quarter of the way down, so red is 0.75 * 255 = 191.25.
    EXPECT_NEAR(image.pixel(30, 25).r, 191, 1);

    // A diagonal gradient is constant along lines across its direction.
    painter.fillAll(Paint::linear({0, 0}, {101, 101}, red, blue));
    // The position along this diagonal depends only on x + y, and both pairs add up to the same
    // sum on each side: 10 + 60 = 60 + 10 and 35 + 35 = 20 + 50.
    expectNear(image.pixel(10, 60), image.pixel(60, 10));
    expectNear(image.pixel(35, 35), image.pixel(20, 50));
    EXPECT_LT(image.pixel(10, 10).b, image.pixel(90, 90).b);
}

TEST(PainterPaint, FilledPixelsTakeThePaintAtTheirCentres) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Covers a slanted gradient, one running right to left (60 to 4), and a radial one centred on
    // the image's corner, where most of its circle lies outside.
    const Paint paints[] = {Paint::linear({3, 7}, {50, 61}, red, blue), Paint::horizontal(60, 4, red, blue),
                            Paint::radial({20, 30}, 35, red, blue), Paint::radial({64, 0}, 50, blue, red)};
    for (const Paint& paint : paints) {
        PixelImage image(64, 64);
        Painter(image).fillAll(paint);
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 5) {
                // Filling and Paint::at must agree, so a faster way of filling rows can't drift
                // from the paint's definition. Adding 0.5 before the cast rounds to the nearest
                // step, and green stays 0 because only red and blue are mixed.
                const Color c = paint.at({x + 0.5f, y + 0.5f});
                SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
                expectNear(image.pixel(x, y),
                           {std::uint8_t(c.r * 255 + 0.5f), 0, std::uint8_t(c.b * 255 + 0.5f), 255});
            }
    }
}

TEST(PainterPaint, GradientStopsAndTransparency) {
    struct Case {
        const char* what;
        Paint paint;
        Vec2 at;
        Color expected;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    // The paint has to sort its stops by position; taken in this order, the lookup would find blue
    // first.
    const std::vector<GradientStop> three{{1.f, blue}, {0.f, red}, {0.25f, green}};  // unsorted on purpose
    // Positions worked out: 12.5 is halfway between the stops at 0 and 25, so red and green mix
    // evenly; (56, 42) is 6 and 8 from the radial centre, a distance of 10, half the radius of 20.
    // In the fades the colour is weighted by alpha, so red to transparent white at the middle is
    // pure red at alpha 0.5, not pink.
    const Case cases[] = {
        {"stop at a quarter", Paint::linear({0, 0}, {100, 0}, three), {25, 0}, green},
        {"between stops", Paint::linear({0, 0}, {100, 0}, three), {12.5f, 0}, {0.5f, 0.5f, 0, 1}},
        {"before the start", Paint::linear({0, 0}, {100, 0}, three), {-40, 0}, red},
        {"after the end", Paint::linear({0, 0}, {100, 0}, three), {140, 0}, blue},
        {"radial centre", Paint::radial({50, 50}, 20, red, blue), {50, 50}, red},
        {"radial edge", Paint::radial({50, 50}, 20, red, blue), {50, 70}, blue},
        {"radial half", Paint::radial({50, 50}, 20, red, blue), {56, 42}, {0.5f, 0, 0.5f, 1}},
        // Fading to transparent keeps the hue: the transparent stop's own colour never shows.
        {"fade out", Paint::horizontal(0, 100, red, {1, 1, 1, 0}), {50, 0}, {1, 0, 0, 0.5f}},
        {"fade in", Paint::horizontal(0, 100, {0, 0, 0, 0}, blue), {75, 0}, {0, 0, 1, 0.75f}},
    };
    for (const Case& k : cases) {
        const Color c = k.paint.at(k.at);
        EXPECT_NEAR(c.r, k.expected.r, 0.01f) << k.what;
        EXPECT_NEAR(c.g, k.expected.g, 0.01f) << k.what;
        EXPECT_NEAR(c.b, k.expected.b, 0.01f) << k.what;
        EXPECT_NEAR(c.a, k.expected.a, 0.01f) << k.what;
    }
}

TEST(PainterPaint, DitheringStaysWithinOneStepAndRepeats) {
    PixelImage plain(200, 200), dithered(200, 200), again(200, 200);
    // Blue climbs only 16 steps, from 0xA0 to 0xB0, over 200 rows, so without dithering it forms
    // flat bands about 12 rows high.
    const Paint sky = Paint::vertical(0, 200, Color::hex(0x3050A0), Color::hex(0x4060B0));
    Painter(plain).fillAll(sky);
    Painter(dithered).fillAll(sky.dithered());
    Painter(again).fillAll(sky.dithered());
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // The casts to int allow a negative difference; only blue is compared.
            const int d = int(dithered.pixel(x, y).b) - int(plain.pixel(x, y).b);
            EXPECT_LE(std::abs(d), 1);
            changed += d != 0;
        }
    // Without this, a dither that did nothing would pass the one-step limit. The image has 40000
    // pixels.
    EXPECT_GT(changed, 1000);
    // Two separate painters must give identical pixels, so dithering may not depend on state
    // carried over from earlier drawing.
    EXPECT_EQ(dithered.pixels(), again.pixels());
}

TEST(PixelImageTest, SourceOverCompositing) {
    struct Case {
        const char* what;
        Color below, above;
        float coverage;
        Rgba8 expected;
    };
    // Coverage multiplies the upper colour's alpha, so full red at coverage 0.5 equals half red at
    // 1. Results are stored unpremultiplied: half red over nothing keeps red at 255. For half red
    // over half blue, alpha is 0.5 + 0.5 * 0.5 = 0.75 (191), red 0.5 / 0.75 (170) and blue 0.25 /
    // 0.75 (85).
    const Case cases[] = {
        {"half red over blue", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, 1.f, {128, 0, 128, 255}},
        {"red over blue at half coverage", {0, 0, 1, 1}, {1, 0, 0, 1}, 0.5f, {128, 0, 128, 255}},
        {"half red over nothing", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, 1.f, {255, 0, 0, 128}},
        {"half red over half blue", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, 1.f, {170, 0, 85, 191}},
        {"opaque replaces", {0, 1, 0, 1}, {1, 1, 1, 1}, 1.f, {255, 255, 255, 255}},
        {"nothing changes nothing", {0, 1, 0, 1}, {1, 0, 0, 1}, 0.f, {0, 255, 0, 255}},
    };
    for (const Case& k : cases) {
        PixelImage image(1, 1, k.below);
        image.blend(0, 0, k.above, k.coverage);
        SCOPED_TRACE(k.what);
        expectNear(image.pixel(0, 0), k.expected);
    }
}

TEST(PixelImageTest, FlipsAndCropsMoveKnownPixels) {
    // Unequal width and height make a mix-up of the axes show. Mirroring maps x to 4 - x, so 1
    // goes to 3 and 4 to 0; flipping maps y to 3 - y, so 2 goes to 1.
    PixelImage image(5, 4);
    image.set(1, 2, Rgba8{255, 0, 0, 255});
    image.set(4, 0, Rgba8{0, 0, 255, 255});
    const PixelImage mirrored = image.flippedHorizontally();
    EXPECT_EQ(mirrored.pixel(3, 2), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(mirrored.pixel(0, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(mirrored.pixel(1, 2), Rgba8{});
    EXPECT_EQ(image.flippedVertically().pixel(1, 1), (Rgba8{255, 0, 0, 255}));

    // The crop keeps the size asked for and fills what lies beyond the source with transparent
    // pixels. Source pixel (1, 2) lands at (0, 1), and (5, 0) would come from column 6 of a 5-wide
    // image.
    const PixelImage part = image.crop(1, 1, 6, 2);  // reaches past the right border
    ASSERT_EQ(part.width(), 6);
    ASSERT_EQ(part.height(), 2);
    EXPECT_EQ(part.pixel(0, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(part.pixel(5, 0), Rgba8{});
    EXPECT_EQ(image.pixel(-1, 0), Rgba8{});  // outside reads as transparent
}

TEST(PixelImageTest, BlurSpreadsSymmetricallyAndKeepsEnergy) {
    // The block of 5 x 5 opaque pixels set below is centred on pixel 30, the middle of the
    // 61-pixel image, so equal distances in the four directions must match.
    PixelImage image(61, 61, Color{0, 1, 0, 0});  // transparent green must never show
    for (int y = 28; y <= 32; ++y)
        for (int x = 28; x <= 32; ++x) image.set(x, y, Color{1, 0, 0, 1});
    image.blur(8.f);
    const int centre = image.pixel(30, 30).a;
    EXPECT_LT(centre, 255);
    EXPECT_GT(centre, 0);
    for (int d : {3, 6, 9}) {
        const int right = image.pixel(30 + d, 30).a;
        EXPECT_NEAR(right, image.pixel(30 - d, 30).a, 1) << d;
        EXPECT_NEAR(right, image.pixel(30, 30 + d).a, 1) << d;
        EXPECT_NEAR(right, image.pixel(30, 30 - d).a, 1) << d;
        EXPECT_LT(right, centre) << d;
    }
    // Seven pixels past the block's last column, at 32, the blur still has to leave something.
    EXPECT_GT(image.pixel(39, 30).a, 0);
    float energy = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 61; ++x) energy += image.pixel(x, y).a / 255.f;
    // The blur moves coverage about without creating or losing any: 25 opaque pixels still add up
    // to 25. The tolerance takes up the rounding of each pixel to 8 bits.
    EXPECT_NEAR(energy, 25.f, 1.f);
    // Premultiplied blurring: the soft edge is still pure red, not darkened towards black.
    EXPECT_EQ(image.pixel(38, 30).r, 255);
    // Averaging the colours without weighting them by alpha would let the transparent green
    // surroundings in here.
    EXPECT_EQ(image.pixel(38, 30).g, 0);
}

TEST(MaskTest, BlurKeepsCoverageAndCombinationsFollowSetRules) {
    Mask dot({10, 10, 11, 11});
    // A row is indexed from the mask's left bound, so entry 0 is column 10, the mask's only pixel.
    dot.row(10)[0] = 1.f;
    const Mask soft = dot.blurred(6.f);
    EXPECT_NEAR(soft.total(), 1.f, 1e-4f);
    // The source mask ends at column 11, so coverage here shows that blurring widens the bounds
    // instead of cutting the soft part off.
    EXPECT_GT(soft.at(12, 10), 0.f);
    EXPECT_NEAR(soft.at(12, 10), soft.at(8, 10), 1e-6f);
    EXPECT_NEAR(soft.at(10, 13), soft.at(10, 7), 1e-6f);
    EXPECT_NEAR(soft.at(10, 13), soft.at(13, 10), 1e-6f);
    // A mask without any area must come through a blur unharmed and still add up to 0.
    EXPECT_EQ(Mask().blurred(5.f).total(), 0.f);

    const PixelBounds everywhere{0, 0, 100, 100};
    const Mask a = Shape::rect({10, 10}, {40, 40}).rasterize(everywhere);  // area 1600
    const Mask b = Shape::rect({30, 30}, {40, 40}).rasterize(everywhere);  // overlap 20 x 20
    // Each combination starts from a fresh copy of a, so the results don't build on one another.
    // The sums are 1600 + 1600 - 400 = 2800 for the union, 400 for the overlap, and 1600 - 400 =
    // 1200 for the difference.
    EXPECT_NEAR(Mask(a).unite(b).total(), 2800.f, 0.5f);
    EXPECT_NEAR(Mask(a).intersect(b).total(), 400.f, 0.5f);
    EXPECT_NEAR(Mask(a).subtract(b).total(), 1200.f, 0.5f);
    EXPECT_NEAR(Mask(a).scale(0.25f).total(), 400.f, 0.5f);
    const Mask moved = a.translated(5, -3);
    // The corner moves from (10, 10) to (15, 7), so (15, 7) is the first full pixel and its
    // diagonal neighbour (14, 6) is empty.
    EXPECT_EQ(moved.at(14, 6), 0.f);
    EXPECT_EQ(moved.at(15, 7), 1.f);
}

TEST(PainterEffects, ShadowFallsOnTheOffsetSide) {
    PixelImage image(64, 64);
    Painter painter(image);
    painter.shadow(Shape::circle({30, 30}, 12), {6, 6}, 6.f, Color{0, 0, 0, 0.5f});
    EXPECT_NEAR(image.pixel(36, 36).a, 128, 3);  // under the moved centre: the full shadow alpha
    // The moved circle ends at x = 48, and this pixel's centre is 2.5 px further out.
    EXPECT_GT(image.pixel(50, 36).a, 0);         // soft beyond the moved edge
    EXPECT_LT(image.pixel(50, 36).a, 50);
    // Both pixels are about equally far from the unmoved centre (30, 30), (16, 16) even slightly
    // nearer, so only the offset can make (44, 44) the darker one.
    EXPECT_GT(image.pixel(44, 44).a, image.pixel(16, 16).a);
    EXPECT_EQ(image.pixel(10, 10).a, 0);
}

TEST(PainterEffects, ClipLimitsDrawing) {
    PixelImage image(64, 64);
    Painter painter(image);
    // The clip is itself a coverage mask, so it has soft edges and applies to fills and images
    // alike.
    painter.setClip(painter.mask(Shape::circle({20, 20}, 15)));
    painter.fillAll(Color{1, 0, 0, 1});
    // Opaque blue at opacity 0.5 over the red just drawn gives the even mix expected inside the
    // clip.
    painter.drawImage(PixelImage(64, 64, Color{0, 0, 1, 1}), 0, 0, 0.5f);
    expectNear(image.pixel(20, 20), {128, 0, 128, 255});
    // The pixel centre is 11.5 from the clip's centre on each axis, about 16.3 in all, beyond the
    // radius of 15. Clipping by the bounding box alone would colour it.
    EXPECT_EQ(image.pixel(8, 8), Rgba8{});  // inside the clip's bounds, outside its circle
    EXPECT_EQ(image.pixel(40, 10), Rgba8{});
    EXPECT_GT(image.pixel(20, 5).a, 0);  // the clip's soft edge
    EXPECT_LT(image.pixel(20, 5).a, 255);
    painter.clearClip();
    // This square lies wholly outside the former clip, so it appears only if clearClip really
    // lifted it.
    painter.fill(Shape::rect({40, 0}, {10, 10}), Color{0, 1, 0, 1});
    EXPECT_EQ(image.pixel(45, 5), (Rgba8{0, 255, 0, 255}));
}

TEST(PainterEffects, TextureNoiseIsSeededAndStaysInside) {
    // Each call starts from a new image and painter, so two results can differ only through the
    // seed, which drives both the grain and the dots.
    auto draw = [](std::uint32_t seed) {
        PixelImage image(64, 64);
        Painter painter(image);
        const Mask body = painter.mask(Shape::circle({32, 32}, 24));
        painter.fill(body, Color{0.5f, 0.5f, 0.5f, 1});
        painter.grain(body, 0.2f, 3.f, seed);
        Speckles dots;
        dots.color = Color{1, 1, 1, 1};
        dots.seed = seed;
        painter.speckle(body, dots);
        return image;
    };
    const PixelImage first = draw(7), same = draw(7), other = draw(8);
    EXPECT_EQ(first.pixels(), same.pixels());
    EXPECT_NE(first.pixels(), other.pixels());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The limits of 25 and 23 leave a pixel on each side of the radius 24 unchecked,
            // because the soft edge there may have any alpha.
            if ((Vec2{x + 0.5f, y + 0.5f} - Vec2{32, 32}).length() > 25) {
                ASSERT_EQ(first.pixel(x, y), Rgba8{}) << x << ", " << y;  // nothing outside the region
            } else if ((Vec2{x + 0.5f, y + 0.5f} - Vec2{32, 32}).length() < 23) {
                ASSERT_EQ(first.pixel(x, y).a, 255) << x << ", " << y;  // grain and dots keep it opaque
            }
        }
}

TEST(NoiseTest, UnitValuesAreUniform) {
    // Chi-square over 20 bins of 20000 draws; 19 degrees of freedom, 0.1 % critical value 43.8.
    constexpr int bins = 20, draws = 20000;
    int counts[bins] = {};
    for (int i = 0; i < draws; ++i) {
        // Walks a grid of 200 x 100 points, so no point is drawn twice. The seed is fixed, which
        // makes the outcome repeatable: the test can't fail by chance on some runs.
        const float u = Noise::unit(i % 200, i / 200, 12345u);
        ASSERT_GE(u, 0.f);
        // Must be an ASSERT: a value of 1 would give index 20 below, past the end of counts.
        ASSERT_LT(u, 1.f);
        ++counts[int(u * bins)];
    }
    const double expected = double(draws) / bins;
    double chiSquare = 0;
    // Each bin expects 1000 draws. If every bin were off by 46 the sum would be 20 * 46 * 46 /
    // 1000 = 42.3 and pass; off by 47 it would be 44.2 and fail.
    for (int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chiSquare, 43.8);
    // Starts below zero so that negative coordinates are covered too. Unlike the unit values,
    // fractal noise is allowed to reach 1.
    for (float x = -3.f; x < 3.f; x += 0.37f) {
        const float v = Noise::fractal({x, x * 0.5f}, 4, 9u);
        EXPECT_GE(v, 0.f);
        EXPECT_LE(v, 1.f);
    }
}

// Reads a whole file as bytes.
std::vector<std::uint8_t> readFile(const std::string& path) {
    // Binary mode keeps line-ending translation from altering the bytes. A file that can't be
    // opened gives an empty vector, which the callers' size checks turn into a failure.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PixelImageTest, WritesReadablePngAndPam) {
    PixelImage image(100, 2);  // 2 rows of 1 + 400 bytes: a stored block longer than 255 bytes
    image.set(0, 0, Rgba8{1, 2, 3, 4});
    image.set(99, 1, Rgba8{250, 251, 252, 253});
    const std::string png = ::testing::TempDir() + "pixel_image_test.png";
    ASSERT_TRUE(image.writePng(png));
    const std::vector<std::uint8_t> bytes = readFile(png);
    // The signature takes 8 bytes, the IHDR chunk 25 (length 4, type 4, data 13, CRC 4) and IEND
    // 12. The check comes first because the reads below index straight into the vector.
    ASSERT_GT(bytes.size(), 8u + 25 + 12);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // PNG stores numbers with the high byte first, so the low byte is the fourth of the field; it
    // is enough here because both sizes are below 256.
    EXPECT_EQ(bytes[8 + 4 + 4 + 3], 100);  // width, low byte of IHDR's first field
    EXPECT_EQ(bytes[8 + 4 + 4 + 7], 2);    // height
    // The IDAT payload: zlib header, one stored block, rows with filter byte 0.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::string(bytes.begin() + idat + 4, bytes.begin() + idat + 8), "IDAT");
    // Skips the chunk's length and type (8 bytes) and the 2-byte zlib header to reach the deflate
    // block.
    const std::uint8_t* block = &bytes[idat + 8 + 2];
    EXPECT_EQ(block[0], 1);  // final stored block
    // Deflate puts the low byte first, unlike the PNG fields around it: 802 is stored as 0x22,
    // 0x03.
    const int length = block[1] | (block[2] << 8);
    EXPECT_EQ(length, 2 * (1 + 100 * 4));
    // A stored block repeats its length with all bits inverted, here 65535 - 802 = 64733; decoders
    // reject the block if the two disagree.
    EXPECT_EQ(block[3] | (block[4] << 8), 0xffff ^ length);
    const std::uint8_t* raw = block + 5;
    // Each row begins with its filter byte, so the first pixel's red value is at index 1.
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 1);
    // A row takes 401 bytes, so the index is 401 + 1 + 396 + 3 = 801, the very last of the 802
    // bytes.
    EXPECT_EQ(raw[401 + 1 + 99 * 4 + 3], 253);                                     // alpha of pixel (99, 1)
    // Adds up to 870 bytes: 33 before IDAT, 8 + 2 + 5 of headers, 802 of rows, 4 each for Adler
    // and CRC, and 12 for IEND. Any stray or missing byte shows up here.
    EXPECT_EQ(bytes.size(), idat + 8 + 2 + 5 + std::size_t(length) + 4 + 4 + 12);  // Adler, CRC, IEND

    const std::string pam = ::testing::TempDir() + "pixel_image_test.pam";
    ASSERT_TRUE(image.writePam(pam));
    const std::vector<std::uint8_t> pamBytes = readFile(pam);
    ASSERT_GE(pamBytes.size(), 24u);
    // PAM ends with the raw samples and has no trailer, so the file's last four bytes are the last
    // pixel in RGBA order.
    EXPECT_EQ(std::vector<std::uint8_t>(pamBytes.end() - 4, pamBytes.end()),
              (std::vector<std::uint8_t>{250, 251, 252, 253}));
    std::remove(png.c_str());
    std::remove(pam.c_str());
}

}  // namespace
}  // namespace px
