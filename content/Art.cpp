#include "content/Art.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "content/ArtCache.h"
#include "content/ArtKit.h"
#include "engine/render/TextureLibrary.h"

namespace content {

namespace {

// Every piece of art in its stable order.
std::vector<art::ArtPiece> allPieces() {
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

std::filesystem::path cacheFile() {
    return artCacheFolder().empty() ? std::filesystem::path() : artCacheFolder() / "art.bin";
}

// The cache being read by preloadArt(), if it was called.
std::future<std::optional<std::vector<px::PixelImage>>>& preloaded() {
    static std::future<std::optional<std::vector<px::PixelImage>>> pending;
    return pending;
}

}  // namespace

void preloadArt() {
    const std::filesystem::path cache = cacheFile();
    if (cache.empty() || preloaded().valid()) return;
    preloaded() = std::async(std::launch::async, [cache] {
        const std::vector<ArtShape> shapes = shapesOf(allPieces());
        return loadArt(cache, artKey(shapes), shapes);
    });
}

namespace art {

std::vector<px::PixelImage> paintPieces(const std::vector<ArtPiece>& pieces) {
    std::vector<px::PixelImage> images(pieces.size());
    // Pieces are independent, so they are painted side by side; each image depends only on its own
    // painting, which keeps the result identical whatever the thread count.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            images[i] = px::PixelImage(pieces[i].width, pieces[i].height);
            pieces[i].paint(images[i]);
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return images;
}

}  // namespace art

void paintArt(px::TextureLibrary& library) {
    const std::vector<art::ArtPiece> pieces = allPieces();
    const std::vector<ArtShape> shapes = shapesOf(pieces);
    // Painted art is read back from the cache folder when this program painted it before
    // (already being read on a worker thread after preloadArt()).
    const std::filesystem::path cache = cacheFile();
    const std::uint64_t key = cache.empty() ? 0 : artKey(shapes);
    std::optional<std::vector<px::PixelImage>> cached;
    if (preloaded().valid())
        cached = preloaded().get();
    else if (!cache.empty())
        cached = loadArt(cache, key, shapes);
    if (cached) {
        for (std::size_t i = 0; i < pieces.size(); ++i) library.add(pieces[i].name, std::move((*cached)[i]));
        return;
    }
    std::vector<px::PixelImage> images = art::paintPieces(pieces);
    if (!cache.empty()) saveArt(cache, key, shapes, images);
    for (std::size_t i = 0; i < pieces.size(); ++i) library.add(pieces[i].name, std::move(images[i]));
}

std::vector<std::string> artNames() {
    std::vector<std::string> names;
    for (const art::ArtPiece& piece : allPieces()) names.push_back(piece.name);
    return names;
}

}  // namespace content
