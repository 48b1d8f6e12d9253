// The pack of rendered texts: texts come back word for word from a later pack on the same file
// and key; a file under another key, cut short or damaged anywhere is not used (and nothing it
// says is trusted); the entry and byte bounds hold, the least recently used text going first,
// and texts left unused for several runs are dropped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/TextPack.h"

namespace px {
namespace {

class TextPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellarix-texts-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        file_ = folder_ / "texts.bin";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A w x h picture whose words depend on seed.
    static TextPack::Text text(int w, int h, std::uint32_t seed, int outline = 0) {
        auto image = std::make_shared<CanvasImage>();
        image->width = w;
        image->height = h;
        image->pixels.resize(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < image->pixels.size(); ++i)
            image->pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) ^ seed;
        return {image, outline};
    }
    std::vector<char> bytes() const {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::vector<char>& b) const {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    std::filesystem::path folder_, file_;
};

TEST_F(TextPackTest, TextsComeBackWordForWordUnderTheSameKeyOnly) {
    const TextPack::Text hello = text(23, 9, 1, 2), score = text(5, 31, 2);
    {
        TextPack pack(file_, 77);
        EXPECT_EQ(pack.find("hello"), nullptr) << "nothing kept yet";
        pack.add("hello", hello);
        pack.add("score", score);
        EXPECT_FALSE(std::filesystem::exists(file_)) << "written only when asked";
        ASSERT_TRUE(pack.save());
        EXPECT_FALSE(pack.dirty());
    }
    TextPack again(file_, 77);
    for (const auto& [key, want] : {std::pair{"hello", hello}, std::pair{"score", score}}) {
        const TextPack::Text* got = again.find(key);
        ASSERT_NE(got, nullptr) << key;
        EXPECT_EQ(got->outline, want.outline) << key;
        EXPECT_EQ(got->image->width, want.image->width) << key;
        EXPECT_EQ(got->image->height, want.image->height) << key;
        EXPECT_EQ(got->image->pixels, want.image->pixels) << key;
    }
    EXPECT_EQ(again.find("other"), nullptr);
    EXPECT_FALSE(again.dirty()) << "reading changes nothing to write";
    TextPack otherFonts(file_, 78);
    EXPECT_EQ(otherFonts.find("hello"), nullptr) << "another key starts afresh";
    EXPECT_EQ(otherFonts.size(), 0u);
}

// Every damage is refused: a cut at each length, a byte changed anywhere (head, lengths, key or
// words) and lengths that claim more than the file holds.
TEST_F(TextPackTest, DamagedOrCutShortPackIsNotUsed) {
    {
        TextPack pack(file_, 5);
        pack.add("a", text(3, 2, 9));
        pack.add("bb", text(4, 1, 10, 1));
        ASSERT_TRUE(pack.save());
    }
    const std::vector<char> good = bytes();
    ASSERT_NE(TextPack(file_, 5).find("a"), nullptr);
    std::vector<std::vector<char>> damaged;
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        damaged.emplace_back(good.begin(), good.begin() + cut);
    for (std::size_t at = 0; at < good.size(); ++at) {
        damaged.push_back(good);
        damaged.back()[at] ^= 0x40;
    }
    std::vector<char> longer = good;
    longer.push_back('\0');
    damaged.push_back(longer);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        write(damaged[i]);
        TextPack pack(file_, 5);
        EXPECT_EQ(pack.find("a"), nullptr) << "damage " << i;
        EXPECT_EQ(pack.size(), 0u) << "damage " << i;
    }
    // A damaged pack is written over by the next save.
    TextPack pack(file_, 5);
    ASSERT_EQ(pack.find("a"), nullptr);
    pack.add("a", text(3, 2, 9));
    ASSERT_TRUE(pack.save());
    EXPECT_NE(TextPack(file_, 5).find("a"), nullptr);
}

// The libraries' stamp is checked once they are loaded: a pack rendered by others is emptied,
// a new pack takes the stamp with the texts it holds, and the stamp is kept with the file.
TEST_F(TextPackTest, TextsOfOtherLibrariesAreDropped) {
    {
        TextPack pack(file_, 5);
        pack.add("a", text(3, 2, 9));
        pack.setLibraries(11);
        EXPECT_EQ(pack.size(), 1u) << "a new pack keeps what it holds";
        ASSERT_TRUE(pack.save());
    }
    {
        TextPack pack(file_, 5);
        EXPECT_EQ(pack.libraries(), 11u);
        pack.setLibraries(11);
        EXPECT_FALSE(pack.dirty());
        EXPECT_NE(pack.find("a"), nullptr);
    }
    TextPack pack(file_, 5);
    pack.setLibraries(12);
    EXPECT_EQ(pack.find("a"), nullptr) << "rendered by other libraries";
    EXPECT_EQ(pack.size(), 0u);
    pack.add("b", text(2, 2, 3));
    ASSERT_TRUE(pack.save());
    TextPack again(file_, 5);
    EXPECT_EQ(again.libraries(), 12u);
    EXPECT_NE(again.find("b"), nullptr);
}

TEST_F(TextPackTest, BoundsHoldAndTheLeastRecentlyUsedGoesFirst) {
    {
        TextPack pack(file_, 1);
        for (std::size_t i = 0; i < TextPack::maxEntries + 40; ++i) {
            pack.add("t" + std::to_string(i), text(2, 2, static_cast<std::uint32_t>(i)));
            if (i == 100) {
                ASSERT_NE(pack.find("t0"), nullptr) << "t0 used again: kept";
            }
        }
        EXPECT_EQ(pack.size(), TextPack::maxEntries);
        ASSERT_TRUE(pack.save());
    }
    TextPack back(file_, 1);
    EXPECT_NE(back.find("t0"), nullptr);
    EXPECT_EQ(back.find("t1"), nullptr) << "least recently used, dropped";
    EXPECT_NE(back.find("t" + std::to_string(TextPack::maxEntries + 39)), nullptr);
    EXPECT_EQ(back.size(), TextPack::maxEntries);

    // Pictures of a quarter of the bytes each: at most three fit with their keys.
    const int side = 1024;  // side * side / 4 words
    TextPack big(folder_ / "big.bin", 1);
    for (int i = 0; i < 6; ++i) {
        big.add("big" + std::to_string(i), text(side, side / 4, static_cast<std::uint32_t>(i)));
        EXPECT_LE(big.bytes(), TextPack::maxBytes);
    }
    EXPECT_EQ(big.size(), 3u);
    EXPECT_NE(big.find("big5"), nullptr);
    EXPECT_EQ(big.find("big2"), nullptr);
    big.add("huge", text(side, side + 1, 0));
    EXPECT_EQ(big.find("huge"), nullptr) << "larger than the whole pack: not kept";
}

TEST_F(TextPackTest, TextsUnusedForSeveralRunsAreDropped) {
    {
        TextPack pack(file_, 3);
        pack.add("once", text(2, 2, 1));
        ASSERT_TRUE(pack.save());
    }
    // Each later run uses "daily", adds a text of its own and writes the pack; "once" is looked
    // for through a pack that is not written, so that looking does not count as a use.
    for (int run = 0; run <= TextPack::keptRuns; ++run) {
        EXPECT_EQ(TextPack(file_, 3).find("once") != nullptr, run < TextPack::keptRuns) << "run " << run;
        TextPack pack(file_, 3);
        if (run > 0) {
            EXPECT_NE(pack.find("daily"), nullptr) << "run " << run;
        }
        pack.add("daily", text(2, 2, 2));
        pack.add("run" + std::to_string(run), text(2, 2, 3));
        ASSERT_TRUE(pack.save());
    }
}

}  // namespace
}  // namespace px
