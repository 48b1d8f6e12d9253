#pragma once
// ArtCache: the painted art kept on disk between runs, so that start-up reads it instead of
// painting it again. One file in the cache folder holds every texture; it is keyed by a hash
// of what the painting depends on (the program's build, the names and sizes of the pieces) and
// ends with a checksum of its contents: a file with another key, a bad checksum or a wrong
// shape is ignored and painted over. Writes go to a temporary file renamed into place, so a
// crash mid-write never leaves a damaged file under the real name.

#include <cstdint>
#include <filesystem>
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
// The cached images of the pieces (in their order) when file holds exactly them under key.
std::optional<std::vector<px::PixelImage>> loadArt(const std::filesystem::path& file, std::uint64_t key,
                                                   const std::vector<ArtShape>& pieces);
// Writes the images of the pieces under key; false when the file cannot be written.
bool saveArt(const std::filesystem::path& file, std::uint64_t key, const std::vector<ArtShape>& pieces,
             const std::vector<px::PixelImage>& images);

}  // namespace content
