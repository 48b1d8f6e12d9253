#include "content/Art.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "content/ArtCache.h"
#include "content/ArtKit.h"
#include "engine/render/TextureLibrary.h"

namespace content {

namespace {

// Every piece of art in its stable order.
std::vector<art::ArtPiece> allPieces() {
    // A piece's position here is its index in the pack and also feeds the cache key, so reordering
    // these calls makes an existing cache file useless.
    std::vector<art::ArtPiece> pieces;
    art::addStoneArt(pieces);
    art::addCoinArt(pieces);
    art::addCannonArt(pieces);
    art::addCannonShopArt(pieces);
    art::addEffectArt(pieces);
    art::addInterfaceArt(pieces);
    art::addIconArt(pieces);
    art::addThemeArt(pieces);
    return pieces;
}

std::vector<ArtShape> shapesOf(const std::vector<art::ArtPiece>& pieces) {
    std::vector<ArtShape> shapes;
    shapes.reserve(pieces.size());
    for (const art::ArtPiece& p : pieces) shapes.push_back({p.name, p.width, p.height});
    return shapes;
}

// An empty path selects the in-process memo in addRecipes(). The folder is read when paintArt()
// runs, so it must be set before that.
std::filesystem::path cacheFile() {
    return artCacheFolder().empty() ? std::filesystem::path() : artCacheFolder() / "art.bin";
}

// Pieces painted in this process, by name and size, for the libraries that have no cache.
struct Painted {
    std::mutex guard;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<const px::PixelImage>> images;
};
Painted& painted() {
    static Painted p;
    return p;
}

}  // namespace

namespace art {

PixelImage paintPiece(const ArtPiece& piece) {
    PixelImage image(piece.width, piece.height);
    piece.paint(image);
    return image;
}

std::vector<px::PixelImage> paintPieces(const std::vector<ArtPiece>& pieces) {
    std::vector<px::PixelImage> images(pieces.size());
    // Pieces are independent, so they are painted side by side; each image depends only on its own
    // painting, which keeps the result identical whatever the thread count.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The shared counter gives each index to one thread only, and images already has its final
        // size, so no two threads touch the same slot.
        for (std::size_t i = next++; i < pieces.size(); i = next++) images[i] = paintPiece(pieces[i]);
    };
    // hardware_concurrency() may return 0; the clamp makes it 1, no helper starts and the caller
    // paints everything itself.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return images;
}

void addRecipes(px::TextureLibrary& library, std::vector<ArtPiece> pieces,
                const std::filesystem::path& file) {
    using Making = px::TextureLibrary::Making;
    std::shared_ptr<ArtPack> pack;
    std::uint64_t key = 0;
    if (!file.empty()) {
        std::vector<ArtShape> shapes = shapesOf(pieces);
        key = artKey(shapes);
        pack = std::make_shared<ArtPack>(file, key, std::move(shapes));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto piece = std::make_shared<const ArtPiece>(std::move(pieces[i]));
        px::TextureLibrary::Make make;
        if (pack) {
            make = [pack, piece, i] {
                if (std::optional<PixelImage> cached = pack->load(i)) return std::move(*cached);
                PixelImage image = paintPiece(*piece);
                pack->store(i, image);
                return image;
            };
        } else {
            make = [piece] {
                const std::tuple<std::string, int, int> key{piece->name, piece->width, piece->height};
                Painted& memo = painted();
                {
                    std::lock_guard lock(memo.guard);
                    if (auto it = memo.images.find(key); it != memo.images.end()) return *it->second;
                }
                auto image = std::make_shared<const PixelImage>(paintPiece(*piece));
                std::lock_guard lock(memo.guard);
                return *memo.images.emplace(key, std::move(image)).first->second;
            };
        }
        // A cached piece's pixels follow from its pack's key and its place in the pack, which lets
        // the renderer keep its scaled copies of it on disk too.
        const std::uint64_t contentKey = pack ? (key ^ (i + 1) * 0x9e3779b97f4a7c15ull) | 1 : 0;
        library.addRecipe(piece->name, piece->width, piece->height, std::move(make),
                          piece->whenDrawn ? Making::WhenDrawn : Making::WithScene, contentKey);
    }
}

}  // namespace art

void paintArt(px::TextureLibrary& library) {
    art::addRecipes(library, allPieces(), cacheFile());
}

std::vector<std::string> artNames() {
    std::vector<std::string> names;
    for (const art::ArtPiece& piece : allPieces()) names.push_back(piece.name);
    return names;
}

}  // namespace content
