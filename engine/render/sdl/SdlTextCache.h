#pragma once
// SdlTextCache: text drawn with SDL_ttf into textures, kept in a bounded LRU cache keyed by
// (text, pixel size, bold, alignment, colour, outline) so that texts which change every frame
// do not pile up textures. Fonts are DejaVu Sans and DejaVu Sans Bold, opened once per pixel
// size and outline width. Alpha is not part of the key: fades use the texture's alpha mod.
// A '\n' in a text starts a new line; lines are aligned like the command says. Without an
// SDL renderer (the software canvas) texts are kept as premultiplied canvas pictures instead,
// and those first needed in the opening seconds of a run can be kept on disk (see TextPack), so
// that the next run draws its opening screen without opening a font. SDL_ttf is opened at run
// time, on a thread of its own from preload() on (or where first needed, without it), and waited
// for where first needed.

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/LruCache.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/TextPack.h"

namespace px {

class SdlTextCache {
public:
    // A rendered text: its texture and its size in pixels at the font's integer pixel size.
    struct Entry {
        std::shared_ptr<SDL_Texture> texture;      // with a renderer
        std::shared_ptr<const CanvasImage> image;  // without one
        int width = 0, height = 0;                 // pixels, outline included
        int outline = 0;                           // outline width in pixels
        // Without a renderer, the picture scaled to the whole size it was last drawn at, when
        // that is not its own.
        mutable std::shared_ptr<const CanvasImage> resized;
    };

    // Texts for renderer (null: as canvas pictures), at most capacity cached; throws
    // std::runtime_error without fonts.
    SdlTextCache(SDL_Renderer* renderer, std::size_t capacity);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The picture of text at pixelSize with outlinePixels of outline (0: none); nullptr for an
    // empty text or a rendering failure.
    const Entry* get(const TextCommand& text, int pixelSize, int outlinePixels);
    // Size in pixels of the line boxes of text at pixelSize.
    Vec2 measure(std::string_view text, int pixelSize, bool bold);
    // Keeps the texts rendered in the opening seconds of a run in folder's texts.bin (software
    // canvas only); an empty folder keeps none (the default). The pack is read at the first
    // look-up and written when those seconds are over, or at the latest when the cache goes.
    void keepTextsIn(const std::filesystem::path& folder);
    // Texts rendered in the opening seconds are added to the pack.
    static constexpr std::chrono::seconds openingTime{5};
    // Drops every cached texture (fonts stay open).
    void clear() { cache_.clear(); }

    std::size_t size() const { return cache_.size(); }
    std::size_t capacity() const { return cache_.capacity(); }
    // Look-ups answered from the cache, and those that had to render.
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }
    // Texts rendered with a font (misses not read from the pack), and fonts opened.
    std::uint64_t renders() const { return renders_; }
    std::uint64_t fontsOpened() const { return fontsOpened_; }

    // Path of the DejaVu Sans (or Sans Bold) file, or empty when none is installed.
    static std::string findFontFile(bool bold);
    // Once SDL_ttf is loaded (it is not waited for), checks that the pack's texts were rendered by
    // the libraries loaded: when not, the pack is emptied and the cached texts dropped, to be
    // rendered again, and true is returned. Call it where no text drawn is still queued.
    bool checkLibraries();
    // Starts loading SDL_ttf, with FreeType and HarfBuzz under it, on a thread of its own (once
    // for the process). Best called early: a thread started while a library loads waits for it.
    static void preload();

    struct Ttf;

private:
    using FontHandle = std::shared_ptr<TTF_Font>;
    TTF_Font* font(int pixelSize, bool bold, int outline);
    SDL_Surface* renderSurface(const TextCommand& text, int pixelSize, int outline);
    // SDL_ttf, started; nullptr when it cannot be loaded or started (no text is drawn then).
    const Ttf* library();
    // The pack's key: the font files, SDL's version and the format.
    std::uint64_t packKey() const;
    // Stamps the pack with SDL_ttf's and FreeType's versions (see TextPack::libraries), waiting for
    // the library.
    void stampPack();
    // The pack, opened at the first look-up after keepTextsIn.
    TextPack& pack();
    // Writes the pack once the opening seconds are over and lets it go.
    void closePack();

    SDL_Renderer* renderer_;
    std::string regularFile_, boldFile_;
    // Each font file read once: every size opens from memory, which spares FreeType's many small
    // seeks and reads on the file for each size.
    std::vector<unsigned char> regularBytes_, boldBytes_;
    LruCache<std::uint64_t, FontHandle> fonts_{64};
    LruCache<std::string, Entry> cache_;
    std::uint64_t hits_ = 0, misses_ = 0, renders_ = 0, fontsOpened_ = 0;
    bool asked_ = false;    // library() has waited for SDL_ttf and started it
    bool stamped_ = false;  // the open pack's stamp is checked
    const Ttf* ttf_ = nullptr;
    TextPack pack_;
    std::filesystem::path packFolder_;  // where pack() opens the pack (empty: it is open, or none)
    std::chrono::steady_clock::time_point packUntil_{};  // end of the opening seconds (unset: not begun)
};

}  // namespace px
