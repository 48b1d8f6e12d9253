// The painted-art cache file: what is saved reads back the same, and a file that was damaged,
// cut short, written by another build or for other pieces is refused (and painted over).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ArtCache.h"
#include "content/ArtKit.h"
#include "engine/render/TextureLibrary.h"

namespace content {
namespace {

// Checks the file that keeps painted images between runs, at two levels. saveArt and loadArt
// handle all pieces at once, and a file is accepted only when its content, key and shapes agree.
// art::addRecipes works piece by piece through a TextureLibrary, painting what the file cannot
// supply and writing it back. Each test starts with a valid two-piece file in a folder of its own
// process, which is removed afterwards.
class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("pellarix-art-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        file_ = folder_ / "art.bin";
        shapes_ = {{"one", 3, 2}, {"two", 1, 4}};
        px::PixelImage a(3, 2, px::Color{1, 0, 0, 1}), b(1, 4, px::Color{0, 0, 1, 0.5f});
        // One differing pixel makes the image uneven, so pixels read back in the wrong place would
        // show.
        a.set(1, 1, px::Color{0, 1, 0, 0.25f});
        images_ = {a, b};
        key_ = artKey(shapes_);
        ASSERT_TRUE(saveArt(file_, key_, shapes_, images_));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string bytes() const {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& data) const {
        // The stream is a temporary, closed at the end of the statement, so the data is in the
        // file before the next load.
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << data;
    }

    std::filesystem::path folder_, file_;
    std::vector<ArtShape> shapes_;
    std::vector<px::PixelImage> images_;
    std::uint64_t key_ = 0;
};

TEST_F(ArtCacheTest, SavedArtReadsBackPixelForPixel) {
    auto loaded = loadArt(file_, key_, shapes_);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2u);
    for (std::size_t i = 0; i < images_.size(); ++i)
        EXPECT_EQ((*loaded)[i].pixels(), images_[i].pixels()) << i;
    EXPECT_EQ(key_, artKey(shapes_)) << "the key is stable within a build";
    // The folder must hold the cache file and nothing else once saving is done.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file left";
}

TEST_F(ArtCacheTest, RefusesDamagedForeignOrMismatchedFiles) {
    const std::string good = bytes();
    std::string flipped = good;
    // Flipping a bit with XOR changes the byte whatever its value was.
    flipped[flipped.size() / 2] ^= 0x10;
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"one byte changed", flipped}, {"cut short", good.substr(0, good.size() - 5)}, {"empty", ""}};
    for (const auto& [what, data] : damaged) {
        write(data);
        EXPECT_FALSE(loadArt(file_, key_, shapes_)) << what;
    }
    // With the sound bytes back, the refusals below can only come from the key or the shapes.
    write(good);
    EXPECT_FALSE(loadArt(file_, key_ + 1, shapes_)) << "another build's painting";
    std::vector<ArtShape> resized = shapes_;
    resized[1].height = 5;
    // The key passed is still the matching one, so the differing height alone must cause the
    // refusal.
    EXPECT_FALSE(loadArt(file_, key_, resized)) << "a piece of another size";
    EXPECT_NE(artKey(resized), key_);
    EXPECT_FALSE(loadArt(folder_ / "missing.bin", key_, shapes_));
    // Painted over: the next save replaces a damaged file.
    write(flipped);
    ASSERT_TRUE(saveArt(file_, key_, shapes_, images_));
    EXPECT_TRUE(loadArt(file_, key_, shapes_));
}

// Pieces read from the cache one by one: a damaged piece is painted again (the same pixels) and
// written over, while the sound pieces are read, not painted.
TEST_F(ArtCacheTest, ADamagedPieceIsPaintedAgainAndWrittenOver) {
    const std::filesystem::path file = folder_ / "pieces.bin";
    std::vector<int> painted(images_.size(), 0);
    auto pieces = [&] {
        std::vector<art::ArtPiece> out;
        for (std::size_t i = 0; i < shapes_.size(); ++i)
            out.push_back(
                {shapes_[i].name, shapes_[i].width, shapes_[i].height, [&, i](px::PixelImage& image) {
                     ++painted[i];
                     image = images_[i];
                 }});
        return out;
    };
    auto readAll = [&] {
        // A new library each time holds no images from an earlier pass, so each piece must come
        // from the file or its painter.
        px::TextureLibrary library;
        art::addRecipes(library, pieces(), file);
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            const px::PixelImage* image = library.image(library.id(shapes_[i].name));
            // A failed assertion leaves only this lambda, not the test, but it keeps the null
            // image from being used below.
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->pixels(), images_[i].pixels()) << shapes_[i].name;
        }
    };
    readAll();
    EXPECT_EQ(painted, (std::vector<int>{1, 1})) << "a new cache paints every piece once";
    readAll();
    EXPECT_EQ(painted, (std::vector<int>{1, 1})) << "a filled cache is read";

    // One byte of the second piece's pixels (the file's last bytes) changed.
    std::string data;
    {
        // The inner block closes the file before it is written again.
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    data[data.size() - 2] ^= 0x40;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
    std::vector<ArtShape> shapes;
    for (const art::ArtPiece& p : pieces()) shapes.push_back({p.name, p.width, p.height});
    // The key is made from the same names and sizes in the same order as the pieces, so the pack
    // accepts the file and its indexes match theirs.
    const ArtPack pack(file, artKey(shapes), shapes);
    EXPECT_TRUE(pack.load(0)) << "the sound piece still reads";
    EXPECT_FALSE(pack.load(1)) << "the damaged piece is refused";

    readAll();
    EXPECT_EQ(painted, (std::vector<int>{1, 2})) << "only the damaged piece is painted again";
    // The pack was opened before the repair, so load has to look at the file as it is now and not
    // hold on to the earlier refusal.
    ASSERT_TRUE(pack.load(1)) << "and written over";
    EXPECT_EQ(pack.load(1)->pixels(), images_[1].pixels());
}

}  // namespace
}  // namespace content
