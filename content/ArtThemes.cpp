// The themes' textures. The decoration sprites and a small picture of each theme for the shop's
// slides are recipes of the art library; the full pictures are recipes at the size they are
// shown at on this screen. All of them are made only when drawn: one theme shows at a time.
#include <string>
#include <utility>

#include "content/ArtCache.h"
#include "content/ArtKit.h"
#include "content/Catalog.h"
#include "content/TextureNames.h"
#include "content/Themes.h"
#include "engine/core/Engine.h"
#include "engine/render/TextureLibrary.h"

namespace content {

namespace art {

void addThemeArt(std::vector<ArtPiece>& pieces) {
    for (const catalog::ThemeEntry& theme : catalog::themes) {
        // Made when drawn: a scene builds every theme's templates but shows one theme.
        pieces.push_back(
            {thumbnailTexture(theme), thumbnailSize.width, thumbnailSize.height, theme.picture, true});
        for (const catalog::DecorationPiece& piece : theme.decoration)
            pieces.push_back(
                {catalog::pieceTexture(theme, piece), piece.width, piece.height, piece.paint, true});
    }
}

}  // namespace art

std::string thumbnailTexture(const catalog::ThemeEntry& theme) {
    return std::string(theme.textureStem) + "_thumb";
}

PictureSize pictureSize(px::Screen screen) {
    return {int(float(screen.width) * pictureCover + 0.5f), int(float(screen.height) * pictureCover + 0.5f)};
}

void ensureThemePictures(px::Engine& engine) {
    auto* library = engine.find<px::TextureLibrary>();
    if (!library) return;
    const PictureSize size = pictureSize(engine.screen());
    const catalog::ThemeEntry& first = catalog::themes.front();
    if (library->imageSize(library->id(first.textureStem)) == std::pair{size.width, size.height}) return;
    // Recipes: a picture is made only when drawn (the chosen theme's), read from a cache pack
    // of this screen size when one was painted before.
    std::vector<art::ArtPiece> pieces;
    pieces.reserve(catalog::themes.size());
    for (const catalog::ThemeEntry& theme : catalog::themes)
        pieces.push_back({std::string(theme.textureStem), size.width, size.height, theme.picture, true});
    const std::filesystem::path file = artCacheFolder().empty()
                                           ? std::filesystem::path()
                                           : artCacheFolder() / ("themes-" + std::to_string(size.width) +
                                                                 "x" + std::to_string(size.height) + ".bin");
    art::addRecipes(*library, std::move(pieces), file);
}

}  // namespace content
