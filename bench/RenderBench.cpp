// Drawing one peak play frame on the software path (SdlRenderer without a GPU) on a hidden
// window, against the reference of one full-screen texture copy through SDL's software renderer
// (an opaque picture of the window's size in the window's pixel format, copied and presented)
// at the same size, in the same run.
//
// The frame is the real PlayScene at peak load (bench/PeakPlay.h) after its warm-up: its draw
// list and texture library go to an SdlRenderer on the logical 1080 x 1920 screen shown in a
// window of 540 x 960 (the desktop window) and of 1080 x 1920. Times are wall clock medians;
// bench/callgrind-ratio gives instruction counts by toggling on drawPeakFrame and copyOneScreen
// with one size given:
//
//   bench/callgrind-ratio build/bench/bench/bench_RenderBench 'drawPeakFrame*' 'copyOneScreen*' 540x960
//
// The peak frame drawn again and again is the same frame each time, which the canvas keeps
// whole; a second line draws frames of play instead, the game stepped (untimed) between them
// (drawPlayedFrame and copyAfterPlay for callgrind).
// PELLARIX_CANVAS_THREADS=1 keeps the canvas on one thread, so that callgrind sees all its work.
//
// bench_RenderBench [WxH] [--png FILE] [--window-png PREFIX]: one window size (both by
// default); --png saves the peak frame as the renderer's screenshot, --window-png the window's
// own picture (PREFIX-WIDTH.png). RENDERBENCH_LIST=1 lists the frame's draw commands.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/PeakPlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/sdl/HeadlessWindow.h"
#include "engine/render/sdl/SdlRenderer.h"

// One peak frame: cleared, every command drawn, shown.
__attribute__((noinline)) void drawPeakFrame(px::SdlRenderer& renderer, const px::RenderSystem& frame) {
    renderer.beginFrame(frame.clearColor);
    renderer.submit(frame.drawList(), frame.textures());
    renderer.endFrame();
}

// The same for a frame of play that follows the one drawn before (stones turned and moved,
// dust grown): what of the frame is the same as before is all the canvas can keep.
__attribute__((noinline)) void drawPlayedFrame(px::SdlRenderer& renderer, const px::RenderSystem& frame) {
    renderer.beginFrame(frame.clearColor);
    renderer.submit(frame.drawList(), frame.textures());
    renderer.endFrame();
}

// The reference: one opaque full-screen texture copied onto the window and shown.
__attribute__((noinline)) void copyOneScreen(SDL_Renderer* renderer, SDL_Texture* screen) {
    SDL_RenderCopy(renderer, screen, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// The same copy, timed beside the frames of play (copyAfterPlay for callgrind).
__attribute__((noinline)) void copyAfterPlay(SDL_Renderer* renderer, SDL_Texture* screen) {
    SDL_RenderCopy(renderer, screen, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Size {
    int width, height;
};

// The median wall-clock time of `rounds` calls of f, in microseconds.
template <class F>
double timed(int rounds, F&& f) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return median(times);
}

void measure(peak::GameSide& game, Size size, int rounds, const char* png, const char* windowPng) {
    const px::RenderSystem& frame = game.services().render();
    px::HeadlessWindow window(size.width, size.height);
    px::SdlRendererOptions options;
    options.software = true;
    px::SdlRenderer renderer(window.window(), {1080, 1920}, options);
    // The reference, on a window of its own: SDL's software renderer copying an opaque picture
    // of the window's size in the window's pixel format.
    px::HeadlessWindow other(size.width, size.height);
    SDL_Renderer* native = SDL_CreateRenderer(other.window(), -1, SDL_RENDERER_SOFTWARE);
    if (!native)
        throw std::runtime_error(std::string("cannot make the reference renderer: ") + SDL_GetError());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(native, &w, &h);
    Uint32 format = SDL_GetWindowPixelFormat(other.window());
    SDL_Texture* screen = SDL_CreateTexture(native, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!screen)
        throw std::runtime_error(std::string("cannot make the reference texture: ") + SDL_GetError());
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    SDL_UpdateTexture(screen, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);

    for (int i = 0; i < 3; ++i) {  // textures converted, scaled copies and texts made: not measured
        renderer.beginFrame(frame.clearColor);
        renderer.submit(frame.drawList(), frame.textures());
        renderer.endFrame();
    }
    if (png && !renderer.screenshot(png)) std::fprintf(stderr, "could not write %s\n", png);
    if (windowPng) {  // the frame as the window shows it, at the window's size
        const std::string file = std::string(windowPng) + "-" + std::to_string(size.width) + ".png";
        if (SDL_Surface* shown = SDL_GetWindowSurface(window.window());
            !shown || IMG_SavePNG(shown, file.c_str()) != 0)
            std::fprintf(stderr, "could not write %s\n", file.c_str());
    }
    copyOneScreen(native, screen);

    const double peak = timed(rounds, [&] { drawPeakFrame(renderer, frame); });
    const double copy = timed(rounds, [&] { copyOneScreen(native, screen); });
    std::printf(
        "  window %4d x %4d  : peak frame %9.1f us, one full-screen copy %8.1f us, ratio %6.2f"
        "  (goal <= 4: %s)  [%s]\n",
        w, h, peak, copy, peak / copy, peak / copy <= 4 ? "meets" : "misses", renderer.driverName().c_str());
    std::vector<double> played;
    for (int i = 0; i < rounds; ++i) {
        game.frame();
        played.push_back(timed(1, [&] { drawPlayedFrame(renderer, frame); }));
    }
    const double play = median(played), copyAgain = timed(rounds, [&] { copyAfterPlay(native, screen); });
    std::printf(
        "  window %4d x %4d  : frames of play %6.1f us, one full-screen copy %8.1f us, ratio %6.2f"
        "  (goal <= 4: %s)\n",
        w, h, play, copyAgain, play / copyAgain, play / copyAgain <= 4 ? "meets" : "misses");
    SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(native);
}

void dumpList(std::FILE* out, int frameIndex, const px::DrawList& list) {
    std::fprintf(out, "frame %d: %zu commands\n", frameIndex, list.commands().size());
    for (const px::DrawCommand& c : list.commands()) {
        if (c.kind == px::DrawCommand::Kind::Text) {
            const px::TextCommand& t = c.text;
            std::fprintf(out, "text \"%s\" %a %a %a %a %a %a %a %d %a %d %a %a %a %a %a\n", t.text.c_str(),
                         t.fontSize, t.color.r, t.color.g, t.color.b, t.color.a, t.anchor.x, t.anchor.y,
                         static_cast<int>(t.align), t.rotation, t.bold, t.outline.r, t.outline.g, t.outline.b,
                         t.outline.a, t.outlineWidth);
            continue;
        }
        const px::QuadCommand& q = c.quad;
        std::fprintf(out, "quad %u %a %a %a %a %a %a %a %a %a %a %a %a %a %d %d\n", q.texture, q.srcX, q.srcY,
                     q.srcW, q.srcH, q.center.x, q.center.y, q.size.x, q.size.y, q.rotation, q.color.r,
                     q.color.g, q.color.b, q.color.a, q.flipX, q.flipY);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Size> sizes;
    const char* png = nullptr;
    const char* windowPng = nullptr;
    for (int i = 1; i < argc; ++i) {
        Size s{};
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--window-png") == 0 && i + 1 < argc)
            windowPng = argv[++i];
        else if (std::sscanf(argv[i], "%dx%d", &s.width, &s.height) == 2 && s.width > 0 && s.height > 0)
            sizes.push_back(s);
        else {
            std::fprintf(stderr, "usage: %s [WxH] [--png FILE] [--window-png PREFIX]\n", argv[0]);
            return 2;
        }
    }
    if (sizes.empty()) sizes = {{540, 960}, {1080, 1920}};
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);

    peak::GameSide game(peak::Load{});
    const px::RenderSystem& frame = game.services().render();
    // RENDERBENCH_DUMP=FILE writes every frame's list, floats exact, to compare two builds.
    std::FILE* dump =
        std::getenv("RENDERBENCH_DUMP") ? std::fopen(std::getenv("RENDERBENCH_DUMP"), "w") : nullptr;
    for (int i = 0; i < 180; ++i) {
        game.frame();
        if (dump) dumpList(dump, i, frame.drawList());
    }
    if (dump) std::fclose(dump);
    int quads = 0, turned = 0, flipped = 0, resized = 0, texts = 0;
    double area = 0;
    for (const px::DrawCommand& c : frame.drawList().commands()) {
        if (c.kind == px::DrawCommand::Kind::Text) {
            ++texts;
            continue;
        }
        const px::QuadCommand& q = c.quad;
        ++quads;
        turned += q.rotation != 0;
        flipped += q.flipX || q.flipY;
        area += static_cast<double>(q.size.x * q.size.y);
        if (const px::PixelImage* image = frame.textures().image(q.texture))
            resized += std::fabs(q.srcW * static_cast<float>(image->width()) - q.size.x) > 0.5f ||
                       std::fabs(q.srcH * static_cast<float>(image->height()) - q.size.y) > 0.5f;
    }
    std::printf("peak play frame on the software path: %zu draw commands, %zu textures\n",
                frame.drawList().commands().size(), frame.textures().size());
    std::printf(
        "  %d quads (%d turned, %d mirrored, %d not at their texture's size; %.2f screens of area), %d "
        "texts\n",
        quads, turned, flipped, resized, area / (1080.0 * 1920.0), texts);
    if (std::getenv("RENDERBENCH_LIST"))
        for (const px::DrawCommand& c : frame.drawList().commands()) {
            const px::QuadCommand& q = c.quad;
            if (c.kind == px::DrawCommand::Kind::Text) {
                std::printf("text %s %.0f\n", c.text.text.c_str(), c.text.fontSize);
                continue;
            }
            const px::PixelImage* im = frame.textures().image(q.texture);
            std::printf(
                "quad %-28s tex %4dx%-4d src %.2f %.2f %.2f %.2f size %6.1f x %6.1f at %6.1f %6.1f rot %6.1f "
                "a %.2f c %.2f %.2f %.2f\n",
                frame.textures().name(q.texture).c_str(), im ? im->width() : 1, im ? im->height() : 1, q.srcX,
                q.srcY, q.srcW, q.srcH, q.size.x, q.size.y, q.center.x, q.center.y, q.rotation, q.color.a,
                q.color.r, q.color.g, q.color.b);
        }
    for (Size s : sizes) measure(game, s, sizes.size() > 1 ? 15 : 5, png, windowPng);
    return 0;
}
