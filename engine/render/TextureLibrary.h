#pragma once
// TextureLibrary: the game's textures by name. Procedural art is painted into PixelImages at
// start-up and added here; drawing refers to them by TextureId (1..n, 0 = plain white).
// Replacing an image keeps its id and changes its version, which tells back ends to re-upload.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/paint/PixelImage.h"
#include "engine/render/DrawList.h"

namespace px {

class Log;

class TextureLibrary {
public:
    // The id that draws a plain white quad (no image).
    static constexpr TextureId white = 0;

    // Adds image under name and returns its id; an existing name keeps its id and gets the new image.
    TextureId add(const std::string& name, PixelImage image);
    // Replaces the image of an existing id (ignored for white and unknown ids).
    void replace(TextureId id, PixelImage image);
    // The id of name, or white (0) when no texture has that name.
    TextureId id(std::string_view name) const;
    // The id of name for a drawing that `caller` (an object or builder) asks for; a name the
    // library does not hold gives white and is logged once as an error, with the caller.
    TextureId resolve(std::string_view name, std::string_view caller, Log& log);
    // True when a texture has this name.
    bool contains(std::string_view name) const { return names_.find(std::string(name)) != names_.end(); }
    // The image of id, or nullptr for white and unknown ids.
    const PixelImage* image(TextureId id) const;
    // The name of id; empty for white and unknown ids.
    const std::string& name(TextureId id) const;
    // A number that changes whenever the image of id changes; 0 for white and unknown ids.
    std::uint64_t version(TextureId id) const;
    // Number of textures (the highest id).
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        PixelImage image;
        std::uint64_t version = 0;
    };
    const Entry* entry(TextureId id) const;

    std::vector<Entry> entries_;  // id - 1
    std::unordered_map<std::string, TextureId> names_;
    std::unordered_set<std::string> reported_;  // missing names already logged
    std::uint64_t nextVersion_ = 1;
};

}  // namespace px
