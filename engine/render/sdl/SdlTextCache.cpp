/*
 * Turns text commands into pictures that can be drawn. A look-up in get() goes from a key of every
 * pixel-changing property to the memory cache, then to the pack on disk, and only then to a font.
 * With a renderer the result is a texture and keepTextsIn() keeps no pack; without one it is a
 * canvas picture that also goes to the pack. The SDL_ttf calls are found once per process behind a
 * shared future, and each cache adds its own start, which its destructor undoes after closing the
 * fonts. A changed pack is stamped with the library versions before it is saved.
 */
#include "engine/render/sdl/SdlTextCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>

#include "engine/core/Checksum.h"
#include "engine/core/RawFile.h"
#include "engine/core/SharedLibrary.h"

namespace px {

// The SDL_ttf calls the cache makes, from the library opened at run time.
struct SdlTextCache::Ttf {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_Linked_Version) linkedVersion = nullptr;
    decltype(&TTF_GetFreeTypeVersion) freeTypeVersion = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_OpenFontRW) openFontRw = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontHinting) setHinting = nullptr;
    decltype(&TTF_SetFontOutline) setOutline = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderWrapped = nullptr;
    decltype(&TTF_SizeUTF8) size = nullptr;
    decltype(&TTF_FontHeight) height = nullptr;
    decltype(&TTF_FontLineSkip) lineSkip = nullptr;
};

namespace {

// SDL_ttf and FreeType (with HarfBuzz and what they load) are opened once, by whichever thread
// asks first, and never closed; nullptr with SDL's error set when they cannot be.
const SdlTextCache::Ttf* ttfLibrary() {
    static SharedLibrary library("libSDL2_ttf-2.0.so.0");
    static const SdlTextCache::Ttf* loaded = []() -> const SdlTextCache::Ttf* {
        static SdlTextCache::Ttf calls;
        // The chain stops at the first name not found, and one missing call fails the whole
        // library, so code holding a Ttf need not test single pointers.
        const bool all = library.find("TTF_Init", calls.init) && library.find("TTF_Quit", calls.quit) &&
                         library.find("TTF_Linked_Version", calls.linkedVersion) &&
                         library.find("TTF_GetFreeTypeVersion", calls.freeTypeVersion) &&
                         library.find("TTF_OpenFont", calls.openFont) &&
                         library.find("TTF_OpenFontRW", calls.openFontRw) &&
                         library.find("TTF_CloseFont", calls.closeFont) &&
                         library.find("TTF_SetFontHinting", calls.setHinting) &&
                         library.find("TTF_SetFontOutline", calls.setOutline) &&
                         library.find("TTF_SetFontWrappedAlign", calls.setWrappedAlign) &&
                         library.find("TTF_RenderUTF8_Blended_Wrapped", calls.renderWrapped) &&
                         library.find("TTF_SizeUTF8", calls.size) &&
                         library.find("TTF_FontHeight", calls.height) &&
                         library.find("TTF_FontLineSkip", calls.lineSkip);
        return all ? &calls : nullptr;
    }();
    if (!loaded) SDL_SetError("SDL_ttf could not be loaded: %s", library.error().c_str());
    return loaded;
}

// The library loaded and started on a thread of its own, once for the process. That thread keeps
// one start of SDL_ttf (FreeType's) for the process's whole life, so that each cache's own start
// and stop are cheap.
std::shared_future<const SdlTextCache::Ttf*>& ttfLoading() {
    // The async policy matters: a deferred task would run only when waited for, and the
    // zero-second poll in checkLibraries() would never see it ready.
    static std::shared_future<const SdlTextCache::Ttf*> loading =
        std::async(std::launch::async, []() -> const SdlTextCache::Ttf* {
            const SdlTextCache::Ttf* ttf = ttfLibrary();
            // No quit() matches this start; SDL_ttf counts its starts, so the quit() of a cache
            // only lowers the count.
            return ttf && ttf->init() == 0 ? ttf : nullptr;
        }).share();
    return loading;
}

std::uint8_t channel(float v) {
    // Clamping comes first because converting a float outside the byte's range is undefined.
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

SDL_Color sdlColor(Color c, bool opaque) {
    // An opaque colour ignores the command's alpha, so a fading text keeps one picture.
    return {channel(c.r), channel(c.g), channel(c.b), opaque ? std::uint8_t(255) : channel(c.a)};
}

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center:
            // Center leaves the switch for the last return, which also gives any value outside the
            // enum a defined result.
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// The cache key: every property that changes the pixels of the texture (alpha excluded).
std::string keyOf(const TextCommand& t, int pixelSize, int outline) {
    std::string key = t.text;
    // After the text come five numbers of four bytes each, always 20 bytes, so the text's end is
    // fixed by the key's length and two commands cannot run together into one key.
    key.push_back('\0');
    SDL_Color fill = sdlColor(t.color, true);
    SDL_Color line = sdlColor(t.outline, false);
    auto put = [&key](std::uint32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(static_cast<std::uint32_t>(pixelSize));
    put(static_cast<std::uint32_t>(outline));
    // Bold is bit 0 and the alignment starts at bit 1: a bold text whose alignment has the value 1
    // gives 1 | 2 = 3.
    put((t.bold ? 1u : 0u) | static_cast<std::uint32_t>(t.align) << 1);
    put(std::uint32_t(fill.r) << 16 | std::uint32_t(fill.g) << 8 | fill.b);
    // The outline colour counts only when an outline is drawn, so texts differing in an unused
    // colour share one picture. Its alpha is included, unlike the fill's, because it is rendered
    // into the pixels.
    put(outline > 0
            ? std::uint32_t(line.r) << 24 | std::uint32_t(line.g) << 16 | std::uint32_t(line.b) << 8 | line.a
            : 0u);
    return key;
}

// The surface as a premultiplied canvas picture (empty when it cannot be converted).
CanvasImage canvasImage(SDL_Surface* surface) {
    CanvasImage out;
    // RGBA32 means the byte order R, G, B, A on any machine, which the p[0] to p[3] reads below
    // rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y) {
        // Each row starts from the pitch, since SDL may pad rows beyond four bytes per pixel.
        const auto* p =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.width; ++x, p += 4) {
            const std::uint32_t a = p[3];
            // Adding 127 rounds the division: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            // Alpha 255 leaves a channel unchanged and alpha 0 makes it 0.
            auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The bytes of file, or none when it cannot be read whole.
std::vector<unsigned char> readWhole(const std::string& file) {
    std::vector<unsigned char> bytes;
    RawFile in(file, O_RDONLY);
    struct stat st {};
    // The limit of 64 MiB also keeps the size within the int that font() passes to SDL.
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || st.st_size <= 0 || st.st_size >= (64L << 20)) return bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    // A partial file is never handed on: font() takes an empty result to mean that it must open
    // the file by path.
    if (!readAll(in.fd, bytes.data(), bytes.size())) bytes.clear();
    return bytes;
}

}  // namespace

std::string SdlTextCache::findFontFile(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::string> dirs;
    // The environment's folder is tried first, so it wins over installed fonts. The search runs
    // separately for each weight, so the two files may come from different folders.
    if (const char* own = std::getenv("PELLARIX_FONT_DIR")) dirs.emplace_back(own);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"})
        dirs.emplace_back(d);
    std::error_code ec;
    for (const std::string& dir : dirs) {
        std::filesystem::path p = std::filesystem::path(dir) / file;
        // The error_code form makes a folder that cannot be examined count as one without the font
        // instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// Only the font files are looked for here. SDL_ttf is first waited for in library(), so a failed
// load shows up as missing texts, not as an exception from the constructor.
SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::size_t capacity)
    : renderer_(renderer),
      regularFile_(findFontFile(false)),
      boldFile_(findFontFile(true)),
      cache_(capacity) {
    if (regularFile_.empty() || boldFile_.empty())
        throw std::runtime_error(
            "DejaVu fonts not found (install fonts-dejavu-core or set PELLARIX_FONT_DIR)");
}

void SdlTextCache::preload() {
    ttfLoading();
}

SdlTextCache::~SdlTextCache() {
    if (pack_.dirty()) stampPack();
    pack_.save();
    cache_.clear();
    // Fonts must be closed while SDL_ttf is still started; left to the member destructors, they
    // would be closed after quit().
    fonts_.clear();
    if (ttf_) ttf_->quit();
}

const SdlTextCache::Ttf* SdlTextCache::library() {
    if (!asked_) {
        // Set before the attempt, so a failure is printed once and later calls return nullptr
        // without trying again.
        asked_ = true;
        const Ttf* ttf = ttfLoading().get();
        // This start belongs to this cache, and ttf_ is set only when it succeeds, so the
        // destructor's quit() matches it exactly.
        if (ttf && ttf->init() == 0)
            ttf_ = ttf;
        else
            std::fprintf(stderr, "pellarix: texts cannot be drawn: %s\n", SDL_GetError());
    }
    return ttf_;
}

void SdlTextCache::keepTextsIn(const std::filesystem::path& folder) {
    if (pack_.dirty()) stampPack();
    pack_.save();
    pack_ = TextPack();
    packFolder_ = renderer_ ? std::filesystem::path() : folder;
    // The opening seconds begin anew with the next look-up that misses the memory cache, not with
    // this call.
    packUntil_ = {};
}

TextPack& SdlTextCache::pack() {
    if (!packFolder_.empty()) {
        pack_ = TextPack(packFolder_ / "texts.bin", packKey());
        // An empty folder marks the pack as opened, so later calls return it without building the
        // key again.
        packFolder_.clear();
        stamped_ = false;
    }
    return pack_;
}

void SdlTextCache::closePack() {
    if (pack_.dirty()) stampPack();
    pack_.save();
    pack_ = TextPack();
}

bool SdlTextCache::checkLibraries() {
    if (stamped_ || !pack_.enabled()) return false;
    // Not waited for: until SDL_ttf is loaded, texts come from the pack.
    if (!asked_ && ttfLoading().wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // The old stamp has to be read before stampPack() replaces it. When the library failed to
    // load, the stamp stays as it was, the two compare equal and nothing is dropped.
    const std::uint64_t was = pack_.libraries();
    stampPack();
    if (was == 0 || was == pack_.libraries()) return false;
    cache_.clear();  // texts the pack gave, rendered by other libraries
    return true;
}

void SdlTextCache::stampPack() {
    if (stamped_ || !pack_.enabled()) return;
    const Ttf* ttf = library();
    if (!ttf) return;
    stamped_ = true;
    const SDL_version* linked = ttf->linkedVersion();
    int ft[3] = {0, 0, 0};
    ttf->freeTypeVersion(&ft[0], &ft[1], &ft[2]);
    const std::int32_t versions[] = {linked->major, linked->minor, linked->patch, ft[0], ft[1], ft[2]};
    // The lowest bit is forced on, so a real stamp is never 0 and checkLibraries() can take 0 as a
    // pack without a stamp.
    pack_.setLibraries(contentChecksum(versions, sizeof versions, 0x7e475ull) | 1);
}

std::uint64_t SdlTextCache::packKey() const {
    std::string what = "pellarix texts 2";  // how texts are rendered and filed here
    auto put = [&what](long long v) { what.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // Path, size and modification time stand for the font's contents, which saves reading the
    // files. A file that cannot be examined puts -1 in place of the value, so a key always
    // results.
    for (const std::string& file : {regularFile_, boldFile_}) {
        std::error_code ec;
        what += file;
        what.push_back('\0');
        const auto size = std::filesystem::file_size(file, ec);
        put(ec ? -1 : static_cast<long long>(size));
        const auto time = std::filesystem::last_write_time(file, ec);
        put(ec ? -1 : static_cast<long long>(time.time_since_epoch().count()));
    }
    // SDL's version; SDL_ttf's and FreeType's are the pack's stamp (see checkLibraries).
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    for (int v : {int(sdl.major), int(sdl.minor), int(sdl.patch)}) put(v);
    return contentChecksum(what.data(), what.size(), 0x7e475ull);
}

TTF_Font* SdlTextCache::font(int pixelSize, bool bold, int outline) {
    // Bold takes bit 0, the outline starts at bit 1 and the size at bit 20: size 24, outline 2 and
    // bold give 25165824 + 4 + 1. The outline must be below 2^19 and not negative, or it would run
    // into the size.
    std::uint64_t key = std::uint64_t(pixelSize) << 20 | std::uint64_t(outline) << 1 | (bold ? 1 : 0);
    if (FontHandle* f = fonts_.find(key)) return f->get();
    const Ttf* ttf = library();
    if (!ttf) return nullptr;
    std::vector<unsigned char>& bytes = bold ? boldBytes_ : regularBytes_;
    // Filled once and then left alone, because open fonts read straight from this memory:
    // SDL_RWFromConstMem makes no copy, so changing the vector would break them. The 1 below lets
    // SDL_ttf close the stream with the font.
    if (bytes.empty()) bytes = readWhole(bold ? boldFile_ : regularFile_);
    TTF_Font* opened =
        bytes.empty()
            ? ttf->openFont((bold ? boldFile_ : regularFile_).c_str(), pixelSize)
            : ttf->openFontRw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixelSize);
    if (!opened) return nullptr;
    ++fontsOpened_;
    ttf->setHinting(opened, TTF_HINTING_LIGHT);
    if (outline > 0) ttf->setOutline(opened, outline);
    // The handle's deleter closes the font when its last owner goes. Callers get a bare pointer,
    // to be used before another font() call can push this one out of the cache.
    return fonts_.insert(key, FontHandle(opened, ttf->closeFont)).get();
}

SDL_Surface* SdlTextCache::renderSurface(const TextCommand& t, int pixelSize, int outline) {
    TTF_Font* fillFont = font(pixelSize, t.bold, 0);
    if (!fillFont) return nullptr;
    const Ttf& ttf = *ttf_;  // loaded: font() opened one
    ttf.setWrappedAlign(fillFont, wrappedAlign(t.align));
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* fill = ttf.renderWrapped(fillFont, t.text.c_str(), sdlColor(t.color, true), 0);
    if (!fill || outline <= 0) return fill;
    // The fill font is no longer used from here on, so opening this one may evict it. If the
    // outline fails, the plain fill is returned rather than no text.
    TTF_Font* lineFont = font(pixelSize, t.bold, outline);
    if (!lineFont) return fill;
    ttf.setWrappedAlign(lineFont, wrappedAlign(t.align));
    SDL_Surface* line = ttf.renderWrapped(lineFont, t.text.c_str(), sdlColor(t.outline, false), 0);
    if (!line) return fill;
    // The fill goes over the outline, shifted by the outline width the outline glyphs grew by.
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, line, &at);
    SDL_FreeSurface(fill);
    return line;
}

// The entry returned belongs to the cache, so the pointer must not be kept past a later insertion
// or clear, either of which may drop it.
const SdlTextCache::Entry* SdlTextCache::get(const TextCommand& t, int pixelSize, int outline) {
    if (t.text.empty() || pixelSize <= 0) return nullptr;
    std::string key = keyOf(t, pixelSize, outline);
    if (Entry* e = cache_.find(key)) {
        ++hits_;
        return e;
    }
    ++misses_;
    if (pack().enabled()) {
        const auto now = std::chrono::steady_clock::now();
        // The clock starts at the first miss with a pack enabled, so time spent before any text is
        // needed does not count.
        if (packUntil_ == std::chrono::steady_clock::time_point{}) packUntil_ = now + openingTime;
        if (now >= packUntil_) closePack();
        if (const TextPack::Text* kept = pack_.find(key))
            return &cache_.insert(
                key, Entry{nullptr, kept->image, kept->image->width, kept->image->height, kept->outline});
    }
    ++renders_;
    SDL_Surface* surface = renderSurface(t, pixelSize, outline);
    if (!surface) return nullptr;
    if (!renderer_) {
        auto image = std::make_shared<CanvasImage>(canvasImage(surface));
        Entry e{nullptr, image, surface->w, surface->h, outline};
        SDL_FreeSurface(surface);
        // A failed conversion is neither cached nor packed, so the next look-up tries again.
        if (image->pixels.empty()) return nullptr;
        pack_.add(key, {image, outline});
        return &cache_.insert(key, std::move(e));
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry e{std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture), nullptr, surface->w, surface->h,
            outline};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &cache_.insert(key, std::move(e));
}

Vec2 SdlTextCache::measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* f = pixelSize > 0 ? font(pixelSize, bold, 0) : nullptr;
    if (!f) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text counts as one line and a final newline
    // adds an empty one. For "ab\ncd" start goes 0, 3, 6 and stops after two lines.
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && ttf_->size(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    // The last line adds its full height and the others the line skip: three lines of height 20
    // and skip 22 give 20 + 2 * 22 = 64.
    float height = static_cast<float>(ttf_->height(f) + (lines - 1) * ttf_->lineSkip(f));
    return {static_cast<float>(widest), height};
}

}  // namespace px
