// Texts kept on disk by the text cache of the software canvas: a later cache on the same folder
// draws the very words rendering gives without opening a font, and a pack that is damaged, cut
// short or made with other font files is not used but rendered again and written over. With an
// SDL renderer nothing is kept.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlTextCache.h"

namespace px {
namespace {

// The size and outline width are handed to the cache beside the command, the other fields travel
// inside it.
struct Case {
    const char* text;
    int pixelSize, outline;
    bool bold;
    TextAlign align;
    Color color, outlineColor;
};

// The cases mix bold and regular faces, outlines of 0, 2 and 3, the three alignments and a line
// break. No two are alike, so a cache that starts with nothing needs one rendering for each, four
// in all.
const Case kCases[] = {
    {"PLAY", 40, 0, true, TextAlign::Center, Color::hex(0xffffff), {}},
    {"Best 1 234", 17, 0, false, TextAlign::Left, Color::hex(0xffd040), {}},
    {"42", 64, 3, true, TextAlign::Center, Color::hex(0xffffff), Color::hex(0x202040)},
    {"two\nlines here", 23, 2, false, TextAlign::Right, Color::hex(0x80ff80), Color::hex(0x000000)},
};

// The command's outline field takes the outline colour; the width is not in the command and has to
// be given to get() separately.
TextCommand commandOf(const Case& c) {
    TextCommand t;
    t.text = c.text;
    t.fontSize = static_cast<float>(c.pixelSize);
    t.bold = c.bold;
    t.align = c.align;
    t.color = c.color;
    t.outline = c.outlineColor;
    return t;
}

// What one cache draws for every case (its words, size and outline), and how it got them.
struct Drawn {
    std::vector<CanvasWords> words;
    std::vector<int> sizes;
    std::uint64_t renders = 0, fontsOpened = 0;
};

// Each call uses a new cache, so its counters start afresh and whatever it draws without rendering
// can only come from the folder. The callers look at the pack only after this returns, when the
// cache is already destroyed.
Drawn draw(const std::filesystem::path& folder) {
    Drawn out;
    SdlTextCache cache(nullptr, 16);
    cache.keepTextsIn(folder);
    for (const Case& c : kCases) {
        const SdlTextCache::Entry* e = cache.get(commandOf(c), c.pixelSize, c.outline);
        EXPECT_TRUE(e && e->image) << c.text;
        // A failed expectation does not stop the loop, so the null entry has to be skipped here.
        // It leaves words shorter than the case list.
        if (!e || !e->image) continue;
        out.words.push_back(e->image->pixels);
        out.sizes.insert(out.sizes.end(),
                         {e->width, e->height, e->image->width, e->image->height, e->outline});
    }
    out.renders = cache.renders();
    out.fontsOpened = cache.fontsOpened();
    return out;
}

class SdlTextPack : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and test name keep tests running side by side out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellarix-textpack-" + std::to_string(::getpid()) + name);
        fonts_ = folder_ / "fonts";
        std::filesystem::remove_all(folder_);
        // Fonts of our own, so that a test can change them.
        std::filesystem::create_directories(fonts_);
        for (bool bold : {false, true}) {
            // The lookup comes before the environment variable is set, so it does not depend on
            // the folder still being filled. The two faces need different file names, since
            // copy_file throws when the target exists.
            const std::filesystem::path from = SdlTextCache::findFontFile(bold);
            ASSERT_FALSE(from.empty());
            std::filesystem::copy_file(from, fonts_ / from.filename());
        }
        setenv("PELLARIX_FONT_DIR", fonts_.c_str(), 1);
        // Drawn after the variable is set, so the reference comes from the same copied fonts as
        // the later draws.
        reference_ = draw({});
    }
    void TearDown() override {
        unsetenv("PELLARIX_FONT_DIR");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path pack() const { return folder_ / "kept" / "texts.bin"; }

    std::filesystem::path folder_, fonts_;
    Drawn reference_;  // drawn without a pack
};

TEST_F(SdlTextPack, LaterCacheDrawsTheSameWordsWithoutOpeningAFont) {
    const std::size_t n = std::size(kCases);
    ASSERT_EQ(reference_.words.size(), n);
    EXPECT_EQ(reference_.renders, n);
    const Drawn first = draw(folder_ / "kept");
    EXPECT_EQ(first.renders, n) << "nothing kept yet";
    EXPECT_TRUE(std::filesystem::is_regular_file(pack()));
    const Drawn second = draw(folder_ / "kept");
    EXPECT_EQ(second.renders, 0u);
    EXPECT_EQ(second.fontsOpened, 0u);
    EXPECT_EQ(second.words, reference_.words);
    EXPECT_EQ(second.sizes, reference_.sizes);

    // With a renderer textures are made as before and nothing is kept.
    std::filesystem::remove(pack());
    // The software renderer draws into this surface, so no window is needed; the surface must
    // outlive it.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    {
        // The inner block ends the cache before the file check, so a pack written on destruction
        // would be noticed, and before the renderer that owns its textures is destroyed.
        SdlTextCache cache(renderer, 16);
        cache.keepTextsIn(folder_ / "kept");
        const Case& c = kCases[0];
        const SdlTextCache::Entry* e = cache.get(commandOf(c), c.pixelSize, c.outline);
        EXPECT_TRUE(e && e->texture);
    }
    EXPECT_FALSE(std::filesystem::exists(pack()));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(SdlTextPack, DamagedShortOrForeignPackIsRenderedAgainAndWrittenOver) {
    const std::size_t n = std::size(kCases);
    enum class Harm { Cut, Flip, NewerFont };
    for (Harm harm : {Harm::Cut, Harm::Flip, Harm::NewerFont}) {
        SCOPED_TRACE(static_cast<int>(harm));
        // Each round starts without a pack and writes a sound one, so one kind of harm cannot
        // carry over into the next.
        std::filesystem::remove_all(folder_ / "kept");
        draw(folder_ / "kept");
        const auto size = std::filesystem::file_size(pack());
        switch (harm) {
            case Harm::Cut:
                std::filesystem::resize_file(pack(), size - 7);
                break;
            case Harm::Flip: {
                std::fstream f(pack(), std::ios::in | std::ios::out | std::ios::binary);
                f.seekg(static_cast<std::streamoff>(size * 2 / 3));
                const char was = static_cast<char>(f.get());
                // Reading moved the position on by one, and a stream needs a seek between reading
                // and writing. With 3000 bytes, both seeks go to byte 2000.
                f.seekp(static_cast<std::streamoff>(size * 2 / 3));
                f.put(static_cast<char>(was ^ 0x01));
                break;
            }
            case Harm::NewerFont: {
                const std::filesystem::path font = fonts_ / "DejaVuSans-Bold.ttf";
                // Only the file time changes, not the glyphs, so the reference words still hold.
                std::filesystem::last_write_time(
                    font, std::filesystem::last_write_time(font) + std::chrono::hours(1));
                break;
            }
        }
        const Drawn again = draw(folder_ / "kept");
        // All four cases are rendered again, even the two regular ones when just the bold font
        // changed: a pack is refused as a whole.
        EXPECT_EQ(again.renders, n) << "not used";
        EXPECT_EQ(again.words, reference_.words);
        const Drawn after = draw(folder_ / "kept");
        EXPECT_EQ(after.renders, 0u) << "written over";
        EXPECT_EQ(after.words, reference_.words);
    }
}

}  // namespace
}  // namespace px
