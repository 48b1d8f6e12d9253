#pragma once
// ArtCache: the painted art kept on disk between runs, so that start-up reads it instead of
// painting it again. A pack file in the cache folder holds a family of pieces, each at a fixed
// place with a checksum of its own, so that a scene reads only the pieces it needs, piece by
// piece. A pack is keyed by a hash of what the painting depends on (the program's build, the
// names and sizes of the pieces): a file with another key or of the wrong size is started
// afresh, a piece with a bad checksum (damaged, or cut short by a crash mid-write) is painted
// again and written over.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/paint/PixelImage.h"

namespace content {

// What the cache needs to know of one piece of art.
struct ArtShape {
    std::string name;
    int width = 0, height = 0;
};

// The folder the game keeps painted art in: $XDG_CACHE_HOME/pellarix, else ~/.cache/pellarix;
// empty when neither is known.
std::filesystem::path defaultArtCacheFolder();
// The folder paintArt reads and writes the cache in (empty, the default: no cache).
void setArtCacheFolder(std::filesystem::path folder);
const std::filesystem::path& artCacheFolder();

// The key of a painting of these pieces by this very program.
std::uint64_t artKey(const std::vector<ArtShape>& pieces);
// A pack of pieces in one cache file, read and written piece by piece (safe from several threads).
class ArtPack {
public:
    // The pack of pieces under key in file (the file need not exist yet).
    ArtPack(std::filesystem::path file, std::uint64_t key, std::vector<ArtShape> pieces);
    // The image of piece `index` when the file holds a sound copy of it, else nullopt.
    std::optional<px::PixelImage> load(std::size_t index) const;
    // Writes the image of piece `index`, starting the file afresh when it holds another pack;
    // false when it cannot be written.
    bool store(std::size_t index, const px::PixelImage& image);
    // The pieces, in their order.
    const std::vector<ArtShape>& pieces() const { return pieces_; }

private:
    bool matches(int fd) const;  // the file's head and size are this pack's
    bool start();                // writes a fresh file of this pack, every piece absent

    std::filesystem::path file_;
    std::uint64_t key_;
    std::vector<ArtShape> pieces_;
    std::vector<std::uint64_t> offsets_;  // of each piece's pixels
    std::uint64_t total_ = 0;             // the file's size
    std::mutex starting_;
    bool started_ = false;  // the file is known to be this pack's
};

// The cached images of the pieces (in their order) when file holds exactly them under key.
std::optional<std::vector<px::PixelImage>> loadArt(const std::filesystem::path& file, std::uint64_t key,
                                                   const std::vector<ArtShape>& pieces);
// Writes the images of the pieces under key as a whole pack (a temporary file renamed into
// place); false when the file cannot be written.
bool saveArt(const std::filesystem::path& file, std::uint64_t key, const std::vector<ArtShape>& pieces,
             const std::vector<px::PixelImage>& images);

}  // namespace content
