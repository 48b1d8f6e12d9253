// The software canvas: premultiplied blending, the direct path agreeing with the sampled one,
// turning and mirroring, small and large pictures sampled alike, clipping, the scaled copies'
// filtering, a busy scene against the frame stored before the fast paths, queued drawing in
// bands, and the vector blend kernels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/CanvasBlend.h"
#include "engine/render/SoftwareCanvas.h"
#include "tests/render/CanvasScene.h"
#include "tests/render/CanvasSceneReference.h"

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

TEST(SoftwareCanvas, SmallPartsSampleTheSameWordsAsPartsOfLargePictures) {
    // Small parts are sampled through a copy ringed with clear texels, parts of large pictures
    // with a check at every edge sample: the same placements must give the same words. The
    // part has solid texels right to its edges, so any edge sample read wrongly shows.
    const CanvasImage small = test::gradientPicture(21, 13);
    CanvasImage large;
    large.width = large.height = 300;
    large.pixels.assign(std::size_t{300} * 300, 0xff808080u);  // grey around the part: must never show
    large.opaque = true;
    for (std::ptrdiff_t y = 0; y < 13; ++y)
        std::copy_n(small.pixels.begin() + y * 21, 21, large.pixels.begin() + (40 + y) * 300 + 50);
    struct Case {
        CanvasPlacement at;
        const char* what;
    };
    auto place = [](float x, float y, float w, float h, float turn) {
        CanvasPlacement at{x, y, w, h};
        at.rotation = turn;
        at.pivot = {w * 0.5f, h * 0.5f};
        return at;
    };
    CanvasPlacement mirrored = place(9.25f, 11.5f, 25, 15, 0), faded = place(6.6f, 4.1f, 33, 19, -90.5f);
    mirrored.flipX = mirrored.flipY = true;
    faded.tint = {0.8f, 0.6f, 1.f, 0.45f};
    const Case cases[] = {
        {place(8.3f, 10.7f, 21, 13, 17), "turned at its size"},
        {place(5.5f, 9.2f, 30, 18, -90.5f), "enlarged, nearly a quarter turn"},
        {place(12.1f, 14.9f, 11, 7, 200), "shrunk, turned past a half"},
        {place(2.f, 3.f, 40, 26, 45), "enlarged, an eighth turn"},
        {mirrored, "mirrored both ways"},
        {faded, "tinted and faded"},
    };
    for (const Case& c : cases) {
        for (int threads : {0, 3}) {
            SoftwareCanvas a = blueCanvas(48, 40), b = blueCanvas(48, 40);
            a.setThreads(threads);
            b.setThreads(threads);
            a.draw(small, {0, 0, 21, 13}, c.at);
            b.draw(large, {50, 40, 21, 13}, c.at);
            a.finish();
            b.finish();
            int drawn = 0;
            for (int i = 0; i < 48 * 40; ++i) {
                ASSERT_EQ(a.pixels()[i], b.pixels()[i]) << c.what << " at " << i % 48 << "," << i / 48;
                drawn += a.pixels()[i] != blue;
            }
            EXPECT_GT(drawn, 40) << c.what << ": the picture is drawn";
        }
    }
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
    // A round blob shrunk knows where each row's words that are not clear begin and end (its
    // corners are clear), and drawn, it gives the words of the same copy drawn without them.
    CanvasImage blob = test::blobPicture(40, {1, 0.8f, 0.3f, 1}).resampled(0, 0, 40, 40, 25, 25);
    ASSERT_EQ(blob.spans.size(), 50u);
    int clearEnds = 0;
    for (int y = 0; y < 25; ++y) {
        const int from = blob.spans[2 * y], end = blob.spans[2 * y + 1];
        for (int x = 0; x < 25; ++x) {
            const bool inside = x >= from && x < end;
            if (!inside) {
                EXPECT_EQ(blob.pixels[y * 25 + x], 0u) << x << "," << y;
            }
            if (x == from || x + 1 == end) {
                EXPECT_NE(blob.pixels[y * 25 + x], 0u) << x << "," << y;
            }
            clearEnds += !inside;
        }
    }
    EXPECT_GT(clearEnds, 25 * 25 / 8) << "the corners are left out";
    SoftwareCanvas withSpans = blueCanvas(32, 32), without = blueCanvas(32, 32);
    CanvasPlacement at{3, 4, 25, 25};
    at.tint = {0.9f, 0.7f, 0.5f, 0.6f};
    withSpans.draw(blob, {0, 0, 25, 25}, at);
    blob.spans.clear();
    without.draw(blob, {0, 0, 25, 25}, at);
    for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(withSpans.pixels()[i], without.pixels()[i]) << i;
}

TEST(SoftwareCanvas, PicturesHandedOverConvertLikeCopiedOnes) {
    // Large enough to be converted and given back in several blocks; every alpha and channel
    // value occurs, and one picture is opaque throughout.
    struct Case {
        const char* name;
        int alphaFrom;  // alphas run from here up to 255
        bool opaque;
    } cases[] = {{"translucent", 0, false}, {"opaque", 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage image(317, 613);
        std::vector<std::uint8_t>& bytes = image.pixels();
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const auto n = static_cast<std::uint32_t>(i / 4);
            bytes[i] = std::uint8_t(n * 7);
            bytes[i + 1] = std::uint8_t(n >> 3);
            bytes[i + 2] = std::uint8_t(n * 13 + 5);
            bytes[i + 3] = std::uint8_t(c.alphaFrom + static_cast<int>(n % 256) % (256 - c.alphaFrom));
        }
        const CanvasImage copied = CanvasImage::from(image);
        const CanvasImage handed = CanvasImage::from(PixelImage(image));
        EXPECT_EQ(handed.width, 317);
        EXPECT_EQ(handed.height, 613);
        EXPECT_EQ(handed.opaque, c.opaque);
        EXPECT_EQ(copied.opaque, c.opaque);
        ASSERT_EQ(handed.pixels.size(), copied.pixels.size());
        EXPECT_TRUE(handed.pixels == copied.pixels);
        // Each word is the premultiplied pixel, rounded to nearest, at the start, the end, and
        // either side of the block edges.
        for (std::size_t at : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{131073},
                               handed.pixels.size() - 1}) {
            const std::uint8_t* p = bytes.data() + 4 * at;
            const std::uint32_t a = p[3];
            const std::uint32_t want =
                a << 24 | (p[0] * a + 127) / 255 << 16 | (p[1] * a + 127) / 255 << 8 | (p[2] * a + 127) / 255;
            EXPECT_EQ(handed.pixels[at], want) << "pixel " << at;
        }
    }
    EXPECT_EQ(CanvasImage::from(PixelImage(0, 0)).pixels.size(), 0u);
    EXPECT_FALSE(CanvasImage::from(PixelImage(0, 0)).opaque);

    // Every channel value at every alpha (one row per alpha, each channel running its own way),
    // in an odd width so that rows end between the converter's groups of pixels.
    PixelImage every(257, 256);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 257; ++c) {
            std::uint8_t* p = every.pixels().data() + 4 * (static_cast<std::size_t>(a) * 257 + c);
            p[0] = std::uint8_t(c);
            p[1] = std::uint8_t(255 - c);
            p[2] = std::uint8_t(c * 37 + a);
            p[3] = std::uint8_t(a);
        }
    const CanvasImage converted = CanvasImage::from(PixelImage(every));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < converted.pixels.size(); ++i) {
        const std::uint8_t* p = every.pixels().data() + 4 * i;
        const std::uint32_t a = p[3];
        const std::uint32_t want =
            a << 24 | (p[0] * a + 127) / 255 << 16 | (p[1] * a + 127) / 255 << 8 | (p[2] * a + 127) / 255;
        wrong += converted.pixels[i] != want;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(SoftwareCanvas, ScaledCopiesMadeStraightFromTheImageMatchThoseOfTheConvertedOne) {
    // Rows many pages long, so that the handed-over form gives pages back while it still reads
    // rows below them; an image opaque but for one pixel outside the part stays not opaque.
    PixelImage image(701, 433);
    std::vector<std::uint8_t>& bytes = image.pixels();
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const auto n = static_cast<std::uint32_t>(i / 4);
        bytes[i] = std::uint8_t(n * 7);
        bytes[i + 1] = std::uint8_t(n >> 4);
        bytes[i + 2] = std::uint8_t(n * 13 + 5);
        bytes[i + 3] = 255;
    }
    PixelImage holed = image;
    holed.pixels()[3] = 0;  // the top-left pixel
    PixelImage translucent = image;
    for (std::size_t i = 3; i < translucent.pixels().size(); i += 4)
        translucent.pixels()[i] = std::uint8_t(i * 5 / 4);
    struct Case {
        const char* name;
        const PixelImage* image;
        int x, y, w, h, width, height;
    } cases[] = {
        {"shrunk whole", &image, 0, 0, 701, 433, 270, 480},
        {"enlarged whole", &translucent, 0, 0, 701, 433, 1000, 900},
        {"part shrunk, hole outside it", &holed, 50, 100, 600, 300, 120, 77},
        {"part stretched one way", &translucent, 3, 7, 690, 420, 1400, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasImage want = CanvasImage::from(*c.image).resampled(c.x, c.y, c.w, c.h, c.width, c.height);
        const CanvasImage copied =
            CanvasImage::resampledFrom(*c.image, c.x, c.y, c.w, c.h, c.width, c.height);
        const CanvasImage handed =
            CanvasImage::resampledFrom(PixelImage(*c.image), c.x, c.y, c.w, c.h, c.width, c.height);
        for (const CanvasImage* got : {&copied, &handed}) {
            EXPECT_EQ(got->width, c.width);
            EXPECT_EQ(got->height, c.height);
            EXPECT_EQ(got->opaque, want.opaque);
            EXPECT_TRUE(got->pixels == want.pixels);
            EXPECT_EQ(got->spans, want.spans) << "the clear row ends, which drawing skips";
        }
    }
    EXPECT_TRUE(CanvasImage::resampledFrom(image, 0, 0, 701, 433, 300, 200).opaque);
    EXPECT_FALSE(CanvasImage::resampledFrom(holed, 100, 100, 300, 300, 300, 200).opaque);
}

}  // namespace
}  // namespace px

namespace px {
namespace {

int worstChannel(const std::uint32_t* a, const std::uint32_t* b, int count, int& at) {
    int worst = 0;
    for (int i = 0; i < count; ++i)
        for (int shift : {0, 8, 16}) {
            const int d =
                std::abs(static_cast<int>(channelOf(a[i], shift)) - static_cast<int>(channelOf(b[i], shift)));
            if (d > worst) worst = d, at = i;
        }
    return worst;
}

TEST(SoftwareCanvas, BusySceneMatchesTheStoredFrameAndQueuedDrawingMatchesDrawingAtOnce) {
    const test::SceneImages images;
    SoftwareCanvas atOnce;
    atOnce.resize(test::sceneWidth, test::sceneHeight);
    test::drawScene(atOnce, images);
    constexpr int count = test::sceneWidth * test::sceneHeight;
    static_assert(std::size(test::sceneReference) == count);
    int at = -1;
    EXPECT_LE(worstChannel(atOnce.pixels(), test::sceneReference, count, at), 1)
        << "at " << at % test::sceneWidth << "," << at / test::sceneWidth;
    // Queued and drawn in bands on several threads: the very same words.
    for (int threads : {1, 2, 3, 5}) {
        SoftwareCanvas queued;
        queued.setThreads(threads);
        queued.resize(test::sceneWidth, test::sceneHeight);
        std::fill(queued.pixels(), queued.pixels() + count, 0x12345678u);
        test::drawScene(queued, images);
        EXPECT_EQ(queued.pixels()[count / 2], 0x12345678u) << "nothing is drawn before finish()";
        queued.finish();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(queued.pixels()[i], atOnce.pixels()[i]) << threads << " " << i;
    }
}

TEST(SoftwareCanvas, CachedBottomLayerFollowsEveryChange) {
    // Frame after frame on one queued canvas, each checked against drawing the same at once:
    // repeats (the cached layer is used), changes at the bottom, half way and near the top,
    // and a new picture with the same words.
    test::SceneImages images;
    test::SceneChange changed;
    changed.turn = 45;
    test::SceneChange ground;
    ground.ground = 0x603020;
    test::SceneChange faded;
    faded.textAlpha = 0.3f;
    const test::SceneChange frames[] = {{}, {}, {}, changed, changed, {}, ground, ground, {}, faded, {}, {}};
    SoftwareCanvas queued;
    queued.setThreads(3);
    queued.resize(test::sceneWidth, test::sceneHeight);
    constexpr int count = test::sceneWidth * test::sceneHeight;
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        if (f == 10) images.blob = test::blobPicture(20, {0.3f, 0.8f, 1, 1});  // a new picture, same place
        SoftwareCanvas atOnce;
        atOnce.resize(test::sceneWidth, test::sceneHeight);
        test::drawScene(atOnce, images, frames[f]);
        std::fill(queued.pixels(), queued.pixels() + count, 0xff00ff00u);  // the last frame shown
        test::drawScene(queued, images, frames[f]);
        queued.finish();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(queued.pixels()[i], atOnce.pixels()[i]) << "frame " << f << " " << i;
    }
}

TEST(SoftwareCanvas, SharedTurnsStayWithinHalfAPixelAndQueueLikeDrawnAtOnce) {
    const CanvasImage blob = test::blobPicture(20, {1, 0.8f, 0.3f, 1});
    auto turned = [](float x, float y, float angle, bool share) {
        CanvasPlacement at{x, y, 20, 20};
        at.pivot = {10, 10};
        at.rotation = angle;
        at.shareTurns = share;
        return at;
    };
    constexpr int size = 48;
    // Two draws a hair apart in angle at different fractions of a pixel: the same words, moved
    // by the whole pixels between their rounded corners.
    SoftwareCanvas first = blueCanvas(size, size), second = blueCanvas(size, size);
    first.draw(blob, {0, 0, 20, 20}, turned(10.3f, 12.4f, 33, true));
    second.draw(blob, {0, 0, 20, 20}, turned(20.6f, 17.45f, 33.02f, true));
    for (int y = 0; y + 5 < size; ++y)
        for (int x = 0; x + 11 < size; ++x)
            ASSERT_EQ(first.pixels()[y * size + x], second.pixels()[(y + 5) * size + x + 11])
                << x << "," << y;
    // What is drawn is the exact drawing at the rounded corner and an angle that moves what is
    // drawn of the picture (the far corners of its texels that are not clear) no more than half
    // a pixel, for angles all over a step.
    float reach = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (blob.pixels[static_cast<std::size_t>(y * 20 + x)] != 0)
                reach = std::max(reach, std::hypot(std::max(std::abs(x - 10.f), std::abs(x - 9.f)),
                                                   std::max(std::abs(y - 10.f), std::abs(y - 9.f))));
    ASSERT_LT(reach, 12.f) << "the blob's corners are clear";
    const float within = 0.5f / reach * 180 / 3.14159265f;
    for (int step = 0; step < 16; ++step) {
        const float wanted = 33 + 0.4f * static_cast<float>(step);
        SoftwareCanvas shared = blueCanvas(size, size);
        shared.draw(blob, {0, 0, 20, 20}, turned(10.7f, 12.4f, wanted, true));
        int closest = 255;
        for (float angle = wanted - within; angle <= wanted + within && closest > 1; angle += 0.005f) {
            SoftwareCanvas exact = blueCanvas(size, size);
            exact.draw(blob, {0, 0, 20, 20}, turned(11, 12, angle, false));
            int at = -1;
            closest = std::min(closest, worstChannel(exact.pixels(), shared.pixels(), size * size, at));
        }
        EXPECT_LE(closest, 1) << "no angle within half a pixel of " << wanted << " draws these words";
    }

    // Many turns a frame (more than the copies kept), tinted, clipped, frame after frame:
    // queued drawing in bands gives the words of drawing at once.
    constexpr int width = 96, height = 80;
    SoftwareCanvas queued;
    queued.setThreads(3);
    queued.resize(width, height);
    for (int frame = 0; frame < 4; ++frame) {
        auto scene = [&](SoftwareCanvas& canvas) {
            canvas.setClip({0, 0, width, height});
            canvas.fill({0, 0, width, height}, Color::hex(0x204060));
            for (int i = 0; i < 70; ++i) {
                if (i == 50) canvas.setClip({10, 20, 50, 40});
                CanvasPlacement at =
                    turned(static_cast<float>(i % 10) * 9.3f - 4, static_cast<float>(i / 10) * 11.7f,
                           static_cast<float>(i) * 5.1f + static_cast<float>(frame / 2) * 0.9f, true);
                at.tint = {0.9f, 0.6f + static_cast<float>(i % 3) * 0.2f, 0.4f, i % 4 ? 1.f : 0.6f};
                canvas.draw(blob, {0, 0, 20, 20}, at);
            }
        };
        SoftwareCanvas atOnce;
        atOnce.resize(width, height);
        scene(atOnce);
        scene(queued);
        queued.finish();
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(queued.pixels()[i], atOnce.pixels()[i]) << "frame " << frame << " " << i;
    }
}

TEST(SoftwareCanvas, ScaledCopiesMadeAmongTheThreadsMatchThoseMadeAtOnce) {
    const CanvasImage blob = test::blobPicture(40, {1, 0.8f, 0.3f, 1});
    const CanvasImage gradient = test::gradientPicture(24, 18);
    const CanvasImage wantBlob = blob.resampled(0, 0, 40, 40, 25, 25);
    const CanvasImage wantPart = gradient.resampled(3, 2, 18, 14, 11, 9);
    // Drawn at their size (made before the bands) and turned (made at once, as the turn is
    // sampled when drawn), over a frame drawn at once with the copies made at once.
    auto scene = [](SoftwareCanvas& canvas, const CanvasImage& round, const CanvasImage& part) {
        canvas.setClip({0, 0, 48, 40});
        canvas.fill({0, 0, 48, 40}, Color::hex(0x204060));
        CanvasPlacement at{2, 3, 25, 25};
        at.tint = {0.9f, 0.7f, 0.5f, 0.6f};
        canvas.draw(round, {0, 0, 25, 25}, at);
        CanvasPlacement turned{30, 20, 11, 9};
        turned.pivot = {5.5f, 4.5f};
        turned.rotation = 30;
        canvas.draw(part, {0, 0, 11, 9}, turned);
    };
    SoftwareCanvas atOnce;
    atOnce.resize(48, 40);
    scene(atOnce, wantBlob, wantPart);
    SoftwareCanvas queued;
    queued.setThreads(3);
    queued.resize(48, 40);
    CanvasImage round, part;
    queued.resample(blob, 0, 0, 40, 40, 25, 25, round);
    queued.resample(gradient, 3, 2, 18, 14, 11, 9, part);
    EXPECT_EQ(round.width, 25);
    EXPECT_EQ(part.opaque, wantPart.opaque) << "size and opacity are known before the words";
    scene(queued, round, part);
    queued.finish();
    EXPECT_EQ(round.pixels, wantBlob.pixels);
    EXPECT_EQ(round.spans, wantBlob.spans);
    EXPECT_EQ(part.pixels, wantPart.pixels);
    for (int i = 0; i < 48 * 40; ++i) ASSERT_EQ(queued.pixels()[i], atOnce.pixels()[i]) << i;
}

TEST(SoftwareCanvas, QueuedDrawKeepsAPictureItWasHandedUntilFinished) {
    const CanvasImage blob = test::blobPicture(12, {1, 0.5f, 0.2f, 1});
    SoftwareCanvas atOnce = blueCanvas(16, 16);
    atOnce.draw(blob, {0, 0, 12, 12}, {1.5f, 2, 13, 12});
    SoftwareCanvas queued;
    queued.setThreads(2);
    queued.resize(16, 16);
    queued.fill({0, 0, 16, 16}, Color::hex(0x0000ff));
    auto shared = std::make_shared<const CanvasImage>(blob);
    queued.draw(shared, {0, 0, 12, 12}, {1.5f, 2, 13, 12});
    shared.reset();  // the only other owner lets go before the frame is finished
    queued.finish();
    for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(queued.pixels()[i], atOnce.pixels()[i]) << i;
}

TEST(SoftwareCanvas, EveryBlendKernelGivesThePortableWords) {
    // Words of every kind: clear, opaque, translucent (premultiplied), and ones over the top.
    std::vector<std::uint32_t> src, dst;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 1031; ++i) {
        const std::uint32_t a = i % 7 == 0 ? 0 : (i % 5 == 0 ? 255 : next() >> 24);
        auto channel = [&] { return a == 0 ? 0 : (next() >> 24) % (a + 1); };
        src.push_back(i % 97 == 0 ? next() : (a << 24 | channel() << 16 | channel() << 8 | channel()));
        dst.push_back(next() | (i % 3 ? 0xff000000u : 0));
    }
    const blend::Factors tints[] = {{}, {{128, 128, 128, 128}}, {{200, 50, 256, 230}}, {{0, 0, 0, 1}}};
    int count = 0;
    const blend::Kernels* const* sets = blend::available(count);
    ASSERT_GE(count, 1);
    for (int n : {0, 1, 3, 4, 7, 8, 9, 31, 1031})
        for (std::size_t t = 0; t <= std::size(tints); ++t) {
            std::vector<std::uint32_t> want = dst;
            if (t == std::size(tints))
                blend::portable().overRow(want.data(), src.data(), n);
            else
                blend::portable().overRowTinted(want.data(), src.data(), n, tints[t]);
            for (int k = 0; k < count; ++k) {
                std::vector<std::uint32_t> got = dst;
                if (t == std::size(tints))
                    sets[k]->overRow(got.data(), src.data(), n);
                else
                    sets[k]->overRowTinted(got.data(), src.data(), n, tints[t]);
                ASSERT_EQ(got, want) << sets[k]->name << " n " << n << " tint " << t;
            }
        }
    // Blocks of rows, narrowed by spans or not, the picture's columns shifted on the canvas.
    const std::int32_t spans[] = {0, 31, 3, 29, 9, 9, 0, 0, 1, 2, 12, 31, 5, 17};
    for (const std::int32_t* rowSpans : {static_cast<const std::int32_t*>(nullptr), &spans[0]})
        for (std::size_t t = 0; t <= std::size(tints); ++t) {
            const blend::Block block{nullptr, 33, src.data(), 31, rowSpans, 2, 30, 3, 7};
            std::vector<std::uint32_t> want = dst;
            blend::Block onto = block;
            onto.d = want.data();
            if (t == std::size(tints))
                blend::portable().overBlock(onto);
            else
                blend::portable().overBlockTinted(onto, tints[t]);
            if (t == std::size(tints) || tints[t].k[3] > 1) {
                ASSERT_NE(want, dst) << "the block is drawn";
            }
            for (int k = 0; k < count; ++k) {
                std::vector<std::uint32_t> got = dst;
                onto.d = got.data();
                if (t == std::size(tints))
                    sets[k]->overBlock(onto);
                else
                    sets[k]->overBlockTinted(onto, tints[t]);
                ASSERT_EQ(got, want) << sets[k]->name << " block, tint " << t << " spans "
                                     << (rowSpans != nullptr);
            }
        }
    // Bilinear samples along rows of every slope, all texels inside a 37 x 23 picture.
    struct Walk {
        int u, v, stepU, stepV;
    };
    const Walk walks[] = {{0, 0, 65536, 0},
                          {3 << 16 | 77, 5 << 16 | 200, 12345, 4321},
                          {35 << 16 | 65535, 21 << 16 | 1, -40000, -21000},
                          {18 << 16, 2 << 16, 1, 23456}};
    const int pw = 37;
    for (const Walk& w : walks) {
        std::vector<std::uint32_t> want(25), got(25);
        blend::portable().sampleRow(want.data(), src.data(), pw, w.u, w.v, w.stepU, w.stepV, 17);
        for (int k = 0; k < count; ++k) {
            std::fill(got.begin(), got.end(), 0u);
            sets[k]->sampleRow(got.data(), src.data(), pw, w.u, w.v, w.stepU, w.stepV, 17);
            ASSERT_EQ(got, want) << sets[k]->name << " u " << w.u;
        }
    }
    // Rows that run over a 30 x 20 part's edges and past them, with edges fading and clamped.
    const Walk over[] = {{-3 << 16, 4 << 16, 40000, 0},        {-70000, -70000, 30000, 27000},
                         {33 << 16, 21 << 16, -50000, -30000}, {5 << 16, -2 << 16, 0, 9000},
                         {29 << 16 | 40000, 10 << 16, 0, 0},   {-(1 << 20), 3 << 16, 1 << 16, 1 << 14}};
    for (bool clamp : {false, true})
        for (const Walk& w : over) {
            const blend::SampledPart part{src.data() + pw + 2, pw, 30, 20, clamp};
            for (int n : {5, 8, 29}) {
                std::vector<std::uint32_t> want(32, 7u), got(32, 7u);
                blend::portable().sampleRowEdged(want.data(), part, w.u, w.v, w.stepU, w.stepV, n);
                ASSERT_EQ(want[static_cast<std::size_t>(n)], 7u) << "no more than n samples";
                for (int k = 0; k < count; ++k) {
                    std::fill(got.begin(), got.end(), 7u);
                    sets[k]->sampleRowEdged(got.data(), part, w.u, w.v, w.stepU, w.stepV, n);
                    ASSERT_EQ(got, want) << sets[k]->name << " u " << w.u << " clamp " << clamp << " n " << n;
                }
            }
        }
    EXPECT_EQ(blend::bilinear(0xff000000u, 0xff0000ffu, 0xff000000u, 0xff0000ffu, 128, 77), 0xff00007fu)
        << "half way across, anywhere down";
    // The portable blend itself: opaque replaces, clear keeps, half over black halves.
    EXPECT_EQ(blend::over(0xff00ff00u, 0xff123456u), 0xff123456u);
    EXPECT_EQ(blend::over(0xff00ff00u, 0u), 0xff00ff00u);
    EXPECT_EQ(blend::over(0xffffffffu, 0x80800000u), 0xffff7f7fu);
    EXPECT_EQ(blend::tinted(0xffffffffu, {{128, 256, 0, 256}}), 0xff00ff7fu);
}

}  // namespace
}  // namespace px
