#pragma once
// SdlRenderer: the Renderer back end on an SDL_Renderer for a window the platform owns.
// Frames are drawn into a target texture of the logical screen size (engine.screen()), which is
// then scaled onto the window, letterboxed at its proportions (see Letterbox), and presented; the
// target keeps the last frame, so screenshots are exact logical-size pictures. Textures come
// from the TextureLibrary (uploaded on first use and again when their version changes), with
// alpha blending and linear filtering; text is SDL_ttf through an LRU cache of textures.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlTextCache.h"

namespace px {

struct SdlRendererOptions {
    bool software = false;             // pin SDL's software renderer (pictures tests compare)
    bool vsync = false;                // wait for the display's refresh on present
    std::size_t textCacheEntries = 256;  // rendered texts kept as textures
};

class SdlRenderer : public Renderer {
public:
    // A renderer on window drawing a logical screen of logical pixels; throws std::runtime_error
    // with SDL's message when the renderer, its target or the fonts cannot be set up.
    SdlRenderer(SDL_Window* window, Screen logical, SdlRendererOptions options = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color clear) override;
    void submit(const DrawList& list, const TextureLibrary& library) override;
    void endFrame() override;
    // Saves the last presented frame (logical size, RGB) with IMG_SavePNG; false on failure.
    bool screenshot(const std::string& path) override;
    // Text size with the real font metrics (line boxes; '\n' breaks lines).
    Vec2 measureText(std::string_view text, float fontSize, bool bold) override;

    // Forgets every uploaded texture, e.g. after SDL reports a lost render device; they are
    // uploaded again when next drawn.
    void releaseTextures();
    // True when frames go through the logical-size target and window positions map through
    // Letterbox; false when SDL letterboxes (no render targets) and reports pointer events in
    // logical pixels already.
    bool letterboxesItself() const { return target_ != nullptr; }
    // The underlying SDL renderer.
    SDL_Renderer* native() const { return renderer_; }
    // Name of the SDL render driver in use ("software", "opengl"...).
    std::string driverName() const;
    const SdlTextCache& textCache() const { return *text_; }
    // Library textures currently uploaded.
    std::size_t uploadedTextures() const;
    // Frames presented since creation.
    std::uint64_t framesPresented() const { return presented_; }

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
    };
    const Uploaded* texture(TextureId id, const TextureLibrary& library);
    void drawQuad(const QuadCommand& q, const TextureLibrary& library);
    void drawText(const TextCommand& t);

    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t presented_ = 0;
    SDL_Texture* target_ = nullptr;  // the logical screen; null if the driver has no targets
    Uploaded white_;
    Screen logical_;
    std::vector<Uploaded> textures_;  // by TextureId
    std::unique_ptr<SdlTextCache> text_;
    bool framePresented_ = false;
};

}  // namespace px
