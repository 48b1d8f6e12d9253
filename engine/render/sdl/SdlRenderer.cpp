#include "engine/render/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/Letterbox.h"
#include "engine/render/TextureLibrary.h"
#include "engine/paint/TransparentEdges.h"

namespace px {
namespace {

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, Screen logical, SdlRendererOptions options) : logical_(logical) {
    if (!window) throw std::runtime_error("SdlRenderer needs a window");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!renderer_ && !options.software) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fail("cannot create the SDL renderer");
    try {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, logical.width,
                                    logical.height);
        if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
        // Without a target SDL letterboxes the drawing itself (and rescales pointer events).
        if (!target_ && SDL_RenderSetLogicalSize(renderer_, logical.width, logical.height) != 0)
            fail("cannot set the logical size");
        white_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!white_.texture) fail("cannot create a texture");
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(white_.texture, nullptr, pixel, 4);
        SDL_SetTextureBlendMode(white_.texture, SDL_BLENDMODE_BLEND);
        white_.width = white_.height = 1;
        IMG_Init(IMG_INIT_PNG);
        text_ = std::make_unique<SdlTextCache>(renderer_, options.textCacheEntries);
    } catch (...) {
        if (white_.texture) SDL_DestroyTexture(white_.texture);
        if (target_) SDL_DestroyTexture(target_);
        SDL_DestroyRenderer(renderer_);
        throw;
    }
}

SdlRenderer::~SdlRenderer() {
    text_.reset();
    releaseTextures();
    SDL_DestroyTexture(white_.texture);
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(renderer_);
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

void SdlRenderer::releaseTextures() {
    for (Uploaded& u : textures_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    textures_.clear();
    if (text_) text_->clear();
}

std::size_t SdlRenderer::uploadedTextures() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(), [](const Uploaded& u) { return u.texture != nullptr; }));
}

void SdlRenderer::beginFrame(Color clear) {
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, channel(clear.r), channel(clear.g), channel(clear.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::submit(const DrawList& list, const TextureLibrary& library) {
    for (const DrawCommand& c : list.commands()) {
        if (c.kind == DrawCommand::Kind::Quad) drawQuad(c.quad, library);
        else drawText(c.text);
    }
}

void SdlRenderer::endFrame() {
    if (target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Letterbox box = Letterbox::fit(static_cast<float>(w), static_cast<float>(h), logical_);
        const SDL_Rect view{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                            static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height))};
        if (view.w > 0 && view.h > 0) SDL_RenderCopy(renderer_, target_, nullptr, &view);
    }
    SDL_RenderPresent(renderer_);
    framePresented_ = true;
    ++presented_;
}

const SdlRenderer::Uploaded* SdlRenderer::texture(TextureId id, const TextureLibrary& library) {
    if (id == TextureLibrary::white) return &white_;
    const PixelImage* image = library.image(id);
    if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
    if (textures_.size() <= id) textures_.resize(id + 1);
    Uploaded& u = textures_[id];
    std::uint64_t version = library.version(id);
    if (u.texture && u.version == version) return &u;
    if (u.texture && (u.width != image->width() || u.height != image->height())) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width(),
                                      image->height());
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
        u.width = image->width();
        u.height = image->height();
    }
    std::vector<std::uint8_t> pixels = pixelsWithBledEdges(*image);  // no dark fringe when filtered
    SDL_UpdateTexture(u.texture, nullptr, pixels.data(), image->width() * 4);
    u.version = version;
    return &u;
}

void SdlRenderer::drawQuad(const QuadCommand& q, const TextureLibrary& library) {
    if (q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) return;
    const Uploaded* u = texture(q.texture, library);
    if (!u) return;
    SDL_Rect src{static_cast<int>(std::lround(q.srcX * u->width)), static_cast<int>(std::lround(q.srcY * u->height)),
                 static_cast<int>(std::lround(q.srcW * u->width)), static_cast<int>(std::lround(q.srcH * u->height))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y};
    SDL_SetTextureColorMod(u->texture, channel(q.color.r), channel(q.color.g), channel(q.color.b));
    SDL_SetTextureAlphaMod(u->texture, channel(q.color.a));
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise on screen; the list's angles are counter-clockwise.
    SDL_RenderCopyExF(renderer_, u->texture, &src, &dst, -q.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawText(const TextCommand& t) {
    if (t.color.a <= 0 || t.fontSize <= 0) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize)));
    float k = t.fontSize / static_cast<float>(pixelSize);  // fractional sizes scale the texture
    int outline = t.outline.a > 0 && t.outlineWidth > 0
                      ? std::max(1, static_cast<int>(std::lround(t.outlineWidth / k)))
                      : 0;
    const SdlTextCache::Entry* e = text_->get(t, pixelSize, outline);
    if (!e) return;
    float w = e->width * k, h = e->height * k, border = e->outline * k;
    float x = t.anchor.x - w * 0.5f;
    if (t.align == TextAlign::Left) x = t.anchor.x - border;
    if (t.align == TextAlign::Right) x = t.anchor.x - w + border;
    SDL_FRect dst{x, t.anchor.y - h * 0.5f, w, h};
    SDL_FPoint pivot{t.anchor.x - x, h * 0.5f};
    SDL_SetTextureAlphaMod(e->texture.get(), channel(t.color.a));
    SDL_RenderCopyExF(renderer_, e->texture.get(), nullptr, &dst, -t.rotation, &pivot, SDL_FLIP_NONE);
}

Vec2 SdlRenderer::measureText(std::string_view text, float fontSize, bool bold) {
    if (fontSize <= 0) return {};
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    return text_->measure(text, pixelSize, bold) * (fontSize / static_cast<float>(pixelSize));
}

bool SdlRenderer::screenshot(const std::string& path) {
    if (!framePresented_) return false;
    int w = logical_.width, h = logical_.height;
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    else SDL_GetRendererOutputSize(renderer_, &w, &h);  // best effort: the window as presented
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                              surface->pitch) == 0;
    if (target_) SDL_SetRenderTarget(renderer_, nullptr);
    ok = ok && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace px
