// The SDL back end on the offscreen video driver with the software renderer: a small scene is
// drawn, saved as a PNG, loaded back and checked where each shape must be; texture re-upload,
// sprites' sizes through sampling and scaled copies, text measurement and the bounded text cache.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/sdl/HeadlessWindow.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace px {
namespace {

constexpr Screen kLogical{360, 640};

// A size x size disc of colour c with a one-pixel soft edge on a transparent ground.
PixelImage disc(int size, Color c) {
    PixelImage image(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float coverage = std::clamp(r - d, 0.f, 1.f);
            if (coverage > 0) image.set(x, y, c.withAlpha(coverage));
        }
    return image;
}

// Left half green, right half magenta: shows which way a quad was turned or mirrored.
PixelImage halves() {
    PixelImage image(8, 4, Color::hex(0x00ff00));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) image.set(x, y, Color::hex(0xff00ff));
    return image;
}

struct Rgb {
    int r, g, b;
};

// A PNG loaded back as RGBA32 for reading pixels.
class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb at(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

bool isRed(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool isGreen(Rgb c) {
    return c.g > 200 && c.r < 60 && c.b < 60;
}
bool isMagenta(Rgb c) {
    return c.r > 200 && c.b > 200 && c.g < 60;
}
bool isBlue(Rgb c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
bool isBackground(Rgb c) {
    return c.r < 40 && c.g < 40 && c.b < 50;
}

class SdlScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is half the logical size, as on the desktop; pictures stay logical-size.
        window_ = std::make_unique<HeadlessWindow>(kLogical.width / 2, kLogical.height / 2);
        SdlRendererOptions options;
        options.software = true;
        options.textCacheEntries = 8;
        renderer_ = std::make_unique<SdlRenderer>(window_->window(), kLogical, options);
        engine_.screen() = kLogical;
        system_ = std::make_unique<RenderSystem>(engine_, renderer_.get());
        system_->clearColor = Color::hex(0x10121a);
        path_ = (std::filesystem::temp_directory_path() /
                 ("pellarix-render-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                    .string();
    }
    void TearDown() override {
        system_.reset();
        engine_.world().destroyAll();
        renderer_.reset();
        window_.reset();
        // Failed pictures are kept for a look, and all of them with PELLARIX_KEEP_PICTURES set.
        if (!::testing::Test::HasFailure() && !std::getenv("PELLARIX_KEEP_PICTURES"))
            std::filesystem::remove(path_);
    }

    // The scene: a red disc (World units), a blue quad and a turned two-colour bar (Field
    // pixels), and the text "42" (Screen, canvas pixels).
    void buildScene() {
        test::placeCamera(engine_, Space::World, {0, 0, -10}, 5, true);  // 64 px per unit
        test::placeCamera(engine_, Space::Field, {179.5f, 319.5f, -10}, 320, false);
        TextureLibrary& library = system_->textures();
        TextureId circle = library.add("circle", disc(64, Color::hex(0xff0000)));
        TextureId bar = library.add("halves", halves());
        test::placeSprite(engine_, Space::World, {-1.5f, 2.5f}, {2, 2}, {}, 0, circle);
        test::placeSprite(engine_, Space::Field, {260, 150}, {120, 80}, Color::hex(0x0000ff));
        SpriteRenderer& turned = test::placeSprite(engine_, Space::Field, {90, 300}, {80, 40}, {}, 0, bar);
        turned.object().transform().setRotation(90);
        SpriteRenderer& mirrored = test::placeSprite(engine_, Space::Field, {90, 150}, {80, 40}, {}, 0, bar);
        mirrored.flipX = true;
        SceneObject& label = engine_.world().create("label", Space::Screen);
        label.transform().setPosition({700, 1500});  // screen (233.3, 140) at a third of the canvas
        auto& text = label.addComponent<test::TextDrawable>();
        text.text.text = "42";
        text.text.color = Color::hex(0xffffff);
        text.size = 240;  // 80 screen px
    }

    Engine engine_;
    std::unique_ptr<HeadlessWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<RenderSystem> system_;
    std::string path_;
};

TEST_F(SdlScene, ScreenshotShowsEveryShapeWhereItBelongs) {
    EXPECT_FALSE(renderer_->screenshot(path_)) << "no frame drawn yet";
    EXPECT_EQ(renderer_->driverName(), "software");
    buildScene();
    engine_.frame(1.f / 60);
    ASSERT_TRUE(system_->screenshot(path_));
    Picture picture(path_);
    ASSERT_TRUE(picture.loaded()) << IMG_GetError();
    EXPECT_EQ(picture.width(), kLogical.width);
    EXPECT_EQ(picture.height(), kLogical.height);

    // Disc: centre (84, 160), radius 64; its bounding square's corners stay background.
    EXPECT_TRUE(isRed(picture.at(84, 160)));
    EXPECT_TRUE(isRed(picture.at(84 + 55, 160)));
    EXPECT_TRUE(isBackground(picture.at(84 - 58, 160 - 58)));
    EXPECT_TRUE(isBackground(picture.at(84 + 58, 160 + 58)));
    // Blue quad: centre (260.5, 490), 120 x 80.
    EXPECT_TRUE(isBlue(picture.at(260, 490)));
    EXPECT_TRUE(isBlue(picture.at(205, 455)));
    EXPECT_TRUE(isBackground(picture.at(260, 540)));
    EXPECT_TRUE(isBackground(picture.at(330, 490)));
    // Turned a quarter counter-clockwise: the left (green) half ends at the bottom.
    EXPECT_TRUE(isGreen(picture.at(90, 360))) << "rotation runs the wrong way";
    EXPECT_TRUE(isMagenta(picture.at(90, 320)));
    EXPECT_TRUE(isBackground(picture.at(60, 340))) << "a turned 80 x 40 bar is 40 wide";
    // Mirrored left-right: green on the right.
    EXPECT_TRUE(isMagenta(picture.at(70, 490)));
    EXPECT_TRUE(isGreen(picture.at(110, 490)));

    // Text "42" about (233, 140): both light glyph pixels and dark gaps inside its box.
    int light = 0, dark = 0;
    for (int y = 110; y < 170; ++y)
        for (int x = 185; x < 282; ++x) {
            Rgb c = picture.at(x, y);
            if (c.r > 220 && c.g > 220 && c.b > 220) ++light;
            if (isBackground(c)) ++dark;
        }
    EXPECT_GT(light, 600);
    EXPECT_GT(dark, 600);
    int strayLight = 0;
    for (int y = 200; y < 260; ++y)
        for (int x = 185; x < 282; ++x) strayLight += picture.at(x, y).r > 220 ? 1 : 0;
    EXPECT_EQ(strayLight, 0) << "nothing light below the text";
}

TEST_F(SdlScene, ChangedTextureIsUploadedAgain) {
    buildScene();
    engine_.frame(1.f / 60);
    EXPECT_EQ(renderer_->uploadedTextures(), 2u);
    system_->textures().add("circle", disc(64, Color::hex(0x00ff00)));
    engine_.frame(1.f / 60);
    ASSERT_TRUE(system_->screenshot(path_));
    Picture picture(path_);
    ASSERT_TRUE(picture.loaded());
    EXPECT_TRUE(isGreen(picture.at(84, 160)));
    EXPECT_EQ(renderer_->uploadedTextures(), 2u);
    EXPECT_FALSE(renderer_->screenshot("/nonexistent-dir/shot.png"));
}

TEST_F(SdlScene, ScaledSpriteEdgesHaveNoDarkFringe) {
    // A white disc on white: any pixel darker than white is black mixed in by the filtering.
    system_->clearColor = Color::hex(0xffffff);
    test::placeCamera(engine_, Space::World, {0, 0, -10}, 5, true);
    TextureId circle = system_->textures().add("circle", disc(32, Color::hex(0xffffff)));
    test::placeSprite(engine_, Space::World, {0, 0}, {2.5f, 2.5f}, {}, 0, circle);  // 5x magnified
    engine_.frame(1.f / 60);
    ASSERT_TRUE(system_->screenshot(path_));
    Picture picture(path_);
    ASSERT_TRUE(picture.loaded());
    int darkest = 255;
    for (int y = 230; y < 410; ++y)
        for (int x = 90; x < 270; ++x) darkest = std::min({darkest, picture.at(x, y).r, picture.at(x, y).b});
    EXPECT_GE(darkest, 250);
}

TEST_F(SdlScene, FadingAndSolidSpritesKeepTheirSizeAndPlaceWithinAPixel) {
    // Red squares of odd and even sizes, solid and fading, drawn frame after frame (the first
    // sampled, later ones through scaled copies): each covers its own width, to within a pixel
    // for the fading ones (which may snap to an even size) and exactly for the solid ones.
    test::placeCamera(engine_, Space::Field, {179.5f, 319.5f, -10}, 320, false);  // 1 px a unit, y up
    TextureId square = system_->textures().add("square", PixelImage(16, 16, Color::hex(0xff0000)));
    struct Case {
        float size, alpha;
        int slack;
    };
    const Case cases[] = {{21, 0.6f, 1}, {22, 0.6f, 1}, {37, 0.6f, 1}, {21, 1, 0}, {37, 1, 0}};
    float y = 60;
    for (const Case& c : cases) {
        test::placeSprite(engine_, Space::Field, {100, y}, {c.size, c.size}, Color{1, 1, 1, c.alpha}, 0,
                          square);
        y += 60;
    }
    for (int frame = 0; frame < 3; ++frame) {
        engine_.frame(1.f / 60);
        ASSERT_TRUE(system_->screenshot(path_));
        Picture picture(path_);
        ASSERT_TRUE(picture.loaded());
        y = 60;
        for (const Case& c : cases) {
            // Columns more than half covered along the square's middle row.
            const int row = kLogical.height - static_cast<int>(y),
                      threshold = 16 + static_cast<int>(c.alpha * 239 / 2);
            int first = -1, last = -1;
            for (int x = 40; x < 160; ++x)
                if (picture.at(x, row).r > threshold) {
                    if (first < 0) first = x;
                    last = x;
                }
            const int width = last - first + 1;
            EXPECT_LE(std::abs(width - static_cast<int>(c.size)), c.slack)
                << "frame " << frame << ", size " << c.size << " alpha " << c.alpha << ": " << width
                << " wide";
            EXPECT_LE(std::abs((first + last + 1) * 0.5f - 100.5f), 1.f)
                << "frame " << frame << ", size " << c.size << " alpha " << c.alpha << ": from " << first;
            y += 60;
        }
    }
}

TEST_F(SdlScene, TextsAtFractionalSizesKeepTheirSizeAndPlaceWithinAPixel) {
    // The same white text at a whole size and at fractional ones (drawn from copies scaled to a
    // whole size): each spans its size's share of the whole one's width, about the same centre.
    TextureLibrary library;
    const float sizes[] = {40, 40.6f, 43.4f, 37.3f};
    DrawList list;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        TextCommand t;
        t.text = "8888";
        t.fontSize = sizes[i];
        t.color = Color::hex(0xffffff);
        t.anchor = {180.3f, 80.f + 120.f * static_cast<float>(i)};
        list.text(t);
    }
    for (int frame = 0; frame < 2; ++frame) {
        renderer_->beginFrame({0, 0, 0, 1});
        renderer_->submit(list, library);
        renderer_->endFrame();
    }
    ASSERT_TRUE(renderer_->screenshot(path_));
    Picture picture(path_);
    ASSERT_TRUE(picture.loaded());
    auto extent = [&](std::size_t i, int& first, int& last) {  // columns lit along the text's rows
        first = last = -1;
        const int middle = 80 + 120 * static_cast<int>(i);
        for (int x = 0; x < kLogical.width; ++x)
            for (int y = middle - 10; y <= middle + 10; ++y)
                if (picture.at(x, y).r > 128) {
                    if (first < 0) first = x;
                    last = x;
                }
    };
    int first0 = 0, last0 = 0;
    extent(0, first0, last0);
    ASSERT_GT(last0 - first0, 40) << "the whole-size text is drawn";
    for (std::size_t i = 1; i < std::size(sizes); ++i) {
        int first = 0, last = 0;
        extent(i, first, last);
        const float want = static_cast<float>(last0 - first0 + 1) * sizes[i] / sizes[0];
        EXPECT_LE(std::abs(static_cast<float>(last - first + 1) - want), 1.5f) << "size " << sizes[i];
        EXPECT_LE(std::abs(static_cast<float>(first + last - first0 - last0) * 0.5f), 1.f)
            << "size " << sizes[i];
    }
}

TEST_F(SdlScene, MeasuresTextWithTheFont) {
    Vec2 two = renderer_->measureText("42", 80, true);
    EXPECT_GT(two.x, 0.9f * 80);
    EXPECT_LT(two.x, 1.6f * 80);
    EXPECT_GT(two.y, 1.0f * 80);
    EXPECT_LT(two.y, 1.4f * 80);
    Vec2 four = renderer_->measureText("4242", 80, true);
    EXPECT_NEAR(four.x, 2 * two.x, 2.f);
    EXPECT_LT(renderer_->measureText("4242", 80, false).x, four.x) << "bold is wider";
    Vec2 lines = renderer_->measureText("42\n4242", 80, true);
    EXPECT_NEAR(lines.x, four.x, 0.5f);
    EXPECT_GT(lines.y, 1.8f * two.y);
}

TEST_F(SdlScene, TextCacheStaysBoundedWhileNumbersChangeEveryFrame) {
    TextureLibrary library;
    TextCommand t;
    t.fontSize = 40;
    t.anchor = {180, 320};
    t.outline = Color::hex(0x000000);
    t.outlineWidth = 3;
    for (int frame = 0; frame < 100; ++frame) {
        DrawList list;
        t.text = std::to_string(frame);
        list.text(t);
        renderer_->beginFrame({0, 0, 0, 1});
        renderer_->submit(list, library);
        renderer_->endFrame();
        ASSERT_LE(renderer_->textCache().size(), 8u);
    }
    EXPECT_EQ(renderer_->textCache().misses(), 100u);
    // A fading text reuses its texture: alpha is applied when drawing, not baked in.
    DrawList fade;
    t.text = "99";
    fade.text(t);
    t.color.a = 0.5f;
    fade.text(t);
    renderer_->beginFrame({0, 0, 0, 1});
    renderer_->submit(fade, library);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->textCache().hits(), 2u);
    EXPECT_EQ(renderer_->textCache().misses(), 100u);
}

// A large picture drawn resized on the software canvas: its scaled copy is kept on disk under the
// picture's content key, and a later run reads it back instead of making the picture, giving the
// very frame that resampling gives. A damaged copy or another key makes the picture again.
// The words the window shows, row after row (none without a surface).
std::vector<std::uint32_t> shownWords(SDL_Window* window) {
    std::vector<std::uint32_t> words;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_TRUE(surface);
    for (int y = 0; surface && y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        words.insert(words.end(), row, row + surface->w);
    }
    return words;
}

// One run of a store test: the frame's words and how often the picture was made.
struct StoreRun {
    std::vector<std::uint32_t> frame;
    int makes = 0;
};

// A fresh folder of this process's own, removed when the test ends however it ends.
struct TempFolder {
    explicit TempFolder(const std::string& prefix)
        : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

// A half-size window drawn on the canvas, keeping its scaled copies in a folder, and a library.
struct StoreWindow {
    explicit StoreWindow(const std::filesystem::path& keptIn)
        : window(kLogical.width / 2, kLogical.height / 2), renderer(window.window(), kLogical, software()) {
        renderer.keepScaledCopiesIn(keptIn);
    }
    static SdlRendererOptions software() {
        SdlRendererOptions options;
        options.software = true;
        return options;
    }
    HeadlessWindow window;
    SdlRenderer renderer;
    TextureLibrary library;
};

// The scaled copies kept in folder (none when it is missing).
std::vector<std::filesystem::path> scaledCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("scaled-", 0) == 0) copies.push_back(it->path());
    return copies;
}

TEST(SdlScaledStore, LargePictureSeenBeforeIsReadBackWithoutMakingIt) {
    const TempFolder kept("pellarix-kept-");
    const std::filesystem::path& folder = kept.path;
    // One run: a fresh window, renderer and library drawing the picture over the whole screen;
    // the frame's words and how often the picture was made.
    auto run = [&](const std::filesystem::path& keptIn, std::uint64_t contentKey) {
        StoreRun out;
        StoreWindow shown(keptIn);
        SdlRenderer& renderer = shown.renderer;
        TextureLibrary& library = shown.library;
        const TextureId id = library.addRecipe(
            "sky", 1100, 1000,
            [&out] {
                ++out.makes;
                PixelImage image(1100, 1000);
                for (int y = 0; y < 1000; ++y)
                    for (int x = 0; x < 1100; ++x)
                        image.set(x, y, Color::rgb8(x % 256, y % 256, (x * 3 + y * 5) % 256));
                return image;
            },
            TextureLibrary::Making::WhenDrawn, contentKey);
        DrawList list;
        QuadCommand q;
        q.texture = id;
        q.center = {kLogical.width * 0.5f, kLogical.height * 0.5f};
        q.size = {static_cast<float>(kLogical.width), static_cast<float>(kLogical.height)};
        list.quad(q);
        renderer.beginFrame({0, 0, 0, 1});
        renderer.submit(list, library);
        renderer.endFrame();
        out.frame = shownWords(shown.window.window());
        return out;
    };
    const StoreRun plain = run({}, 41);
    EXPECT_EQ(plain.makes, 1);
    const StoreRun first = run(folder, 41);
    EXPECT_EQ(first.makes, 1) << "nothing kept yet";
    ASSERT_EQ(scaledCopies(folder).size(), 1u);
    const StoreRun second = run(folder, 41);
    EXPECT_EQ(second.makes, 0) << "read back from the kept copy";
    EXPECT_EQ(second.frame, plain.frame);
    EXPECT_EQ(run(folder, 42).makes, 1) << "another picture under the same name";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::fstream f(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(entry.path()) / 2));
        f.put('\x11');
    }
    const StoreRun damaged = run(folder, 41);
    EXPECT_EQ(damaged.makes, 1) << "a damaged copy is not drawn";
    EXPECT_EQ(damaged.frame, plain.frame);
    EXPECT_EQ(run(folder, 41).makes, 0) << "written again when made again";
}

// In the window's first frame a picture drawn only resized is drawn from a scaled copy for each
// size, made straight from its pixels and kept: the next start reads them instead of making the
// picture, and draws the same frame. One also drawn at its own size is made as ever.
TEST(SdlScaledStore, FirstFrameReadsEverySizeOfAPictureWithoutMakingIt) {
    const TempFolder kept("pellarix-opening-");
    const std::filesystem::path& folder = kept.path;
    auto run = [&](const std::filesystem::path& keptIn, bool alsoWhole) {
        StoreRun out;
        StoreWindow shown(keptIn);
        SdlRenderer& renderer = shown.renderer;
        TextureLibrary& library = shown.library;
        const TextureId id = library.addRecipe(
            "panel", 240, 160,
            [&out] {
                ++out.makes;
                PixelImage image(240, 160);
                for (int y = 0; y < 160; ++y)
                    for (int x = 0; x < 240; ++x)
                        image.set(x, y,
                                  Color::rgb8(x, y, (x * 3 + y * 5) % 256).withAlpha(x % 7 ? 1.f : 0.5f));
                return image;
            },
            TextureLibrary::Making::WithScene, 77);
        DrawList list;
        const Vec2 sizes[] = {{300, 90}, {150, 150}, {300, 90}};
        for (int i = 0; i < 3; ++i) {
            QuadCommand q;
            q.texture = id;
            q.center = {200.f + 150.f * static_cast<float>(i), 300.f + 200.f * static_cast<float>(i)};
            q.size = sizes[i];
            list.quad(q);
        }
        if (alsoWhole) {
            QuadCommand q;
            q.texture = id;
            q.center = {500, 1400};
            q.size = {240, 160};
            list.quad(q);
        }
        for (int frame = 0; frame < 2; ++frame) {
            renderer.beginFrame({0.2f, 0.1f, 0.1f, 1});
            renderer.submit(list, library);
            renderer.endFrame();
        }
        out.frame = shownWords(shown.window.window());
        return out;
    };
    const StoreRun plain = run({}, false);
    EXPECT_EQ(plain.makes, 1);
    EXPECT_EQ(run(folder, false).makes, 1) << "nothing kept yet";
    const std::vector<std::filesystem::path> copies = scaledCopies(folder);
    ASSERT_EQ(copies.size(), 2u) << "one copy for each size";
    EXPECT_EQ(ScaledStore(folder).openingList().size(), 2u) << "named for the next start to read ahead";
    const StoreRun second = run(folder, false);
    EXPECT_EQ(second.makes, 0) << "every size read back";
    EXPECT_EQ(second.frame, plain.frame);
    std::filesystem::remove(copies[0]);
    const StoreRun partly = run(folder, false);
    EXPECT_EQ(partly.makes, 1) << "a size not kept needs the picture";
    EXPECT_EQ(partly.frame, plain.frame);
    EXPECT_EQ(run(folder, false).makes, 0) << "written again when made again";
    const StoreRun whole = run(folder, true);
    EXPECT_EQ(whole.makes, 1) << "drawn at its own size too";
    EXPECT_EQ(whole.frame, run({}, true).frame);
}

// The pictures a frame meets for the first time are converted side by side, with the half sizes
// it samples: the frame is word for word the one drawn after converting them one at a time where
// they are drawn.
TEST(SdlConvertNew, PicturesConvertedSideBySideDrawTheSameFrame) {
    auto pattern = [](int w, int h, int seed) {
        PixelImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.set(x, y,
                          Color::rgb8((x * seed) % 256, (y * 7 + seed) % 256, (x + y) % 256)
                              .withAlpha((x + y + seed) % 5 == 0 ? 0.5f : 1.f));
        return image;
    };
    struct Shown {
        float x, y, w, h;  // where and how large each picture is drawn (logical pixels)
    };
    const Shown shown[] = {{90, 100, 60, 40}, {250, 200, 33, 150}, {180, 500, 300, 120}, {60, 600, 12, 12}};
    const int sizes[][2] = {{400, 300}, {130, 600}, {512, 200}, {96, 96}};
    // Fixed images are converted after the library is prepared; recipes as the library makes them.
    auto frame = [&](bool oneByOne, bool recipes) {
        HeadlessWindow window(kLogical.width, kLogical.height);
        SdlRendererOptions options;
        options.software = true;
        SdlRenderer renderer(window.window(), kLogical, options);
        TextureLibrary library;
        std::vector<TextureId> ids;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "p" + std::to_string(i);
            const int w = sizes[i][0], h = sizes[i][1], seed = 3 + 5 * i;
            ids.push_back(recipes ? library.addRecipe(name, w, h, [=] { return pattern(w, h, seed); })
                                  : library.add(name, pattern(w, h, seed)));
        }
        auto draw = [&](const std::vector<int>& which, bool ownSize) {
            DrawList list;
            for (int i : which) {
                QuadCommand q;
                q.texture = ids[static_cast<std::size_t>(i)];
                q.center = {shown[i].x, shown[i].y};
                q.size = ownSize ? Vec2{static_cast<float>(sizes[i][0]), static_cast<float>(sizes[i][1])}
                                 : Vec2{shown[i].w, shown[i].h};
                list.quad(q);
            }
            renderer.beginFrame({0.1f, 0.1f, 0.2f, 1});
            renderer.submit(list, library);
            renderer.endFrame();
        };
        // One at a time, each drawn first at its own size (no half sizes, no scaled copies yet).
        if (oneByOne)
            for (int i = 0; i < 4; ++i) draw({i}, true);
        draw({0, 1, 2, 3}, false);
        return shownWords(window.window());
    };
    const std::vector<std::uint32_t> apart = frame(true, false);
    ASSERT_FALSE(apart.empty());
    EXPECT_TRUE(frame(false, false) == apart) << "fixed images converted side by side";
    EXPECT_TRUE(frame(false, true) == apart) << "recipes converted as they are made";
    EXPECT_TRUE(frame(true, true) == apart) << "recipes made and converted one at a time";
}

}  // namespace
}  // namespace px
