#pragma once
// SoftwareCanvas: the frame composed on the CPU when no GPU renderer is available. Pictures are
// premultiplied 0xAARRGGBB words (the layout of a 32-bit window surface), so that an opaque
// sprite drawn at its own size is a row copy and a translucent one a single multiply-add per
// channel. Sprites drawn at their own size and upright take that direct path; scaled, turned or
// mirrored ones are sampled bilinearly through the inverse of their placement, from an image
// no more than twice their size (see CanvasImage::halved) so that shrinking does not alias.
//
// A canvas may queue its drawing instead (setThreads): finish() then draws the queued calls in
// horizontal bands shared by a few worker threads, each band clipping every call, which gives
// the same words as drawing them one by one. The longest run of calls at the bottom of the
// frame that is the same as in the frame before (same pictures, places, tints and clips, in the
// same order) is composed once into a layer of the canvas's own; later frames start by copying
// that layer and draw only the rest (pixels a frame never fills are undefined either way). Rows
// are blended and sampled by the kernels of CanvasBlend, vector ones where the processor has them.
//
// Turned draws that allow it (CanvasPlacement::shareTurns) are drawn from turned copies kept by
// the canvas (at most 48, 12 MB between them) and shared by every draw of the same part, size and
// angle step; queued, these copies and the scaled copies asked for with resample() are made
// among the threads before the bands. Copies know each row's clear ends and skip them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/paint/PixelImage.h"
#include "engine/render/CanvasWords.h"

namespace px {

namespace blend {
struct Factors;
}

// v rounded to the nearest whole number, halves away from zero (std::lround without the call).
inline int nearestWhole(float v) {
    int i = static_cast<int>(v);
    const float rest = v - static_cast<float>(i);  // exact
    if (rest >= 0.5f) ++i;
    if (rest <= -0.5f) --i;
    return i;
}

// A premultiplied 0xAARRGGBB picture, rows top first.
struct CanvasImage {
    int width = 0, height = 0;
    CanvasWords pixels;   // width x height; its own, or borrowed (see CanvasWords)
    bool opaque = false;  // every pixel has alpha 255
    // For each row y, the columns [spans[2 y], spans[2 y + 1]) hold every word of it that is not
    // clear, so that drawing skips the clear ends of rows (empty: not known; resampled() finds
    // them).
    std::vector<std::int32_t> spans;
    // Tells pictures apart for the canvas's cached layer: a new picture gets a new one, so a
    // picture's words must not change once it has been drawn (make a new one instead).
    std::uint64_t stamp = nextStamp();

    static std::uint64_t nextStamp();

    // The straight-alpha image premultiplied.
    static CanvasImage from(const PixelImage& image);
    // The same, consuming image: its pages are handed back to the system as they are converted,
    // so that a large picture is not held twice while it changes format.
    static CanvasImage from(PixelImage&& image);
    // The image at half the size (rounded up), each pixel the mean of the 2 x 2 it covers.
    CanvasImage halved() const;
    // The part (x, y, w, h) of the image resampled to width x height with a tent filter as wide
    // as one source step (bilinear when enlarging, an area mean when shrinking).
    CanvasImage resampled(int x, int y, int w, int h, int width, int height) const;
    // The same as from(image).resampled(x, y, w, h, width, height), word for word, without the
    // full-size premultiplied copy: rows are converted as the filter reaches them. The rvalue
    // form consumes image, handing its pages back to the system as the rows above are passed.
    static CanvasImage resampledFrom(const PixelImage& image, int x, int y, int w, int h, int width,
                                     int height);
    static CanvasImage resampledFrom(PixelImage&& image, int x, int y, int w, int h, int width, int height);
};

// An integer rectangle in canvas pixels.
struct CanvasRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where and how a picture is drawn: the destination rectangle in canvas pixels (before turning),
// the turn in degrees counter-clockwise on screen about pivot (relative to the rectangle's
// top-left corner), mirroring, and a straight-colour tint whose alpha fades the picture.
struct CanvasPlacement {
    float x = 0, y = 0, w = 0, h = 0;
    float rotation = 0;
    Vec2 pivot{};
    bool flipX = false, flipY = false;
    Color tint{1, 1, 1, 1};
    bool clampEdges = false;  // edge texels reach the rectangle's edges (else they fade out in half a texel)
    // A turned draw may be served by a turned copy that other draws share: its angle is then
    // kept to within half a pixel at its rim and its corner moved to the nearest whole pixel.
    bool shareTurns = false;
};

class SoftwareCanvas {
public:
    SoftwareCanvas();
    ~SoftwareCanvas();
    SoftwareCanvas(SoftwareCanvas&&) noexcept;
    SoftwareCanvas& operator=(SoftwareCanvas&&) noexcept;

    // Draws into memory of its own, width x height (contents undefined until filled).
    void resize(int width, int height);
    // Draws into width x height words at pixels (not owned), stride words from a row to the next.
    void attach(std::uint32_t* pixels, int width, int height, int stride);
    int width() const { return width_; }
    int height() const { return height_; }
    // Words from one row to the next.
    int stride() const { return stride_; }
    // The canvas words, row after row.
    std::uint32_t* pixels() { return pixels_; }
    const std::uint32_t* pixels() const { return pixels_; }

    // Limits drawing to rect (clipped to the canvas); the whole canvas by default.
    void setClip(CanvasRect rect);
    // Fills rect (clipped to the canvas, not the clip) with an opaque colour.
    void fill(CanvasRect rect, Color color);
    // Draws the part src of image as placed, over what is there.
    void draw(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at);
    // The same, keeping image alive until it is drawn (for pictures that may be let go before
    // a queued frame is finished).
    void draw(std::shared_ptr<const CanvasImage> image, CanvasRect src, const CanvasPlacement& at);
    // True when the placement draws image upright at its own size, so draw() copies rows.
    static bool direct(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at);

    // 0 (the default): draw() and fill() draw at once. 1 or more: they are queued (the images
    // they name must live until finish()) and finish() draws them on that many threads, the
    // caller's included; the other threads are made here, once.
    void setThreads(int threads);
    int threads() const { return threads_; }
    // Draws what is queued (nothing to do when drawing at once).
    void finish();
    // Makes out the part (x, y, w, h) of source resampled to width x height, the words of
    // source.resampled(...): at once when drawing at once, else among the threads before the
    // queued frame is drawn (out's size, opacity and room are set here, so it can be drawn
    // meanwhile). source's words must stay put, and both pictures live, until finish().
    void resample(const CanvasImage& source, int x, int y, int w, int h, int width, int height,
                  CanvasImage& out);

private:
    struct Job;
    struct Pool;
    struct Key;
    struct Padded;
    struct Turned;
    struct Resampling;
    // What a band pass draws: jobs [from, to) into pixels, after the cached layer's rows when
    // copyLayer.
    struct Pass {
        std::uint32_t* pixels = nullptr;
        int stride = 0;
        std::size_t from = 0, to = 0;
        bool copyLayer = false;
    };
    // Draws band b of the current pass with scratch for a row of samples.
    void drawBand(int b, std::vector<std::uint32_t>& scratch);
    // Makes the scaled copy resamplings_[i], or past them, the turned copy toMake_[i - their count].
    void makeCopy(int i, std::vector<std::uint32_t>& scratch);
    // Makes image's words at once if it is a scaled copy still to be made.
    void makePending(const CanvasImage& image);
    void runPass(const Pass& pass);
    // Draws a turned placement through a shared turned copy (or, with no room for one, the same
    // words sampled); false when it cannot be (drawn as any other then).
    bool drawTurned(const std::shared_ptr<const CanvasImage>& image, CanvasRect src,
                    const CanvasPlacement& at, const blend::Factors& factors);
    // The turned copy for the key of shape (made or to be made), or null with no room for it.
    Turned* turnedCopy(const CanvasImage& image, CanvasRect src, const CanvasPlacement& shape, CanvasRect box,
                       int turn, int turns, const std::uint32_t* padded, int padStride);
    // The part src of image with a ring of clear texels around it (its top-left texel, and the
    // words a row in padStride), for sampling it without edge checks; null when it has none.
    // reach, if given, receives how far from the part's centre its texels that are not clear
    // reach (untouched when null is returned).
    const std::uint32_t* paddedPart(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at,
                                    int& padStride, float* reach = nullptr);

    int width_ = 0, height_ = 0, stride_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::vector<std::uint32_t> own_;
    CanvasRect clip_{};
    int threads_ = 0;
    std::vector<Job> jobs_;
    std::unique_ptr<Pool> pool_;
    std::vector<std::uint32_t> scratch_;  // a row of samples when drawing at once
    Pass pass_;
    std::vector<Key> previous_;         // the last frame's jobs
    std::vector<std::uint32_t> layer_;  // the first layerJobs_ of them composed
    std::size_t layerJobs_ = 0;
    int layerWidth_ = 0, layerHeight_ = 0;
    std::vector<Padded> padded_;           // sampled parts with clear rings, the ones drawn lately
    std::vector<Turned> turned_;           // turned copies, the ones drawn lately
    std::size_t turnedWords_ = 0;          // the words they hold
    std::vector<int> toMake_;              // turned copies queued drawing needs made before its bands
    std::vector<Resampling> resamplings_;  // scaled copies to be made before them
    int bandHeight_ = 0;
    std::uint64_t frames_ = 0;  // finish() calls, to tell which copies this frame names
};

}  // namespace px
