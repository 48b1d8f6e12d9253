#pragma once
// TextureLibrary: the game's textures by name; drawing refers to them by TextureId (1..n, 0 =
// plain white). A texture is either a fixed image or a recipe (its size and how to make it):
// a recipe's image is made when it is first needed and let go again once no scene uses it.
//
// Lifetime of recipe textures: beginScene() opens a scene build; every name the build resolves
// is what that scene uses (unless the recipe is made only when drawn). The first frame drawn
// after it makes only what it draws, side by side on a few threads (prepare()), and at its end
// releases the images the new scene neither resolved nor drew (finishFrame()); the next frame
// makes the rest of what the scene resolved, so that nothing waits for it later. A released texture is made
// again, the same pixels under a new version, when it is needed again; renderers drop their copies of it when
// they see releases() change. Replacing an image keeps its id and changes its version, which tells back ends
// to re-upload.

#include <cstdint>
#include <functional>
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

    // Makes a recipe texture's image; it must give an image of the recipe's size, the same
    // pixels every time, and may run on a worker thread.
    using Make = std::function<PixelImage()>;
    // When a recipe texture is made.
    enum class Making {
        WithScene,  // as the scene that resolves it opens
        WhenDrawn,  // only when drawn (or its image asked for): e.g. one theme picture of ten
    };

    // Adds image under name and returns its id; an existing name keeps its id and gets the new image.
    TextureId add(const std::string& name, PixelImage image);
    // Adds (or replaces) a recipe texture of width x height; its image is made when needed.
    // contentKey, when not 0, stands for the recipe's pixels: it changes whenever they could (a
    // new build, other inputs), so that a back end may keep what it derives from them on disk.
    TextureId addRecipe(const std::string& name, int width, int height, Make make,
                        Making making = Making::WithScene, std::uint64_t contentKey = 0);
    // Replaces the image of an existing id (ignored for white and unknown ids); it becomes fixed.
    void replace(TextureId id, PixelImage image);
    // The id of name, or white (0) when no texture has that name.
    TextureId id(std::string_view name) const;
    // The content key id's recipe was added with; 0 for fixed images, unknown ids and recipes
    // without one.
    std::uint64_t contentKey(TextureId id) const;
    // The id of name for a drawing that `caller` (an object or builder) asks for; a name the
    // library does not hold gives white and is logged once as an error, with the caller. The
    // texture counts as used by the scene being built.
    TextureId resolve(std::string_view name, std::string_view caller, Log& log);
    // True when a texture has this name.
    bool contains(std::string_view name) const { return names_.find(std::string(name)) != names_.end(); }
    // The image of id, made from its recipe when needed; nullptr for white and unknown ids.
    const PixelImage* image(TextureId id) const;
    // The size of id's image (made or not); {0, 0} for white and unknown ids.
    std::pair<int, int> imageSize(TextureId id) const;
    // True when id's image exists now (fixed, or made and not released since).
    bool isMade(TextureId id) const;
    // The name of id; empty for white and unknown ids.
    const std::string& name(TextureId id) const;
    // A number that changes whenever the image of id changes (made again included); 0 for white
    // and unknown ids.
    std::uint64_t version(TextureId id) const;
    // Number of textures (the highest id).
    std::size_t size() const { return entries_.size(); }

    // A scene is being built: what is resolved from now on is what it uses.
    void beginScene();
    // Before `drawn` is drawn (a renderer calls it for each list): makes the images of drawn and,
    // in the frame after a scene's opening one, of what the scene resolved, side by side; with
    // makeImages false it only notes what is drawn (a back end that needs no pixels).
    void prepare(const std::vector<TextureId>& drawn, bool makeImages = true) const;
    // Offered each image as soon as it is made, on the thread that made it (several at once, each
    // with its own id): true when the back end has kept what it needs of it (converted it), which
    // lends the texture (as lend()); false leaves the image with the library.
    using Adopt = std::function<bool(TextureId, PixelImage&)>;
    // prepare() that offers what it makes to adopt.
    void prepare(const std::vector<TextureId>& drawn, const Adopt& adopt) const;
    // Whether prepare without images has any use for what is drawn this frame (only a scene's
    // opening frame notes it), so a back end that needs no pixels can skip gathering it.
    bool notesDrawn() const { return sceneOpening_; }
    // At the end of a drawn frame: the first after beginScene releases the recipe images the new
    // scene neither resolved nor drew in it.
    void finishFrame() const;
    // A back end now holds its own copy of id's image: a recipe texture lets its pixels go (it
    // stays made, same version; asked for again, the same pixels are made again). A recipe not
    // made yet counts as made and lent without being made: the back end holds all it needs of
    // it (read from disk under its content key), so prepare() does not make it.
    void lend(TextureId id) const;
    // image() and lend() at once for a back end that converts the pixels: a recipe texture's
    // pixels are moved out to the caller rather than copied (so the two never coexist); a fixed
    // image, which the library keeps, gives an empty image (read it through image()).
    PixelImage take(TextureId id) const;
    // Counts releases, so that renderers know when to drop copies of released textures.
    std::uint64_t releases() const { return releases_; }
    // Bytes of the images held now (lent ones not counted).
    std::size_t madeBytes() const;

private:
    struct Entry {
        std::string name;
        PixelImage image;
        std::uint64_t version = 0;
        Make make;  // empty: a fixed image, never released
        int width = 0, height = 0;
        Making making = Making::WithScene;
        std::uint64_t contentKey = 0;
        bool made = false;
        bool lent = false;  // made, but its pixels let go while a back end holds a copy
    };
    const Entry* entry(TextureId id) const;
    // Makes the images of ids not made yet (and of lent ones when `lentToo`), side by side.
    void makeAll(const std::vector<TextureId>& ids, bool lentToo = false, const Adopt* adopt = nullptr) const;
    void prepareImages(const std::vector<TextureId>& drawn, bool makeImages, const Adopt* adopt) const;

    // Images are made (and released) from const access too: they are a cache of the recipes.
    mutable std::vector<Entry> entries_;  // id - 1
    std::unordered_map<std::string, TextureId> names_;
    std::unordered_set<std::string> reported_;  // missing names already logged
    std::unordered_set<TextureId> wanted_;      // resolved by the scene being built
    mutable bool sceneOpening_ = false;         // beginScene called, its first frame not yet finished
    mutable bool makeResolved_ = false;         // that frame finished: the next makes what was resolved
    mutable std::unordered_set<TextureId> drawnInOpening_;  // drawn in that first frame
    mutable std::uint64_t releases_ = 0;
    mutable std::uint64_t nextVersion_ = 1;
};

// Asked for every quad of every frame, so inline.
inline std::uint64_t TextureLibrary::version(TextureId id) const {
    return id == white || id > entries_.size() ? 0 : entries_[id - 1].version;
}

}  // namespace px
