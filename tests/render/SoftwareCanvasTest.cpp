// The software canvas: premultiplied blending, the direct path agreeing with the sampled one,
// turning and mirroring, clipping, and the scaled copies' filtering.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/SoftwareCanvas.h"

namespace px {
namespace {

constexpr std::uint32_t blue = 0xff0000ffu;

std::uint32_t channelOf(std::uint32_t word, int shift) {
    return (word >> shift) & 255;
}

CanvasImage solid(int w, int h, Color c) {
    return CanvasImage::from(PixelImage(w, h, c));
}

SoftwareCanvas blueCanvas(int w, int h) {
    SoftwareCanvas canvas;
    canvas.resize(w, h);
    canvas.fill({0, 0, w, h}, Color::hex(0x0000ff));
    return canvas;
}

TEST(SoftwareCanvas, BlendsTranslucentPicturesOverTheGround) {
    struct Case {
        Color picture, tint;
        std::uint32_t red, blueLeft;  // the channels expected over blue
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {1, 1, 1, 1}, 255, 0},       // opaque: replaces
        {{1, 0, 0, 0.5f}, {1, 1, 1, 1}, 128, 127},  // half over blue
        {{1, 0, 0, 1}, {1, 1, 1, 0.5f}, 128, 127},  // faded by the tint's alpha
        {{1, 1, 1, 1}, {1, 0, 0, 1}, 255, 0},       // tinted red
        {{1, 0, 0, 0}, {1, 1, 1, 1}, 0, 255},       // invisible
    };
    for (const Case& c : cases) {
        SoftwareCanvas canvas = blueCanvas(4, 4);
        CanvasPlacement at{0, 0, 4, 4};
        at.tint = c.tint;
        canvas.draw(solid(4, 4, c.picture), {0, 0, 4, 4}, at);
        const std::uint32_t got = canvas.pixels()[5];
        EXPECT_NEAR(channelOf(got, 16), c.red, 1) << c.picture.a << " " << c.tint.a;
        EXPECT_NEAR(channelOf(got, 0), c.blueLeft, 1) << c.picture.a << " " << c.tint.a;
        EXPECT_EQ(channelOf(got, 24), 255u) << "the canvas stays opaque";
    }
}

TEST(SoftwareCanvas, SampledPathAgreesWithTheDirectOneAndTurnsCounterClockwise) {
    // Left half green, right half red, 8 x 4.
    PixelImage halves(8, 4, Color::hex(0x00ff00));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) halves.set(x, y, Color::hex(0xff0000));
    const CanvasImage image = CanvasImage::from(halves);

    SoftwareCanvas direct = blueCanvas(16, 16), sampled = blueCanvas(16, 16);
    CanvasPlacement at{4, 6, 8, 4};
    ASSERT_TRUE(SoftwareCanvas::direct(image, {0, 0, 8, 4}, at));
    direct.draw(image, {0, 0, 8, 4}, at);
    at.rotation = 360;  // the same placement through the sampler
    sampled.draw(image, {0, 0, 8, 4}, at);
    for (int i = 0; i < 16 * 16; ++i)
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(channelOf(direct.pixels()[i], shift), channelOf(sampled.pixels()[i], shift), 2) << i;

    // A quarter turn counter-clockwise about the centre (8, 8): the left half ends at the bottom.
    SoftwareCanvas turned = blueCanvas(16, 16);
    at.rotation = 90;
    at.pivot = {4, 2};
    turned.draw(image, {0, 0, 8, 4}, at);
    EXPECT_EQ(channelOf(turned.pixels()[10 * 16 + 8], 8), 255u) << "green below the centre";
    EXPECT_EQ(channelOf(turned.pixels()[5 * 16 + 8], 16), 255u) << "red above it";
    EXPECT_EQ(turned.pixels()[8 * 16 + 4], blue) << "a turned 8 x 4 bar is 4 wide";

    SoftwareCanvas mirrored = blueCanvas(16, 16);
    at.rotation = 0;
    at.flipX = true;
    mirrored.draw(image, {0, 0, 8, 4}, at);
    EXPECT_EQ(channelOf(mirrored.pixels()[7 * 16 + 5], 16), 255u) << "red on the left";
    EXPECT_EQ(channelOf(mirrored.pixels()[7 * 16 + 10], 8), 255u) << "green on the right";
}

TEST(SoftwareCanvas, DrawsOnlyInsideTheClipAndTheCanvas) {
    SoftwareCanvas canvas = blueCanvas(10, 10);
    canvas.setClip({2, 2, 4, 4});
    const CanvasImage red = solid(20, 20, Color::hex(0xff0000));
    canvas.draw(red, {0, 0, 20, 20}, {-5, -5, 20, 20});                // direct
    canvas.draw(red, {0, 0, 20, 20}, {-5, -5, 20, 20, 30, {10, 10}});  // sampled
    int reds = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            const std::uint32_t p = canvas.pixels()[y * 10 + x];
            EXPECT_EQ(p == blue, !inside) << x << "," << y;
            reds += inside && p == 0xffff0000u;
        }
    EXPECT_EQ(reds, 16);
}

TEST(SoftwareCanvas, ScaledCopiesAverageWhatTheyShrinkAndKeepSolidEdges) {
    // A 4 x 4 checker of black and white squares shrunk to 2 x 2 is mid grey throughout.
    PixelImage checker(4, 4, Color::hex(0x000000));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2) checker.set(x, y, Color::hex(0xffffff));
    const CanvasImage small = CanvasImage::from(checker).resampled(0, 0, 4, 4, 2, 2);
    ASSERT_EQ(small.pixels.size(), 4u);
    for (std::uint32_t p : small.pixels) EXPECT_NEAR(channelOf(p, 8), 128, 24);
    // An opaque picture enlarged stays opaque to its edges.
    const CanvasImage big = solid(3, 3, Color::hex(0x808080)).resampled(0, 0, 3, 3, 12, 12);
    EXPECT_TRUE(big.opaque);
    EXPECT_EQ(channelOf(big.pixels.front(), 24), 255u);
    EXPECT_EQ(channelOf(big.pixels.back(), 24), 255u);
    const CanvasImage half = solid(5, 3, Color::hex(0xffffff)).halved();
    EXPECT_EQ(half.width, 3);
    EXPECT_EQ(half.height, 2);
}

}  // namespace
}  // namespace px
