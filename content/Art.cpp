#include "content/Art.h"

#include <algorithm>
#include <atomic>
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
    art::addEffectArt(pieces);
    art::addInterfaceArt(pieces);
    art::addIconArt(pieces);
    art::addThemeArt(pieces);
    return pieces;
}

}  // namespace

void paintArt(px::TextureLibrary& library) {
    const std::vector<art::ArtPiece> pieces = allPieces();
    std::vector<ArtShape> shapes;
    for (const art::ArtPiece& p : pieces) shapes.push_back({p.name, p.width, p.height});
    // Painted art is read back from the cache folder when this program painted it before.
    const std::filesystem::path cache = artCacheFolder().empty() ? std::filesystem::path() : artCacheFolder() / "art.bin";
    const std::uint64_t key = cache.empty() ? 0 : artKey(shapes);
    if (!cache.empty())
        if (auto cached = loadArt(cache, key, shapes)) {
            for (std::size_t i = 0; i < pieces.size(); ++i) library.add(pieces[i].name, std::move((*cached)[i]));
            return;
        }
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
    if (!cache.empty()) saveArt(cache, key, shapes, images);
    for (std::size_t i = 0; i < pieces.size(); ++i) library.add(pieces[i].name, std::move(images[i]));
}

std::vector<std::string> artNames() {
    std::vector<std::string> names;
    for (const art::ArtPiece& piece : allPieces()) names.push_back(piece.name);
    return names;
}

}  // namespace content
