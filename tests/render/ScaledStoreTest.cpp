// Scaled copies kept on disk: what goes in comes back word for word, and anything that does not
// match the key, the size or the checksum (cut short, damaged, another picture) is refused; only
// the newest few files stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/ScaledStore.h"

namespace px {
namespace {

class ScaledStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellarix-scaled-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A picture with clear ends on its rows, so that its spans matter.
    static CanvasImage picture(int w, int h) {
        CanvasImage image;
        image.width = w;
        image.height = h;
        image.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            image.spans.push_back(y % w);
            image.spans.push_back(w);
            for (int x = y % w; x < w; ++x)
                image.pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | (x * 7919u + y);
        }
        return image;
    }
    std::size_t files() const {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) n += entry.is_regular_file();
        return n;
    }
    std::filesystem::path only() const { return std::filesystem::directory_iterator(folder_)->path(); }

    std::filesystem::path folder_;
};

TEST_F(ScaledStoreTest, KeepsACopyWordForWordUnderItsKeyOnly) {
    const ScaledStore store(folder_);
    const CanvasImage image = picture(37, 21);
    const std::uint64_t key = ScaledStore::keyOf(5, 0, 0, 300, 200, 37, 21);
    ASSERT_TRUE(store.save(key, image));
    const std::optional<CanvasImage> back = store.load(key, 37, 21);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, image.pixels);
    EXPECT_EQ(back->spans, image.spans);
    EXPECT_EQ(back->opaque, image.opaque);
    EXPECT_NE(back->stamp, image.stamp) << "a picture read back is a new picture for the canvas";
    EXPECT_FALSE(store.load(key, 36, 21)) << "another size";
    EXPECT_FALSE(store.load(ScaledStore::keyOf(6, 0, 0, 300, 200, 37, 21), 37, 21)) << "another picture";
    EXPECT_NE(ScaledStore::keyOf(5, 0, 0, 300, 200, 37, 21), ScaledStore::keyOf(5, 1, 0, 300, 200, 37, 21));
    EXPECT_FALSE(ScaledStore().save(key, image)) << "no folder, nothing kept";
    EXPECT_FALSE(ScaledStore().load(key, 37, 21));
}

// A copy read back draws from the file's pages; a change to it (or to a copy of it) is its own, and
// the file, and what is read again, stay as they were.
TEST_F(ScaledStoreTest, CopyReadBackIsBorrowedUntilChanged) {
    const ScaledStore store(folder_);
    const CanvasImage image = picture(33, 17);
    const std::uint64_t key = ScaledStore::keyOf(9, 0, 0, 66, 34, 33, 17);
    ASSERT_TRUE(store.save(key, image));
    std::optional<CanvasImage> back = store.load(key, 33, 17);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->pixels.borrowed());
    const CanvasImage shared = *back;
    back->pixels[5] = 0x12345678u;
    EXPECT_FALSE(back->pixels.borrowed()) << "changed: its own words now";
    EXPECT_EQ(back->pixels[5], 0x12345678u);
    EXPECT_EQ(shared.pixels, image.pixels) << "a copy taken before is not changed";
    CanvasImage resized = shared;
    resized.pixels.resize(3);
    EXPECT_EQ(resized.pixels.size(), 3u);
    EXPECT_EQ(resized.pixels[2], image.pixels[2]);
    const std::optional<CanvasImage> again = store.load(key, 33, 17);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixels, image.pixels) << "the file is as it was";
}

TEST_F(ScaledStoreTest, RefusesFilesCutShortOrDamaged) {
    const ScaledStore store(folder_);
    const CanvasImage image = picture(40, 30);
    const std::uint64_t key = ScaledStore::keyOf(9, 0, 0, 80, 60, 40, 30);
    ASSERT_TRUE(store.save(key, image));
    const std::filesystem::path file = only();
    const auto size = std::filesystem::file_size(file);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f.put('\x5a');
    }
    EXPECT_FALSE(store.load(key, 40, 30)) << "a damaged word fails the checksum";
    ASSERT_TRUE(store.save(key, image)) << "written over when made again";
    ASSERT_TRUE(store.load(key, 40, 30));
    std::filesystem::resize_file(file, size - 4);
    EXPECT_FALSE(store.load(key, 40, 30)) << "cut short";
}

TEST_F(ScaledStoreTest, KeepsOnlyTheNewestFiles) {
    const ScaledStore store(folder_);
    const CanvasImage image = picture(8, 8);
    const std::size_t made = ScaledStore::keptFiles + 3;
    // Each new file is dated a second after the one before, whatever the file system's resolution.
    const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::set<std::filesystem::path> dated;
    for (std::size_t i = 0; i < made; ++i) {
        ASSERT_TRUE(store.save(ScaledStore::keyOf(i, 0, 0, 16, 16, 8, 8), image));
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (dated.insert(entry.path()).second)
                std::filesystem::last_write_time(entry.path(), base + std::chrono::seconds(i));
    }
    EXPECT_EQ(files(), ScaledStore::keptFiles);
    for (std::size_t i = 0; i < made; ++i)
        EXPECT_EQ(store.load(ScaledStore::keyOf(i, 0, 0, 16, 16, 8, 8), 8, 8).has_value(),
                  i >= made - ScaledStore::keptFiles)
            << "copy " << i;
}

// The list of the copies a first frame used comes back as written, and its copies are read side
// by side; a list that is not wholly as written (another program's, a cut, an edit) is ignored.
TEST_F(ScaledStoreTest, RemembersTheOpeningCopiesAndReadsThemAll) {
    const ScaledStore store(folder_);
    EXPECT_TRUE(store.openingList().empty()) << "nothing remembered yet";
    const std::vector<ScaledStore::Wanted> list = {
        {ScaledStore::keyOf(1, 0, 0, 64, 64, 40, 30), 40, 30},
        {ScaledStore::keyOf(2, 0, 0, 64, 64, 9, 9), 9, 9},
        {0xfedcba9876543210ull, 300, 200},  // never saved
    };
    ASSERT_TRUE(store.rememberOpening(list));
    EXPECT_EQ(store.openingList(), list);
    const CanvasImage a = picture(40, 30), b = picture(9, 9);
    ASSERT_TRUE(store.save(list[0].key, a) && store.save(list[1].key, b));
    const std::vector<std::optional<CanvasImage>> read = store.loadAll(list);
    ASSERT_EQ(read.size(), 3u);
    ASSERT_TRUE(read[0] && read[1]);
    EXPECT_EQ(read[0]->pixels, a.pixels);
    EXPECT_EQ(read[1]->spans, b.spans);
    EXPECT_FALSE(read[2]) << "a copy not kept";

    std::vector<ScaledStore::Wanted> many(ScaledStore::openingCopies + 20, list[0]);
    ASSERT_TRUE(store.rememberOpening(many));
    EXPECT_EQ(store.openingList().size(), ScaledStore::openingCopies) << "the list is bounded";

    const std::string malformed[] = {
        "zz 40 30\n",                      // not a key
        "00000000000000ab 40\n",           // no height
        "00000000000000ab 0 30\n",         // no width
        "00000000000000ab 40 30 more\n",   // more than a copy
        "00000000000000ab 40 99999\n",     // beyond any window
        "00000000000000ab 40 30\n\x01\n",  // a line of something else
    };
    for (const std::string& text : malformed) {
        std::ofstream(folder_ / "opening.txt", std::ios::binary | std::ios::trunc) << text;
        EXPECT_TRUE(store.openingList().empty()) << text;
    }
    EXPECT_FALSE(ScaledStore().rememberOpening(list)) << "no folder, nothing remembered";
}

}  // namespace
}  // namespace px
