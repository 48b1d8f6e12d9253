#include "engine/render/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "engine/core/SharedLibrary.h"
#include "engine/paint/TransparentEdges.h"
#include "engine/render/Letterbox.h"
#include "engine/render/TextureLibrary.h"

namespace px {
namespace {

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// True when the renderer draws on the CPU after all: SDL's software renderer, or OpenGL on
// Mesa's software rasterizers (llvmpipe, softpipe), which the canvas outruns.
bool drawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A renderer that cannot describe itself counts as drawing on the CPU, so the constructor sets
    // it aside for the canvas.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return true;
    const std::string name = info.name ? info.name : "";
    // Searching back from position 0 tests the start of the name, so "opengl" and "opengles2" go
    // on to the check below; drivers of other kinds count as a real GPU.
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time through SDL, so that nothing here has to link against OpenGL. If the
    // function or its answer is missing, the text stays empty and the renderer is kept.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    const std::string gl = text ? reinterpret_cast<const char*>(text) : "";
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software") != std::string::npos;
}

// SDL_image is opened with the first screenshot rather than linked: linked, it and the image
// libraries under it (TIFF, WebP, JPEG, AVIF...) are mapped and relocated as the game starts,
// though it only ever writes PNG files.
struct ImageCalls {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
};

// The library, loaded and set up once by whichever thread asks first (never closed); nullptr
// with SDL's error set to the reason when it cannot be.
const ImageCalls* imageLibrary() {
    static SharedLibrary library("libSDL2_image-2.0.so.0");
    static const ImageCalls* loaded = []() -> const ImageCalls* {
        static ImageCalls calls;
        if (!library.find("IMG_Init", calls.init) || !library.find("IMG_SavePNG", calls.savePng))
            return nullptr;
        calls.init(IMG_INIT_PNG);
        return &calls;
    }();
    if (!loaded) SDL_SetError("SDL_image could not be loaded: %s", library.error().c_str());
    return loaded;
}

// Writes surface to path as PNG; false with SDL's error set on failure.
bool savePng(SDL_Surface* surface, const std::string& path) {
    const ImageCalls* image = imageLibrary();
    return image && image->savePng(surface, path.c_str()) == 0;
}

// Call this right after the SDL call that failed: the message is read here, and another SDL call
// in between could replace it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

constexpr std::uint64_t keepFrames = 300;            // pictures and scaled copies not drawn for 5 s go
constexpr std::size_t scaledPixelBudget = 8 << 20;   // scaled copies kept at most (32 MB)
constexpr std::size_t largePicturePixels = 1 << 20;  // a picture this large is kept only while sampled
constexpr std::size_t openingCopyPixels = 1 << 12;   // smaller ones open converted whole (see firstCopy)
constexpr std::size_t keptReaders = 3;               // threads reading scaled copies kept on disk
constexpr int fadingSize = 256;                      // fading sprites up to this size snap to even sizes

// The source rectangle of a quad in texels of a width x height image.
CanvasRect sourceRect(const QuadCommand& q, int width, int height) {
    // The source values are fractions of the image: srcX 0.25 in an image 256 wide is texel 64.
    // Position and size are turned into whole texels separately, so a very thin slice can come out
    // 0 wide; callers draw nothing then.
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    return {nearestWhole(q.srcX * w), nearestWhole(q.srcY * h), nearestWhole(q.srcW * w),
            nearestWhole(q.srcH * h)};
}

// True for a 32-bit surface laid out as 0x??RRGGBB words, which the canvas composes into.
bool canvasLayout(const SDL_Surface* s) {
    // The top byte may be alpha or unused. The pitch must divide by 4 because the canvas counts
    // its stride in whole pixels.
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
           f->Bmask == 0x000000ffu && s->pitch % 4 == 0;
}

}  // namespace

std::size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
    std::uint64_t h = k.id * 0x9e3779b97f4a7c15ull ^ k.version;
    // The cast keeps a negative coordinate from spreading its sign over the upper half of the
    // hash.
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ull;
    // The shift binds tighter than the exclusive or: high bits are folded into the low ones, which
    // pick the slot when scaled() takes the hash modulo the size of seen_.
    return static_cast<std::size_t>(h ^ h >> 29);
}

SdlRenderer::SdlRenderer(SDL_Window* window, Screen logical, SdlRendererOptions options)
    : window_(window), logical_(logical) {
    if (!window) throw std::runtime_error("SdlRenderer needs a window");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // SDL's framebuffer hint set to 0 asks for a window drawn without the graphics card: the
    // canvas then draws it at once, without opening a GPU renderer only to set it aside.
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const bool unaccelerated =
        acceleration && (std::strcmp(acceleration, "0") == 0 || SDL_strcasecmp(acceleration, "false") == 0);
    if (!options.software && !unaccelerated) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window, -1, flags);
        // Without a GPU the canvas is the faster way to draw.
        if (renderer_ && drawsOnTheCpu(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    try {
        if (renderer_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            white_.texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
            if (!white_.texture) fail("cannot create a texture");
            const std::uint32_t pixel = 0xffffffffu;
            SDL_UpdateTexture(white_.texture, nullptr, &pixel, 4);
            SDL_SetTextureBlendMode(white_.texture, SDL_BLENDMODE_BLEND);
            white_.width = white_.height = 1;
        } else if (!SDL_GetWindowSurface(window)) {
            fail("cannot draw into the window");
        } else {
            // A few threads share the frame's bands; PELLARIX_CANVAS_THREADS sets how many (1 for
            // instruction counts of the whole frame under callgrind).
            const char* wanted = std::getenv("PELLARIX_CANVAS_THREADS");
            const int threads = wanted ? std::atoi(wanted) : 0;
            canvas_.setThreads(
                threads > 0 ? std::min(threads, 64)
                            : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
        }
        into_ = &canvas_;
        whitePixel_.width = whitePixel_.height = 1;
        whitePixel_.pixels = {0xffffffffu};
        whitePixel_.opaque = true;
        text_ = std::make_unique<SdlTextCache>(renderer_, options.textCacheEntries);
    } catch (...) {
        if (white_.texture) SDL_DestroyTexture(white_.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        throw;
    }
}

void SdlRenderer::keepScaledCopiesIn(std::filesystem::path folder) {
    text_->keepTextsIn(folder);
    readingAhead_ = {};
    store_ = ScaledStore(std::move(folder));
    if (!renderer_ && store_.enabled() && presented_ == 0)
        readingAhead_ = std::async(std::launch::async, [store = store_] {
            Ahead ahead;
            ahead.list = store.openingList();
            ahead.images = store.loadAll(ahead.list);
            return ahead;
        });
}

void SdlRenderer::takeReadAhead() {
    if (readingAhead_.valid()) ahead_ = readingAhead_.get();
}

SdlRenderer::~SdlRenderer() {
    // What holds SDL textures is let go before the renderer, since SDL_DestroyRenderer frees the
    // textures that belong to it and they must not be destroyed again afterwards.
    text_.reset();
    releaseTextures();
    if (white_.texture) SDL_DestroyTexture(white_.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

std::string SdlRenderer::driverName() const {
    if (!renderer_) return "software";
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

void SdlRenderer::releaseTextures() {
    canvas_.finish();  // queued drawing may name the pictures
    for (Uploaded& u : textures_)
        if (u.texture) SDL_DestroyTexture(u.texture);
    textures_.clear();
    pictures_.clear();
    scaled_.clear();
    scaledPixels_ = 0;
    seen_ = {};
    // The destructor has already reset text_ when it calls this, hence the check.
    if (text_) text_->clear();
}

std::size_t SdlRenderer::uploadedTextures() const {
    // On the canvas path a picture counts while its full-size pixels are held; one known only
    // through scaled copies does not.
    if (!renderer_)
        return static_cast<std::size_t>(std::count_if(pictures_.begin(), pictures_.end(),
                                                      [](const Picture& p) { return !p.levels.empty(); }));
    return static_cast<std::size_t>(std::count_if(textures_.begin(), textures_.end(),
                                                  [](const Uploaded& u) { return u.texture != nullptr; }));
}

void SdlRenderer::beginFrame(Color clear) {
    ++frame_;
    text_->checkLibraries();
    clear_ = clear;
    cleared_ = false;
    listCount_ = 0;
    if (renderer_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        canvas_.attach(nullptr, 0, 0, 0);
        return;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (canvasLayout(surface)) {
        canvas_.attach(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                       surface->pitch / 4);
    } else {
        spare_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        canvas_.attach(spare_.data(), surface->w, surface->h, surface->w);
    }
    into_ = &canvas_;
}

void SdlRenderer::submit(const DrawList& list, const TextureLibrary& library) {
    // Textures not made yet (a scene opening, a picture drawn for the first time) are made
    // before drawing, side by side.
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        w = canvas_.width(), h = canvas_.height();
    const Letterbox box = Letterbox::fit(static_cast<float>(w), static_cast<float>(h), logical_);
    const Mapping map{box.left, box.top, box.scale};
    drawnIds_.clear();
    kept_.clear();
    if (!renderer_ && presented_ == 0 && store_.enabled()) noteOpeningUses(list, library, map);
    for (const DrawCommand& c : list.commands())
        if (c.kind == DrawCommand::Kind::Quad && c.quad.texture != TextureLibrary::white) {
            if (!renderer_ && store_.enabled()) noteKept(c.quad, library, map);
            drawnIds_.push_back(c.quad.texture);
        }
    if (!kept_.empty()) lendKept(library);
    if (!renderer_) findNew(list, library, map);
    if (kept_.empty())
        prepareDrawn(library);
    else
        prepareWithKept(library);
    if (!fresh_.empty()) convertNew(library);
    if (listCount_ == lists_.size()) {
        lists_.emplace_back();
        libraries_.push_back(nullptr);
    }
    lists_[listCount_] = list;  // reuses the copy's storage
    libraries_[listCount_++] = &library;
    if (renderer_) {
        if (!cleared_) {
            const SDL_Rect view{
                static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height))};
            SDL_SetRenderDrawColor(renderer_, channel(clear_.r), channel(clear_.g), channel(clear_.b), 255);
            SDL_RenderFillRect(renderer_, &view);
            SDL_RenderSetClipRect(renderer_, &view);
            cleared_ = true;
        }
        draw(list, library, map, 0);
        return;
    }
    if (!canvas_.pixels()) return;
    const CanvasRect view{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                          static_cast<int>(std::lround(box.width)),
                          static_cast<int>(std::lround(box.height))};
    std::size_t from = 0;
    if (!cleared_) {
        // Bars, then the screen's clear colour unless an opaque picture covers it all.
        canvas_.setClip({0, 0, canvas_.width(), canvas_.height()});
        canvas_.fill({0, 0, canvas_.width(), view.y}, {0, 0, 0, 1});
        canvas_.fill({0, view.y + view.h, canvas_.width(), canvas_.height() - view.y - view.h}, {0, 0, 0, 1});
        canvas_.fill({0, view.y, view.x, view.h}, {0, 0, 0, 1});
        canvas_.fill({view.x + view.w, view.y, canvas_.width() - view.x - view.w, view.h}, {0, 0, 0, 1});
        canvas_.setClip(view);
        for (const DrawCommand& c : list.commands())
            if (c.kind == DrawCommand::Kind::Quad) knowOpacity(c.quad, library, map);
        const std::optional<std::size_t> cover = firstVisible(list, view, map);
        from = cover.value_or(0);
        if (!cover) canvas_.fill(view, clear_);
        cleared_ = true;
    } else {
        from = firstVisible(list, view, map).value_or(0);
    }
    draw(list, library, map, from);
}

std::optional<std::size_t> SdlRenderer::firstVisible(const DrawList& list, CanvasRect view,
                                                     Mapping map) const {
    const auto& commands = list.commands();
    // Searching from the end finds the last covering quad, and the commands before it can be
    // skipped because they would be painted over. White quads do not qualify, as slot 0 of
    // pictures_ is not filled in.
    for (std::size_t i = commands.size(); i-- > 0;) {
        const DrawCommand& c = commands[i];
        if (c.kind != DrawCommand::Kind::Quad) continue;
        const QuadCommand& q = c.quad;
        if (q.rotation != 0 || q.color.a < 1 || q.texture >= pictures_.size()) continue;
        const Picture& p = pictures_[q.texture];
        if (p.version == 0 || !p.opaque) continue;
        const float x0 = map.left + (q.center.x - q.size.x * 0.5f) * map.scale;
        const float y0 = map.top + (q.center.y - q.size.y * 0.5f) * map.scale;
        const float x1 = x0 + q.size.x * map.scale, y1 = y0 + q.size.y * map.scale;
        // The quad must reach all four edges of the view without tolerance. At left 100 and scale
        // 1, a quad 800 wide centred on 400 spans 100 to 900 and covers a view of that span; at
        // 799 wide it starts at 100.5 and does not.
        if (x0 <= static_cast<float>(view.x) && y0 <= static_cast<float>(view.y) &&
            x1 >= static_cast<float>(view.x + view.w) && y1 >= static_cast<float>(view.y + view.h))
            return i;
    }
    return std::nullopt;
}

void SdlRenderer::draw(const DrawList& list, const TextureLibrary& library, Mapping map, std::size_t from) {
    const auto& commands = list.commands();
    for (std::size_t i = from; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::Quad)
            drawQuad(c.quad, library, map);
        else
            drawText(c.text, map);
    }
}

void SdlRenderer::endFrame() {
    if (renderer_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderPresent(renderer_);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        if (canvas_.pixels() && !cleared_) {
            canvas_.setClip({0, 0, canvas_.width(), canvas_.height()});
            canvas_.fill({0, 0, canvas_.width(), canvas_.height()}, {0, 0, 0, 1});
        }
        canvas_.finish();
        if (canvas_.pixels() && !canvasLayout(surface)) {
            SDL_Surface* from =
                SDL_CreateRGBSurfaceWithFormatFrom(spare_.data(), canvas_.width(), canvas_.height(), 32,
                                                   canvas_.width() * 4, SDL_PIXELFORMAT_RGB888);
            if (from) {
                SDL_BlitSurface(from, nullptr, surface, nullptr);
                SDL_FreeSurface(from);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
        canvas_.attach(nullptr, 0, 0, 0);
    }
    lastClear_ = clear_;
    for (std::size_t i = 0; i < listCount_; ++i)
        if (std::find(libraries_.begin(), libraries_.begin() + static_cast<std::ptrdiff_t>(i),
                      libraries_[i]) == libraries_.begin() + static_cast<std::ptrdiff_t>(i))
            forgetReleased(*libraries_[i]);
    // The moment StartupBench measures start-up to.
    if (!framePresented_ && std::getenv("PELLARIX_STARTUP_MARK")) {
        std::fputs("presented\n", stderr);
        std::fflush(stderr);
    }
    framePresented_ = true;
    if (++presented_ == 1) {
        // The next start reads ahead what this first frame used, when that has changed.
        takeReadAhead();
        if (store_.enabled() && opened_ != ahead_.list) store_.rememberOpening(opened_);
        // The text library loads now, unless a text the first frame did not find kept loaded it:
        // loading holds up every thread that starts meanwhile.
        SdlTextCache::preload();
        opening_ = {};
        ahead_ = {};
        opened_ = {};
    }
    if (frame_ % 60 == 0) releaseUnused();
    // Full-screen pictures drawn only through their scaled copies since the last frame go at once.
    for (Picture& p : pictures_)
        if (!p.levels.empty() && p.lastSampled + 1 < frame_ &&
            p.levels[0].pixels.size() >= largePicturePixels)
            p.levels.clear();
}

// Runs after endFrame has finished the canvas, so no queued drawing still names the copies dropped
// here.
void SdlRenderer::forgetReleased(const TextureLibrary& library) {
    library.finishFrame();
    // An unchanged count means there is nothing to look for, which saves comparing versions in
    // most frames without a scene change.
    if (library.releases() == seenReleases_) return;
    seenReleases_ = library.releases();
    // Copies of textures the library let go (their version moved on) are let go too; they are
    // made again if drawn again.
    for (std::size_t id = 1; id < textures_.size(); ++id) {
        // A version that still matches keeps its copy. Lending does not change the version, so
        // textures whose pixels were lent after the upload stay.
        Uploaded& u = textures_[id];
        if (u.texture && u.version != library.version(static_cast<TextureId>(id))) {
            SDL_DestroyTexture(u.texture);
            u = Uploaded{};
        }
    }
    for (std::size_t id = 1; id < pictures_.size(); ++id)
        if (!pictures_[id].levels.empty() &&
            pictures_[id].version != library.version(static_cast<TextureId>(id)))
            pictures_[id] = Picture{};
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->first.version != library.version(it->first.id)) {
            scaledPixels_ -= it->second.image.pixels.size();
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

// Called each 60th frame, so an unused picture goes 301 to 360 frames after it was last drawn. Its
// version and opacity are forgotten with it and are learnt anew if it returns.
void SdlRenderer::releaseUnused() {
    for (Picture& p : pictures_)
        if (p.version != 0 && frame_ - p.lastFrame > keepFrames) p = Picture{};
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.lastFrame > keepFrames) {
            // Subtracted while the entry still exists; scaled() and scaledFirst() compare this sum
            // with the budget, so each removal has to lower it.
            scaledPixels_ -= it->second.image.pixels.size();
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

const SdlRenderer::Uploaded* SdlRenderer::texture(TextureId id, const TextureLibrary& library) {
    if (id == TextureLibrary::white) return &white_;
    // Growing the vector may move its entries, so a returned pointer holds only until the next
    // call with a higher id.
    if (textures_.size() <= id) textures_.resize(id + 1);
    Uploaded& u = textures_[id];
    if (u.texture && u.version == library.version(id)) return &u;
    const PixelImage* image = library.image(id);
    if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
    // Read after image(), which may have made a released texture again under a new version.
    const std::uint64_t version = library.version(id);
    // An SDL texture has a fixed size: a new image of the same size is written into the old
    // texture, another size needs a new one.
    if (u.texture && (u.width != image->width() || u.height != image->height())) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      image->width(), image->height());
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
        u.width = image->width();
        u.height = image->height();
    }
    std::vector<std::uint8_t> pixels = pixelsWithBledEdges(*image);  // no dark fringe when filtered
    SDL_UpdateTexture(u.texture, nullptr, pixels.data(), image->width() * 4);
    u.version = version;
    // This comes last because image may point at the very pixels that are let go here.
    library.lend(id);  // the uploaded copy is the one kept
    return &u;
}

SdlRenderer::Picture* SdlRenderer::picture(TextureId id, const TextureLibrary& library, bool needPixels) {
    if (id == TextureLibrary::white) return nullptr;
    if (pictures_.size() <= id) pictures_.resize(id + 1);
    Picture& p = pictures_[id];
    // Version and opacity outlive the pixels, which endFrame may drop. A caller that needs no
    // pixels is content with such an entry; any other has the picture converted again.
    if ((!p.levels.empty() || (!needPixels && p.version != 0)) && p.version == library.version(id)) {
        p.lastFrame = frame_;
        return &p;
    }
    // A recipe's pixels are handed over and converted as they go; a fixed image is copied.
    PixelImage taken = library.take(id);
    const PixelImage* image = taken.width() > 0 ? &taken : library.image(id);
    if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
    p.lastFrame = frame_;
    into_->finish();  // queued drawing may name the old picture
    p.levels.clear();
    // Half sizes are made when first drawn.
    p.levels.push_back(image == &taken ? CanvasImage::from(std::move(taken)) : CanvasImage::from(*image));
    p.version = library.version(id);
    p.opaque = p.levels[0].opaque;
    // Counted as sampled, so that endFrame does not drop a large picture in the same frame that
    // loaded it.
    p.lastSampled = frame_;
    return &p;
}

void SdlRenderer::findNew(const DrawList& list, const TextureLibrary& library, Mapping map) {
    fresh_.clear();
    for (const DrawCommand& c : list.commands()) {
        if (c.kind != DrawCommand::Kind::Quad) continue;
        const QuadCommand& q = c.quad;
        if (q.texture == TextureLibrary::white || q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) continue;
        // Known in this version: converted, or drawn from scaled copies (a new size of one whose
        // levels were let go is converted where it is drawn).
        if (q.texture < pictures_.size() && pictures_[q.texture].version == library.version(q.texture))
            continue;
        const Sized sized = sizedOf(q, library, q.size.x * map.scale, q.size.y * map.scale);
        if (!sized.key) continue;
        const ScaledKey& key = *sized.key;
        const bool resized = key.width != key.w || key.height != key.h;
        if (resized && (scaled_.count(key) != 0 || firstCopy(key, library))) continue;  // a scaled copy
        // The half sizes drawQuad samples it from.
        int levels = 0;
        while (resized && (key.w >> (levels + 1)) >= key.width && (key.h >> (levels + 1)) >= key.height)
            ++levels;
        auto known =
            std::find_if(fresh_.begin(), fresh_.end(), [&](const Fresh& f) { return f.id == q.texture; });
        if (known != fresh_.end()) {
            known->levels = std::max(known->levels, levels);
            continue;
        }
        fresh_.push_back({q.texture, levels});
    }
    if (fresh_.empty()) return;
    if (adopted_.size() <= library.size()) {
        adopted_.resize(library.size() + 1);
        adoptLevels_.resize(library.size() + 1, 0);
    }
    for (const Fresh& f : fresh_) adoptLevels_[f.id] = f.levels + 1;
}

namespace {

// A picture's canvas form and the half sizes down to `levels` of them, as drawQuad makes them.
void convertWithLevels(std::vector<CanvasImage>& levels, CanvasImage first, int halves) {
    levels.push_back(std::move(first));
    while (static_cast<int>(levels.size()) <= halves && levels.back().width > 8 && levels.back().height > 8)
        levels.push_back(levels.back().halved());
}

}  // namespace

void SdlRenderer::prepareDrawn(const TextureLibrary& library) {
    if (fresh_.empty()) {
        library.prepare(drawnIds_);
        return;
    }
    // New pictures the library makes now are converted on its making threads as they come.
    library.prepare(drawnIds_, [this](TextureId id, PixelImage& image) {
        if (id >= adoptLevels_.size() || adoptLevels_[id] == 0 || image.width() <= 0 || image.height() <= 0)
            return false;
        convertWithLevels(adopted_[id], CanvasImage::from(std::move(image)), adoptLevels_[id] - 1);
        return true;
    });
}

void SdlRenderer::convertNew(const TextureLibrary& library) {
    // Those made before this frame are converted here, side by side when there is much to do (a
    // picture or two are converted where they are drawn, as ever).
    rest_.clear();
    std::size_t pixels = 0;
    for (const Fresh& f : fresh_)
        if (adopted_[f.id].empty()) {
            rest_.push_back(f);
            const auto [iw, ih] = library.imageSize(f.id);
            pixels += static_cast<std::size_t>(iw) * static_cast<std::size_t>(ih);
        }
    constexpr std::size_t worthThreads = 1 << 17;
    if (rest_.size() >= 2 && pixels >= worthThreads) convertSideBySide(library);
    into_->finish();  // queued drawing may name the old pictures
    for (const Fresh& f : fresh_) {
        adoptLevels_[f.id] = 0;
        if (adopted_[f.id].empty()) continue;
        if (pictures_.size() <= f.id) pictures_.resize(f.id + 1);
        Picture& p = pictures_[f.id];
        p.levels = std::move(adopted_[f.id]);
        adopted_[f.id].clear();
        p.version = library.version(f.id);
        p.opaque = p.levels[0].opaque;
        p.lastFrame = p.lastSampled = frame_;
    }
}

void SdlRenderer::convertSideBySide(const TextureLibrary& library) {
    const std::size_t n = rest_.size();
    std::vector<PixelImage> taken(n);
    std::vector<const PixelImage*> source(n);
    for (std::size_t i = 0; i < n; ++i) {
        taken[i] = library.take(rest_[i].id);
        source[i] = taken[i].width() > 0 ? &taken[i] : library.image(rest_[i].id);
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++) {
            const PixelImage* image = source[i];
            if (!image || image->width() <= 0 || image->height() <= 0) continue;
            const TextureId id = rest_[i].id;
            convertWithLevels(
                adopted_[id],
                image == &taken[i] ? CanvasImage::from(std::move(taken[i])) : CanvasImage::from(*image),
                rest_[i].levels);
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(n, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

void SdlRenderer::knowOpacity(const QuadCommand& q, const TextureLibrary& library, Mapping map) {
    if (q.texture != TextureLibrary::white && q.size.x > 0 && q.size.y > 0 && q.color.a > 0) {
        // A large picture drawn resized for the first time learns it from its scaled copy.
        const Sized sized = sizedOf(q, library, q.size.x * map.scale, q.size.y * map.scale);
        const ScaledKey* key = sized.key ? &*sized.key : nullptr;
        if (key && (key->width != key->w || key->height != key->h) &&
            (scaled_.count(*key) != 0 || scaledFirst(*key, library) != scaled_.end()))
            return;
    }
    picture(q.texture, library, false);
}

const CanvasImage* SdlRenderer::scaled(const ScaledKey& key, const CanvasImage& source) {
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastFrame = frame_;
        return &it->second.image;
    }
    // A size drawn for the first time is sampled; drawn again (in this frame or a later one),
    // it is worth a scaled copy.
    ScaledKey& seen = seen_[ScaledHash{}(key) % seen_.size()];
    const std::size_t pixels = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
    // Beyond the budget no copy is made until old ones are dropped. Four copies of 1920x1080
    // (8,294,400 pixels) fit into 8,388,608; a fifth keeps being sampled.
    if (!(seen == key) || scaledPixels_ + pixels > scaledPixelBudget) {
        seen = key;
        return nullptr;
    }
    // Made among the canvas's threads before the frame is drawn.
    CanvasImage& made = scaled_.emplace(key, Scaled{CanvasImage{}, frame_}).first->second.image;
    // The entry is in the map first, so that resample writes into the place where the copy will
    // live.
    into_->resample(source, key.x, key.y, key.w, key.h, key.width, key.height, made);
    scaledPixels_ += pixels;
    return &made;
}

std::uint64_t SdlRenderer::storeKeyOf(std::uint64_t contentKey, const ScaledKey& key) {
    return ScaledStore::keyOf(contentKey, key.x, key.y, key.w, key.h, key.width, key.height);
}

bool SdlRenderer::firstCopy(const ScaledKey& key, const TextureLibrary& library) const {
    if (key.width == key.w && key.height == key.h) return false;
    const std::size_t pixels = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
    if (scaledPixels_ + pixels > scaledPixelBudget) return false;
    const auto [iw, ih] = library.imageSize(key.id);
    const std::size_t size = static_cast<std::size_t>(iw) * static_cast<std::size_t>(ih);
    const Picture* p = key.id < pictures_.size() ? &pictures_[key.id] : nullptr;
    // A large picture drawn resized for the first time in this version.
    if (size >= largePicturePixels) return !p || p->version != key.version;
    // In the window's first frame, a picture drawn only resized, one copy for each size, until
    // something needs it whole.
    return size >= openingCopyPixels && openingCopy(key) &&
           (!p || p->version != key.version || p->levels.empty());
}

void SdlRenderer::noteOpeningUses(const DrawList& list, const TextureLibrary& library, Mapping map) {
    opening_.clear();
    for (const DrawCommand& c : list.commands()) {
        if (c.kind != DrawCommand::Kind::Quad || c.quad.texture == TextureLibrary::white) continue;
        const QuadCommand& q = c.quad;
        if (q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) continue;
        const Sized sized = sizedOf(q, library, q.size.x * map.scale, q.size.y * map.scale);
        if (!sized.key) continue;
        OpeningUse& use = opening_[q.texture];
        const ScaledKey& key = *sized.key;
        if (key.width == key.w && key.height == key.h)
            use.whole = true;
        else if (std::find(use.keys.begin(), use.keys.end(), key) == use.keys.end())
            use.keys.push_back(key);
    }
}

const SdlRenderer::OpeningUse* SdlRenderer::openingUse(TextureId id) const {
    if (presented_ != 0) return nullptr;
    const auto it = opening_.find(id);
    return it == opening_.end() || it->second.whole ? nullptr : &it->second;
}

bool SdlRenderer::openingCopy(const ScaledKey& key) const {
    // The keys were noted before the library made the picture: its version may have moved on.
    const OpeningUse* use = openingUse(key.id);
    return use && std::any_of(use->keys.begin(), use->keys.end(), [&](ScaledKey k) {
               k.version = key.version;
               return k == key;
           });
}

void SdlRenderer::lendKept(const TextureLibrary& library) {
    // The library need not make a picture whose every size drawn has its copy on disk; one
    // drawn at a size not kept is made, and the copies read are used all the same.
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const TextureId id = kept_[i].key.id;
        if (std::any_of(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const Kept& k) { return k.key.id == id; }))
            continue;
        const OpeningUse* use = openingUse(id);
        const auto copies = static_cast<std::size_t>(
            std::count_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key.id == id; }));
        if (!use || copies == use->keys.size()) library.lend(id);
    }
}

void SdlRenderer::noteKept(const QuadCommand& q, const TextureLibrary& library, Mapping map) {
    if (q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) return;
    const std::uint64_t content = library.contentKey(q.texture);
    if (content == 0) return;
    const Sized sized = sizedOf(q, library, q.size.x * map.scale, q.size.y * map.scale);
    if (!sized.key || scaled_.count(*sized.key) != 0 || !firstCopy(*sized.key, library)) return;
    const ScaledKey& key = *sized.key;
    // One copy of a large picture a frame, as scaledFirst makes; one for each size of one opening.
    const bool sizes = openingUse(key.id) != nullptr;
    for (const Kept& k : kept_)
        if (sizes ? k.key == key : k.key.id == key.id) return;
    const std::uint64_t storeKey = storeKeyOf(content, key);
    if (!store_.has(storeKey)) return;
    kept_.push_back({key, storeKey, std::nullopt});
}

void SdlRenderer::prepareWithKept(const TextureLibrary& library) {
    // A few readers, the largest copies first, beside the library making the list's pictures.
    takeReadAhead();
    for (Kept& k : kept_)
        for (std::size_t i = 0; i < ahead_.list.size() && !k.image; ++i)
            if (ahead_.images[i] &&
                ahead_.list[i] == ScaledStore::Wanted{k.storeKey, k.key.width, k.key.height})
                k.image = std::exchange(ahead_.images[i], std::nullopt);
    std::vector<std::size_t> order(kept_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto words = [this](std::size_t i) {
        return static_cast<std::int64_t>(kept_[i].key.width) * kept_[i].key.height;
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words(a) > words(b); });
    std::atomic<std::size_t> next{0};
    auto read = [this, &next, &order] {
        for (std::size_t n = next++; n < order.size(); n = next++) {
            Kept& k = kept_[order[n]];
            if (!k.image) k.image = store_.load(k.storeKey, k.key.width, k.key.height);
        }
    };
    std::vector<std::thread> readers;
    const auto missing = static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const Kept& k) { return !k.image; }));
    const std::size_t count = std::min(missing, keptReaders);
    for (std::size_t t = 0; t < count; ++t) readers.emplace_back(read);
    prepareDrawn(library);
    for (std::thread& reader : readers) reader.join();
    for (Kept& k : kept_) {
        const ScaledKey& key = k.key;
        if (!k.image || !firstCopy(key, library)) continue;
        if (pictures_.size() <= key.id) pictures_.resize(key.id + 1);
        Picture& p = pictures_[key.id];
        if (!p.levels.empty()) into_->finish();  // queued drawing may name the old picture
        p = Picture{};
        p.version = key.version;
        p.opaque = k.image->opaque;
        p.lastFrame = frame_;
        scaledPixels_ += static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
        scaled_.emplace(key, Scaled{std::move(*k.image), frame_});
        // A copy that failed to read is made again by scaledFirst, which names it then.
        if (presented_ == 0) opened_.push_back({k.storeKey, key.width, key.height});
    }
    kept_.clear();
}

SdlRenderer::ScaledMap::iterator SdlRenderer::scaledFirst(const ScaledKey& key,
                                                          const TextureLibrary& library) {
    // Its scaled copy is made straight from the library's pixels, so that no full-size copy is
    // made beside them.
    if (!firstCopy(key, library)) return scaled_.end();
    if (pictures_.size() <= key.id) pictures_.resize(key.id + 1);
    Picture& p = pictures_[key.id];
    const std::size_t pixels = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
    // A picture opening at several sizes stays with the library for the others.
    const OpeningUse* use = openingUse(key.id);
    PixelImage taken = use && use->keys.size() > 1 ? PixelImage() : library.take(key.id);
    const PixelImage* image = taken.width() > 0 ? &taken : library.image(key.id);
    if (!image || image->width() <= 0 || image->height() <= 0) return scaled_.end();
    if (!p.levels.empty()) into_->finish();  // queued drawing may name the old picture
    p = Picture{};
    Scaled made{
        image == &taken
            ? CanvasImage::resampledFrom(std::move(taken), key.x, key.y, key.w, key.h, key.width, key.height)
            : CanvasImage::resampledFrom(*image, key.x, key.y, key.w, key.h, key.width, key.height),
        frame_};
    p.version = key.version;
    p.opaque = made.image.opaque;
    p.lastFrame = frame_;
    scaledPixels_ += pixels;
    if (const std::uint64_t content = library.contentKey(key.id); content != 0 && store_.enabled()) {
        const std::uint64_t storeKey = storeKeyOf(content, key);
        if (store_.save(storeKey, made.image) && presented_ == 0)
            opened_.push_back({storeKey, key.width, key.height});
    }
    return scaled_.emplace(key, std::move(made)).first;
}

SdlRenderer::Sized SdlRenderer::sizedOf(const QuadCommand& q, const TextureLibrary& library, float w,
                                        float h) {
    const auto [iw, ih] = library.imageSize(q.texture);
    const CanvasRect src = sourceRect(q, iw, ih);
    // An empty source gives a result without a key, which drawQuad takes as nothing to draw.
    if (src.w <= 0 || src.h <= 0) return {};
    int tw = std::max(1, nearestWhole(w)), th = std::max(1, nearestWhole(h));
    // Fading sprites (dust, sparks) mostly live a moment and change size as they go: drawn
    // at the nearest even size (at most a pixel off, about the same centre), they share
    // half as many scaled copies.
    if (q.color.a < 1 && q.rotation == 0 && (tw != src.w || th != src.h) && tw <= fadingSize &&
        th <= fadingSize) {
        // A sprite of 13.4 x 12.6 becomes 14 x 12. The drawn size changes along with the key, so
        // the copy is placed pixel for pixel rather than stretched back.
        tw = std::max(2, 2 * nearestWhole(w * 0.5f));
        th = std::max(2, 2 * nearestWhole(h * 0.5f));
        w = static_cast<float>(tw);
        h = static_cast<float>(th);
    }
    // With the version in the key, a replaced image cannot be served by a copy of the old one.
    return {ScaledKey{q.texture, library.version(q.texture), src.x, src.y, src.w, src.h, tw, th}, w, h};
}

void SdlRenderer::drawQuad(const QuadCommand& q, const TextureLibrary& library, Mapping map) {
    if (q.color.a <= 0 || q.size.x <= 0 || q.size.y <= 0) return;
    float w = q.size.x * map.scale, h = q.size.y * map.scale;  // fading sprites may snap (below)
    const float cx = map.left + q.center.x * map.scale, cy = map.top + q.center.y * map.scale;
    if (renderer_) {
        const Uploaded* u = texture(q.texture, library);
        if (!u) return;
        const CanvasRect r = sourceRect(q, u->width, u->height);
        const SDL_Rect src{r.x, r.y, r.w, r.h};
        if (src.w <= 0 || src.h <= 0) return;
        const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
        // SDL keeps these values with the texture, so they are set for each quad; otherwise the
        // tint of the previous one would remain.
        SDL_SetTextureColorMod(u->texture, channel(q.color.r), channel(q.color.g), channel(q.color.b));
        SDL_SetTextureAlphaMod(u->texture, channel(q.color.a));
        const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
        // SDL turns clockwise on screen; the list's angles are counter-clockwise.
        if (q.rotation == 0 && flip == 0)
            SDL_RenderCopyF(renderer_, u->texture, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, u->texture, &src, &dst, -q.rotation, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const CanvasImage* image = &whitePixel_;
    CanvasRect src{0, 0, 1, 1};
    if (q.texture != TextureLibrary::white) {
        const Sized sized = sizedOf(q, library, w, h);
        if (!sized.key) return;
        const ScaledKey key = *sized.key;
        src = {key.x, key.y, key.w, key.h};
        const int tw = key.width, th = key.height;
        w = sized.w;
        h = sized.h;
        const bool resized = tw != src.w || th != src.h;
        // A scaled copy made before serves without the full-size picture.
        auto made = resized ? scaled_.find(key) : scaled_.end();
        if (made == scaled_.end() && resized) made = scaledFirst(key, library);
        if (made != scaled_.end()) {
            // Copy and picture entry are both kept from ageing, but lastSampled is left alone, so
            // the full-size pixels of a large picture can go while its copy is in use.
            made->second.lastFrame = frame_;
            if (q.texture < pictures_.size()) pictures_[q.texture].lastFrame = frame_;
            image = &made->second.image;
            src = {0, 0, tw, th};
        } else {
            Picture* p = picture(q.texture, library);
            if (!p) return;
            p->lastSampled = frame_;
            image = &p->levels[0];
            if (const CanvasImage* copy = resized ? scaled(key, *image) : nullptr) {
                image = copy;
                src = {0, 0, tw, th};
            } else if (resized) {
                // Sampled from the smallest half-size level still at least as large as drawn.
                std::size_t level = 0;
                // For a 1024x1024 source drawn at 200x200, 512 and 256 are still large enough and
                // 128 is not, so level 2 is used with k = 4, and a source x of 512 becomes 128.
                while ((src.w >> (level + 1)) >= tw && (src.h >> (level + 1)) >= th) {
                    if (level + 1 == p->levels.size()) {
                        if (p->levels.back().width <= 8 || p->levels.back().height <= 8) break;
                        // Levels are made one at a time as they are needed and then stay with the
                        // picture.
                        CanvasImage half = p->levels.back().halved();
                        p->levels.push_back(std::move(half));
                    }
                    ++level;
                }
                if (level > 0) {
                    image = &p->levels[level];
                    const int k = 1 << level;
                    src = {src.x / k, src.y / k, std::max(1, src.w / k), std::max(1, src.h / k)};
                }
            }
        }
    }
    CanvasPlacement at;
    // A width that rounds to the source's is drawn at exactly that width, so texels map one to
    // one: 63.7 becomes 64 for a 64-wide source. The white pixel is exempt, or a plain quad 1.3
    // wide would shrink to 1.
    at.w =
        static_cast<float>(src.w) == std::round(w) && image != &whitePixel_ ? static_cast<float>(src.w) : w;
    at.h =
        static_cast<float>(src.h) == std::round(h) && image != &whitePixel_ ? static_cast<float>(src.h) : h;
    // Worked out from the adjusted size, so that the quad keeps its centre.
    at.x = cx - at.w * 0.5f;
    at.y = cy - at.h * 0.5f;
    at.rotation = q.rotation;
    at.pivot = {at.w * 0.5f, at.h * 0.5f};
    at.flipX = q.flipX;
    at.flipY = q.flipY;
    at.tint = q.color;
    at.clampEdges = image == &whitePixel_;  // a plain quad is solid to its edges
    at.shareTurns = true;                   // stones turning together share their turned copies
    into_->draw(*image, src, at);
}

void SdlRenderer::drawText(const TextCommand& t, Mapping map) {
    if (t.color.a <= 0 || t.fontSize <= 0) return;
    const float size = t.fontSize * map.scale;  // output pixels
    int pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    // Text is drawn at whole pixel sizes and the rest is scaled: size 18.4 gives pixelSize 18 and
    // k = 1.022.
    float k = size / static_cast<float>(pixelSize);  // fractional sizes scale the picture
    // Divided by k because the picture is scaled by k afterwards. A visible outline is at least 1
    // pixel, so it does not vanish at small scales.
    int outline = t.outline.a > 0 && t.outlineWidth > 0
                      ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * map.scale / k)))
                      : 0;
    const SdlTextCache::Entry* e = text_->get(t, pixelSize, outline);
    if (!e) return;
    std::shared_ptr<const CanvasImage> picture = e->image;
    CanvasRect src{0, 0, e->width, e->height};
    if (!renderer_ && t.rotation == 0 && k != 1) {
        // An upright text at a fractional size is drawn from a copy scaled to the nearest whole
        // size, kept with the text, rather than sampled again every frame.
        const int tw = std::max(1, nearestWhole(static_cast<float>(e->width) * k)),
                  th = std::max(1, nearestWhole(static_cast<float>(e->height) * k));
        if (!e->resized || e->resized->width != tw || e->resized->height != th)
            e->resized =
                std::make_shared<const CanvasImage>(e->image->resampled(0, 0, e->width, e->height, tw, th));
        picture = e->resized;
        src = {0, 0, tw, th};
        // Taken again from the rounded width, so that the border below fits the copy: 100 pixels
        // at 1.022 become 102, and k becomes 1.02.
        k = static_cast<float>(tw) / static_cast<float>(e->width);
    }
    float w = static_cast<float>(src.w), h = static_cast<float>(src.h),
          border = static_cast<float>(e->outline) * k;
    if (src.w == e->width) w = static_cast<float>(e->width) * k, h = static_cast<float>(e->height) * k;
    const float ax = map.left + t.anchor.x * map.scale, ay = map.top + t.anchor.y * map.scale;
    float x = ax - w * 0.5f;
    // The outline hangs over the anchor, so that the letters line up with it: with the anchor at
    // 100 and a border of 3, the picture starts at 97. Right alignment mirrors this.
    if (t.align == TextAlign::Left) x = ax - border;
    if (t.align == TextAlign::Right) x = ax - w + border;
    if (renderer_) {
        SDL_FRect dst{x, ay - h * 0.5f, w, h};
        // Measured from the picture's top left corner, which puts the pivot on the anchor: the
        // text turns about that point whatever its alignment.
        SDL_FPoint pivot{ax - x, h * 0.5f};
        SDL_SetTextureAlphaMod(e->texture.get(), channel(t.color.a));
        SDL_RenderCopyExF(renderer_, e->texture.get(), nullptr, &dst, -t.rotation, &pivot, SDL_FLIP_NONE);
        return;
    }
    CanvasPlacement at;
    at.x = x;
    at.y = ay - h * 0.5f;
    at.w = w;
    at.h = h;
    at.rotation = t.rotation;
    at.pivot = {ax - x, h * 0.5f};
    at.tint = {1, 1, 1, t.color.a};
    into_->draw(picture, src, at);  // kept until drawn: the cache may let it go
}

Vec2 SdlRenderer::measureText(std::string_view text, float fontSize, bool bold) {
    if (fontSize <= 0) return {};
    // Measured at a whole size and scaled like drawn text: for 10.4 the result at size 10 is
    // multiplied by 1.04.
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    return text_->measure(text, pixelSize, bold) * (fontSize / static_cast<float>(pixelSize));
}

bool SdlRenderer::screenshot(const std::string& path) {
    // Before the first endFrame there is no finished frame to replay.
    if (!framePresented_) return false;
    return renderer_ ? rendererScreenshot(path) : canvasScreenshot(path);
}

bool SdlRenderer::canvasScreenshot(const std::string& path) {
    SoftwareCanvas shot;
    shot.resize(logical_.width, logical_.height);
    shot.fill({0, 0, logical_.width, logical_.height}, lastClear_);
    SoftwareCanvas* was = into_;
    into_ = &shot;
    for (std::size_t i = 0; i < listCount_; ++i) draw(lists_[i], *libraries_[i], {}, 0);
    into_ = was;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(shot.pixels(), shot.width(), shot.height(), 32,
                                                             shot.stride() * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* rgb = canvas ? SDL_ConvertSurfaceFormat(canvas, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    const bool ok = rgb && savePng(rgb, path);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(canvas);
    return ok;
}

bool SdlRenderer::rendererScreenshot(const std::string& path) {
    int w = logical_.width, h = logical_.height;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            logical_.width, logical_.height);
    if (target) {
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawColor(renderer_, channel(lastClear_.r), channel(lastClear_.g), channel(lastClear_.b),
                               255);
        SDL_RenderClear(renderer_);
        for (std::size_t i = 0; i < listCount_; ++i) draw(lists_[i], *libraries_[i], {}, 0);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);  // best effort: the window as presented
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                              surface->pitch) == 0;
    if (target) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
    }
    ok = ok && savePng(surface, path);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace px
