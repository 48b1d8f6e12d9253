#pragma once
// SdlRenderer: the Renderer back end for a window the platform owns. Frames are drawn at the
// window's own pixel size, the logical screen letterboxed at its proportions (see Letterbox),
// with black bars around it.
//
// With a GPU, an accelerated SDL_Renderer draws the textures (uploaded on first use and again
// when their version changes, in the renderer's native ARGB8888, with alpha blending and linear
// filtering). Without one (or with `software` pinned) the frame is composed on the CPU by a
// SoftwareCanvas straight into the window's surface, where nothing is wasted: pictures are kept
// premultiplied in the surface's layout, a sprite drawn at a fixed size other than its own is
// scaled once and then copied (a size seen only once is sampled from a half-size chain
// instead, and scaled copies are made on the canvas's threads), turned sprites are drawn from
// turned copies the canvas shares between sprites turned alike, upright texts at fractional
// sizes from copies scaled to a whole size, and what lies under the last opaque quad covering
// the screen is skipped. Pictures and scaled copies not drawn for a few
// seconds are let go, and so is a full-screen picture drawn only through its scaled copy. Text
// is SDL_ttf through an LRU cache, drawn at the window's pixel size (on the canvas, the texts of
// a run's opening seconds can be kept on disk, see SdlTextCache::keepTextsIn).
//
// Texture lifetime: before drawing a list the library makes what it draws (TextureLibrary::
// prepare); an uploaded or converted copy is the one kept (the library lends its pixels), and
// copies of textures the library released are dropped at the end of the frame.
//
// Screenshots are logical-size pictures: the last frame's list is drawn again at logical size.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledStore.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/render/sdl/SdlTextCache.h"

namespace px {

struct SdlRendererOptions {
    bool software = false;               // pin the software canvas (pictures tests compare)
    bool vsync = false;                  // wait for the display's refresh on present (GPU only)
    std::size_t textCacheEntries = 256;  // rendered texts kept
};

class SdlRenderer : public Renderer {
public:
    // A renderer on window drawing a logical screen of logical pixels; throws std::runtime_error
    // with SDL's message when the renderer or the fonts cannot be set up.
    SdlRenderer(SDL_Window* window, Screen logical, SdlRendererOptions options = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color clear) override;
    void submit(const DrawList& list, const TextureLibrary& library) override;
    void endFrame() override;
    // Saves the last frame drawn again at logical size (RGB) with IMG_SavePNG (SDL_image is
    // loaded with the first screenshot); false on failure, the reason in SDL_GetError.
    bool screenshot(const std::string& path) override;
    // Text size with the real font metrics (line boxes; '\n' breaks lines).
    Vec2 measureText(std::string_view text, float fontSize, bool bold) override;

    // Keeps the canvas's scaled copies of pictures that have a content key (see firstCopy), and
    // the texts of the opening seconds, in folder between runs (see ScaledStore and
    // SdlTextCache::keepTextsIn); an empty folder keeps none (the default). Before the first frame,
    // the copies the last start's first frame used are read ahead from here on.
    void keepScaledCopiesIn(std::filesystem::path folder);
    // Forgets every uploaded texture and canvas picture, e.g. after SDL reports a lost render
    // device; they are made again when next drawn.
    void releaseTextures();
    // Window positions map to logical ones through Letterbox (the frame is letterboxed here).
    bool letterboxesItself() const { return true; }
    // The underlying SDL renderer; null on the software canvas.
    SDL_Renderer* native() const { return renderer_; }
    // "software" for the software canvas, else the SDL render driver's name ("opengl"...).
    std::string driverName() const;
    const SdlTextCache& textCache() const { return *text_; }
    // Library textures currently uploaded (or converted for the canvas).
    std::size_t uploadedTextures() const;
    // Frames presented since creation.
    std::uint64_t framesPresented() const { return presented_; }

private:
    // Logical pixels to output pixels: out = offset + logical * scale.
    struct Mapping {
        float left = 0, top = 0, scale = 1;
    };
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
    };
    // A library image for the canvas, with its half-size chain.
    // A full-size picture drawn only through scaled copies lets its levels go (made again from
    // the library when next sampled); its version and opacity stay known.
    struct Picture {
        std::vector<CanvasImage> levels;  // levels[0] is the image itself, then halves as needed
        std::uint64_t version = 0;        // 0: not converted yet
        std::uint64_t lastFrame = 0;      // drawn, directly or through a scaled copy
        std::uint64_t lastSampled = 0;    // its levels read
        bool opaque = false;
    };
    // A part of a library image scaled to a size in output pixels.
    struct ScaledKey {
        TextureId id;
        std::uint64_t version;
        int x, y, w, h, width, height;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        CanvasImage image;
        std::uint64_t lastFrame = 0;
    };
    using ScaledMap = std::unordered_map<ScaledKey, Scaled, ScaledHash>;
    // How a quad is drawn from its picture: the part and the size in output pixels (key), and
    // the size it covers (fading sprites snap to even sizes). No key: nothing to draw.
    struct Sized {
        std::optional<ScaledKey> key;
        float w = 0, h = 0;
    };

    void draw(const DrawList& list, const TextureLibrary& library, Mapping map, std::size_t from);
    // The last quad of list that covers view with an opaque picture upright (none: no quad
    // does), so that what comes before it, the screen's clear colour included, need not be drawn.
    std::optional<std::size_t> firstVisible(const DrawList& list, CanvasRect view, Mapping map) const;
    const Uploaded* texture(TextureId id, const TextureLibrary& library);
    // The canvas picture of id; with needPixels false, one whose levels were let go will do.
    Picture* picture(TextureId id, const TextureLibrary& library, bool needPixels = true);
    const CanvasImage* scaled(const ScaledKey& key, const CanvasImage& source);
    // The scaled copy that firstCopy asks for, made without the full-size picture (scaled_.end():
    // none made).
    ScaledMap::iterator scaledFirst(const ScaledKey& key, const TextureLibrary& library);
    // Before q's list is prepared: notes the scaled copy scaledFirst would make when the store
    // holds one, so that the full-size picture need not be made at all (see lendKept).
    void noteKept(const QuadCommand& q, const TextureLibrary& library, Mapping map);
    // Lends the library the pictures noteKept found copies of for every size they are drawn at.
    void lendKept(const TextureLibrary& library);
    // Reads the copies noted, beside the library making the list's pictures (a copy that fails to
    // read is made by scaledFirst when drawn).
    void prepareWithKept(const TextureLibrary& library);
    // The library's prepare() for the list, converting the new pictures it makes as it makes them.
    void prepareDrawn(const TextureLibrary& library);
    // The pictures list draws for the first time in their version, and the half sizes it samples
    // of them (fresh_), found before the list is prepared.
    void findNew(const DrawList& list, const TextureLibrary& library, Mapping map);
    // Gives them their canvas form: those the library made in prepareDrawn are converted already,
    // the others are converted here, side by side on a few threads when there are many (a scene's
    // opening frame meets dozens at once).
    void convertNew(const TextureLibrary& library);
    void convertSideBySide(const TextureLibrary& library);
    // The store's key of the scaled copy key of a picture known by contentKey.
    static std::uint64_t storeKeyOf(std::uint64_t contentKey, const ScaledKey& key);
    // Whether key is drawn from a scaled copy made straight from the library's pixels (by
    // scaledFirst, or read from the store): a large picture drawn resized for the first time in
    // its version, or, in the window's first frame when copies are kept on disk, any picture but
    // the smallest that the frame draws only resized. The window then opens without converting
    // pictures it does not show at their own size, and the next start reads those copies instead
    // of making the pictures.
    bool firstCopy(const ScaledKey& key, const TextureLibrary& library) const;
    // How the first frame's list draws each picture: the sizes (keys) it draws it at resized, and
    // whether it also draws it at its own size (whole).
    struct OpeningUse {
        std::vector<ScaledKey> keys;
        bool whole = false;
    };
    void noteOpeningUses(const DrawList& list, const TextureLibrary& library, Mapping map);
    // In the first frame, how a picture drawn only resized is drawn (nullptr: any other case).
    const OpeningUse* openingUse(TextureId id) const;
    bool openingCopy(const ScaledKey& key) const;
    static Sized sizedOf(const QuadCommand& q, const TextureLibrary& library, float w, float h);
    // Makes the opacity of q's picture known before the frame is drawn.
    void knowOpacity(const QuadCommand& q, const TextureLibrary& library, Mapping map);
    void drawQuad(const QuadCommand& q, const TextureLibrary& library, Mapping map);
    void drawText(const TextCommand& t, Mapping map);
    void releaseUnused();
    // Ends library's frame and drops the copies of the textures it released.
    void forgetReleased(const TextureLibrary& library);
    bool canvasScreenshot(const std::string& path);
    bool rendererScreenshot(const std::string& path);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // null: the software canvas
    std::uint64_t presented_ = 0;       // frames presented since creation
    Uploaded white_;
    Screen logical_;
    std::vector<Uploaded> textures_;  // by TextureId
    std::unique_ptr<SdlTextCache> text_;

    SoftwareCanvas canvas_;             // the frame being composed (software)
    SoftwareCanvas* into_ = nullptr;    // where draw() composes
    std::vector<std::uint32_t> spare_;  // a canvas of our own when the window's surface is not 32-bit
    std::vector<Picture> pictures_;     // by TextureId
    ScaledMap scaled_;
    std::size_t scaledPixels_ = 0;
    ScaledStore store_;
    std::array<ScaledKey, 1024> seen_{};  // sizes drawn before, by hash: scaled on a second sight
    CanvasImage whitePixel_;
    std::uint64_t frame_ = 0;

    Color clear_{};
    bool cleared_ = false;
    // The last frame, drawn again for screenshots: copies of its lists (their storage reused
    // from frame to frame) and the libraries they refer to.
    std::vector<DrawList> lists_;
    std::vector<const TextureLibrary*> libraries_;
    std::size_t listCount_ = 0;
    std::vector<TextureId> drawnIds_;  // textures of the list being submitted
    struct Fresh {
        TextureId id;
        int levels;  // half sizes sampled
    };
    std::vector<Fresh> fresh_;  // pictures findNew found
    std::vector<Fresh> rest_;   // those not converted as they were made
    // By id: 1 + the half sizes of a picture to convert as it is made (0: none), and its levels
    // once converted (written by one making thread each).
    std::vector<int> adoptLevels_;
    std::vector<std::vector<CanvasImage>> adopted_;
    struct Kept {
        ScaledKey key;
        std::uint64_t storeKey;
        std::optional<CanvasImage> image;
    };
    std::vector<Kept> kept_;                             // scaled copies noteKept found in the store
    std::unordered_map<TextureId, OpeningUse> opening_;  // by picture, in the first frame
    // The copies the last start's first frame used, and those read of them.
    struct Ahead {
        std::vector<ScaledStore::Wanted> list;
        std::vector<std::optional<CanvasImage>> images;
    };
    std::future<Ahead> readingAhead_;  // valid until the first frame takes what it read
    Ahead ahead_;
    std::vector<ScaledStore::Wanted> opened_;  // the copies this first frame used or made
    // Takes the copies read ahead; before the first frame, kept_ is served from them.
    void takeReadAhead();
    std::uint64_t seenReleases_ = 0;  // the library's release count when copies were last dropped
    Color lastClear_{};
    bool framePresented_ = false;
};

}  // namespace px
