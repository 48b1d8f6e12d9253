#pragma once
// ScaledStore: scaled copies of large pictures kept on disk between runs, so that a window that
// opens at a size seen before reads its full-screen picture at that size instead of making the
// full-size picture and resampling it.
//
// A copy is filed under a key covering everything its words depend on: the picture's content key
// (see TextureLibrary::addRecipe), the part scaled, the size and this store's format. A file that
// is cut short, holds another key or fails its checksum is not used; the copy is made again and
// the file written over. Files are written under a temporary name and renamed into place, and only
// the few most recently written are kept.
//
// The store also remembers which copies the window's first frame used (opening.txt), so that the
// next start can read them ahead, while the window opens, before the frame asks for them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/render/SoftwareCanvas.h"

namespace px {

class ScaledStore {
public:
    // Files kept in the folder; older ones are removed as new ones are written.
    static constexpr std::size_t keptFiles = 96;

    // Copies kept in folder (created when first written); an empty folder keeps none.
    explicit ScaledStore(std::filesystem::path folder = {});

    bool enabled() const { return !folder_.empty(); }
    const std::filesystem::path& folder() const { return folder_; }

    // The key of the part (x, y, w, h) of the picture known by contentKey scaled to width x height.
    static std::uint64_t keyOf(std::uint64_t contentKey, int x, int y, int w, int h, int width, int height);
    // Whether a file is there under key (sound or not: load tells).
    bool has(std::uint64_t key) const;
    // The copy filed under key when a sound one of width x height is there; its words are borrowed
    // from the file, mapped (see CanvasWords).
    std::optional<CanvasImage> load(std::uint64_t key, int width, int height) const;
    // Files image under key; false when it cannot be written (the game goes on without it).
    bool save(std::uint64_t key, const CanvasImage& image) const;

    // A copy by its key and size.
    struct Wanted {
        std::uint64_t key = 0;
        int width = 0, height = 0;
        bool operator==(const Wanted&) const = default;
    };
    static constexpr std::size_t openingCopies = 256;  // remembered at most
    // The copies last remembered (none when the list is missing or malformed).
    std::vector<Wanted> openingList() const;
    // Remembers list (at most openingCopies of it); false when it cannot be written.
    bool rememberOpening(const std::vector<Wanted>& list) const;
    // The copies of list (nullopt where one is missing or damaged).
    std::vector<std::optional<CanvasImage>> loadAll(const std::vector<Wanted>& list) const;

private:
    std::filesystem::path fileOf(std::uint64_t key) const;
    void prune() const;  // removes the oldest files beyond keptFiles

    std::filesystem::path folder_;
};

}  // namespace px
