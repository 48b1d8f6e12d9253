// The themes' textures. The decoration sprites and a small picture of each theme for the shop's
// slides are painted with the rest of the art; the full pictures are painted at the size they are
// shown at, once per screen size, when a scene that shows a theme is built.
#include <map>
#include <mutex>
#include <string>
#include <utility>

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
        pieces.push_back({thumbnailTexture(theme), thumbnailSize.width, thumbnailSize.height, theme.picture});
        for (const catalog::DecorationPiece& piece : theme.decoration)
            pieces.push_back({catalog::pieceTexture(theme, piece), piece.width, piece.height, piece.paint});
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
    if (const px::PixelImage* shown = library->image(library->id(first.textureStem)))
        if (shown->width() == size.width && shown->height() == size.height) return;
    // Painted once per screen size and copied into each engine (tests build many engines).
    static std::mutex guard;
    static std::map<std::pair<int, int>, std::vector<px::PixelImage>> painted;
    std::lock_guard lock(guard);
    std::vector<px::PixelImage>& pictures = painted[{size.width, size.height}];
    if (pictures.empty()) {
        std::vector<art::ArtPiece> pieces;
        pieces.reserve(catalog::themes.size());
        for (const catalog::ThemeEntry& theme : catalog::themes)
            pieces.push_back({std::string(theme.textureStem), size.width, size.height, theme.picture});
        pictures = art::paintPieces(pieces);
    }
    for (std::size_t i = 0; i < catalog::themes.size(); ++i)
        library->add(std::string(catalog::themes[i].textureStem), pictures[i]);
}

}  // namespace content
