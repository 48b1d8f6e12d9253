// Procedural art: every texture the game refers to by name exists at its documented size, tinted
// pieces are grey so a tint gives their colour, the stone is a clean disc, and painting repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Catalog.h"
#include "content/Themes.h"
#include "engine/render/TextureLibrary.h"
#include "tests/support/GameFixture.h"

namespace {

// Checks the painted art against a hand-kept list. documentedTextures() builds the expected names
// and sizes, partly from fixed stems and partly from the theme catalogue. ArtTest paints one
// library for the whole suite, and its tests read pixels from that shared copy without changing
// it. The checks cover names, sizes, coverage, greyness, outline, opacity and repeatability. A
// separate test loads a scene on two screen sizes, because the large theme pictures depend on the
// screen.
struct Expected {
    std::string name;
    int width, height;
};

// The textures the game's content asks for, with their sizes.
std::vector<Expected> documentedTextures() {
    std::vector<Expected> out{{"stone_base", 256, 256}, {"coin", 96, 96}, {"coin_small_icon", 64, 64}};
    // Appends count names numbered from 0, so ("cannon_", 10, "_body") gives cannon_0_body up to
    // cannon_9_body.
    auto numbered = [&out](const std::string& stem, int count, const std::string& suffix, int w, int h) {
        for (int i = 0; i < count; ++i) out.push_back({stem + std::to_string(i) + suffix, w, h});
    };
    numbered("stone_skin_", 6, "", 256, 256);
    numbered("bullet_", 3, "", 48, 48);
    numbered("cannon_", 10, "_body", 256, 160);
    numbered("cannon_", 10, "_barrel", 128, 200);
    numbered("cannon_", 10, "_wheel", 96, 96);
    // Each theme brings one thumbnail plus one texture per decoration piece. Names and sizes come
    // from the catalogue, so a new theme lengthens this list by itself, whereas a new fixed
    // texture has to be added by hand.
    for (const content::catalog::ThemeEntry& theme : content::catalog::themes) {
        out.push_back(
            {content::thumbnailTexture(theme), content::thumbnailSize.width, content::thumbnailSize.height});
        for (const content::catalog::DecorationPiece& piece : theme.decoration)
            out.push_back({content::catalog::pieceTexture(theme, piece), piece.width, piece.height});
    }
    numbered("cannon_", 10, "_shop", 264, 264);
    for (const Expected& e : std::vector<Expected>{{"dust", 128, 128},
                                                   {"spark", 64, 64},
                                                   {"star_particle", 64, 64},
                                                   {"ring_flash", 128, 128},
                                                   {"coin_flash", 128, 128},
                                                   {"ground", 1080, 160},
                                                   {"wall", 32, 512},
                                                   {"panel", 512, 512},
                                                   {"panel_dark", 512, 512},
                                                   {"button", 512, 160},
                                                   {"button_round", 160, 160},
                                                   {"bar_back", 600, 48},
                                                   {"bar_fill", 600, 48},
                                                   {"title_strip", 1000, 110},
                                                   {"hand", 180, 220},
                                                   {"shade", 8, 8}})
        out.push_back(e);
    for (const char* icon :
         {"sound_on", "sound_off", "pause", "play", "home", "menu", "cannon", "skin", "star", "share",
          "close", "retry", "video", "upgrade", "lightning", "power", "clock", "lock", "check"})
        out.push_back({std::string("icon_") + icon, 128, 128});
    return out;
}

// Textures tinted at run time, which must be painted in greys only.
bool isTinted(const std::string& name) {
    // A prefix also covers longer names: "button" takes in button_round. "panel" would take in
    // panel_dark too, so that name is excluded below.
    for (const char* prefix : {"stone_base", "stone_skin_", "icon_", "button", "bar_fill", "title_strip",
                               "panel", "spark", "star_particle", "ring_flash", "shade"})
        if (name.rfind(prefix, 0) == 0 && name != "panel_dark") return true;
    return false;
}

class ArtTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the painting cost is paid once. The tests
    // share the result and must leave it unchanged, or they would depend on their order.
    static void SetUpTestSuite() {
        library_ = new px::TextureLibrary;
        const auto start = std::chrono::steady_clock::now();
        content::paintArt(*library_);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("paintArt: %zu textures in %.1f ms\n", library_->size(), ms);
    }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    // Hands out a reference into the shared library. When the library has no image for the name it
    // returns a static blank image, which stays valid after the call.
    static const px::PixelImage& image(const std::string& name) {
        static const px::PixelImage none;
        const px::PixelImage* found = library_->image(library_->id(name));
        return found ? *found : none;
    }
    static px::TextureLibrary* library_;
};

px::TextureLibrary* ArtTest::library_ = nullptr;

TEST_F(ArtTest, EveryDocumentedTextureHasItsSizeAndVisiblePixels) {
    const std::vector<Expected> expected = documentedTextures();
    const std::vector<std::string> names = content::artNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a name is listed twice";
    // Together with the uniqueness check above and the look-up of each name below, equal counts
    // mean that neither artNames() nor the library holds a texture absent from the expected list.
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(library_->size(), expected.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // ASSERT ends the whole test at the first missing texture, so the pixel checks below run
        // only on images that exist.
        ASSERT_TRUE(library_->contains(e.name));
        EXPECT_NE(std::find(names.begin(), names.end(), e.name), names.end()) << "missing from artNames()";
        const px::PixelImage& img = image(e.name);
        EXPECT_EQ(img.width(), e.width);
        EXPECT_EQ(img.height(), e.height);
        int visible = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) visible += img.pixel(x, y).a > 16;
        // More than a fiftieth of the pixels must have alpha above 16. For the 96 by 96 coin, 9216
        // / 50 is 184, so at least 185 visible pixels are needed.
        EXPECT_GT(visible, img.width() * img.height() / 50) << "almost nothing painted";
    }
}

TEST_F(ArtTest, TintedTexturesAreGrey) {
    for (const std::string& name : content::artNames()) {
        if (!isTinted(name)) continue;
        SCOPED_TRACE(name);
        const px::PixelImage& img = image(name);
        int coloured = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const px::Rgba8 p = img.pixel(x, y);
                // Pixels below half opacity are not judged, so a faint edge may carry some colour.
                if (p.a < 128) continue;
                // Neighbouring channels may differ by up to 2: (100, 102, 104) still counts as
                // grey, while (100, 103, 103) counts as coloured.
                coloured += std::abs(p.r - p.g) > 2 || std::abs(p.g - p.b) > 2;
            }
        EXPECT_EQ(coloured, 0) << "opaque pixels that are not grey";
    }
}

TEST_F(ArtTest, StoneIsAnOpaqueDiscAndSkinsStayOnIt) {
    const px::PixelImage& base = image("stone_base");
    EXPECT_EQ(base.pixel(128, 128).a, 255);
    // This pixel and the next lie about 117.5 px from the centre, one near the top and one near
    // the right. With the loop below, the edge of the ball must fall between there and 127 px.
    EXPECT_EQ(base.pixel(128, 10).a, 255);
    EXPECT_EQ(base.pixel(245, 128).a, 255);
    // Index -1 stands for stone_base and 0 to 5 for the skins, so all seven images are held to the
    // same outline.
    for (int i = -1; i < 6; ++i) {
        const std::string name = i < 0 ? "stone_base" : "stone_skin_" + std::to_string(i);
        SCOPED_TRACE(name);
        const px::PixelImage& img = image(name);
        // Nothing beyond the ball's radius (about 125 px), so skins never spill over the tinted ball.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Measured from pixel centres: column 255 lies 127.5 px from the middle and must
                // be clear, while column 254 on the middle row lies 126.5 px away and is not
                // checked.
                const float dx = float(x) + 0.5f - 128.f, dy = float(y) + 0.5f - 128.f;
                if (dx * dx + dy * dy > 127.f * 127.f) {
                    ASSERT_EQ(img.pixel(x, y).a, 0) << "at " << x << ", " << y;
                }
            }
    }
}

TEST_F(ArtTest, FullScreenPiecesAreOpaque) {
    std::vector<std::string> opaque{"ground", "shade"};
    for (const content::catalog::ThemeEntry& theme : content::catalog::themes)
        opaque.push_back(content::thumbnailTexture(theme));
    for (const std::string& name : opaque) {
        SCOPED_TRACE(name);
        const px::PixelImage& img = image(name);
        // Counts pixels whose alpha is anything but 255, so even one slightly transparent pixel
        // fails the test.
        int see = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) see += img.pixel(x, y).a != 255;
        EXPECT_EQ(see, 0) << "see-through pixels";
    }
}

TEST_F(ArtTest, PaintingTwiceGivesTheSamePixels) {
    // A second library painted in the same process shows up both unseeded randomness and state
    // left behind by the first painting.
    px::TextureLibrary again;
    content::paintArt(again);
    ASSERT_EQ(again.size(), library_->size());
    for (const std::string& name : content::artNames()) {
        const px::PixelImage* second = again.image(again.id(name));
        ASSERT_NE(second, nullptr) << name;
        // Compares the whole pixel buffers, so a single changed pixel is enough to fail.
        EXPECT_EQ(second->pixels(), image(name).pixels()) << name << " differs between runs";
    }
}

}  // namespace

// The theme pictures are painted at the size they are shown at on each screen, fully opaque.
TEST(ThemePictures, PaintedAtTheScreensSizeForEveryTheme) {
    // The two screens differ in shape as well as width, 9:16 and 9:20, and each gets its own
    // harness, so no picture carries over from one to the other.
    for (const px::Screen screen : {px::Screen{720, 1280}, px::Screen{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        GameHarness game(screen);
        game.load("HomeScene");
        const content::PictureSize size = content::pictureSize(screen);
        // Adding 0.5 before the cut to int rounds to the nearest pixel: 792.6 becomes 793 and
        // 792.4 becomes 792. The height is taken from pictureSize() as it is.
        EXPECT_EQ(size.width, int(float(screen.width) * content::pictureCover + 0.5f));
        auto* library = game.engine.find<px::TextureLibrary>();
        for (const content::catalog::ThemeEntry& theme : content::catalog::themes) {
            SCOPED_TRACE(std::string(theme.textureStem));
            const px::PixelImage* img = library->image(library->id(theme.textureStem));
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(img->width(), size.width);
            EXPECT_EQ(img->height(), size.height);
            int see = 0;
            // Steps of 7 in both directions sample about one pixel in 49, which keeps the check
            // quick on pictures of screen size.
            for (int y = 0; y < img->height(); y += 7)
                for (int x = 0; x < img->width(); x += 7) see += img->pixel(x, y).a != 255;
            EXPECT_EQ(see, 0) << "see-through pixels";
        }
    }
}
