#include "engine/render/SoftwareCanvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/render/CanvasBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace px {
namespace {

std::uint32_t premultiply(const std::uint8_t* p) {
    const std::uint32_t a = p[3];
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
}

// Premultiplies count straight-alpha pixels into words; true when all of them are opaque.
// Opaque pixels keep their channels as they are ((c * 255 + 127) / 255 == c): a run of them only
// swaps red and blue, which the first loop does for every pixel while it checks the alphas.
bool premultiplyRange(const std::uint8_t* p, std::uint32_t* out, std::size_t count) {
    std::uint32_t alphas = 0xff000000u;
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
        const __m128i low = _mm_set1_epi32(0xff);
        __m128i all = _mm_set1_epi32(-1);
        for (; i + 4 <= count; i += 4) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
            all = _mm_and_si128(all, w);
            const __m128i swapped = _mm_or_si128(_mm_and_si128(w, greenAlpha),
                                                 _mm_or_si128(_mm_slli_epi32(_mm_and_si128(w, low), 16),
                                                              _mm_and_si128(_mm_srli_epi32(w, 16), low)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), swapped);
        }
        alignas(16) std::uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
        alphas &= lanes[0] & lanes[1] & lanes[2] & lanes[3];
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t w;  // bytes r, g, b, a
        std::memcpy(&w, p + 4 * i, 4);
        if constexpr (std::endian::native != std::endian::little)
            w = std::uint32_t{p[4 * i]} | std::uint32_t{p[4 * i + 1]} << 8 |
                std::uint32_t{p[4 * i + 2]} << 16 | std::uint32_t{p[4 * i + 3]} << 24;
        alphas &= w;
        out[i] = (w & 0xff00ff00u) | (w & 0xffu) << 16 | (w >> 16 & 0xffu);
    }
    if ((alphas & 0xff000000u) == 0xff000000u) return true;
    std::size_t j = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels at a time, each channel as premultiply() rounds it: with x = c * a + 127,
        // x / 255 is (x + 1 + (x >> 8)) >> 8 for every c and a (all within 16 bits).
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
        const __m128i low = _mm_set1_epi32(0xff);
        auto scaled = [&](__m128i v) {  // two pixels of 16-bit channels
            const __m128i a =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i x = _mm_add_epi16(_mm_mullo_epi16(v, a), bias);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        };
        for (; j + 4 <= count; j += 4) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * j));
            __m128i m =
                _mm_packus_epi16(scaled(_mm_unpacklo_epi8(w, zero)), scaled(_mm_unpackhi_epi8(w, zero)));
            m = _mm_or_si128(_mm_andnot_si128(alpha, m), _mm_and_si128(w, alpha));
            const __m128i swapped = _mm_or_si128(_mm_and_si128(m, greenAlpha),
                                                 _mm_or_si128(_mm_slli_epi32(_mm_and_si128(m, low), 16),
                                                              _mm_and_si128(_mm_srli_epi32(m, 16), low)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), swapped);
        }
    }
#endif
    for (; j < count; ++j)
        if (p[4 * j + 3] != 255) out[j] = premultiply(p + 4 * j);
    return false;
}

// A straight tint as 0..256 multipliers of the premultiplied channels.
blend::Factors factorsOf(Color c) {
    auto k = [](float v) {
        return static_cast<std::uint16_t>(nearestWhole(std::clamp(v, 0.f, 1.f) * 256.f));
    };
    blend::Factors f;
    f.k[3] = k(c.a);
    f.k[2] = k(c.r * c.a);
    f.k[1] = k(c.g * c.a);
    f.k[0] = k(c.b * c.a);
    return f;
}

// v rounded to the nearest whole number (halves away from zero), without a library call.
int roundToInt(float v) {
    return static_cast<int>(v + (v >= 0 ? 0.5f : -0.5f));
}

CanvasRect intersect(CanvasRect a, CanvasRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Taps of a tent filter along one axis: for each output coordinate, the source indices in
// [from, from + count) and their weights (summing to 1).
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weight;  // count[o] entries per output o, one after the other
    Taps(int start, int length, int outputs) {
        const float step = static_cast<float>(length) / static_cast<float>(outputs);
        const float radius = std::max(step, 1.f);
        for (int o = 0; o < outputs; ++o) {
            const float centre = static_cast<float>(start) + (static_cast<float>(o) + 0.5f) * step;
            int lo = static_cast<int>(std::floor(centre - radius)),
                hi = static_cast<int>(std::ceil(centre + radius));
            float sum = 0;
            const std::size_t at = weight.size();
            int n = 0, firstIndex = -1;
            for (int i = lo; i <= hi; ++i) {
                float w = 1.f - std::fabs(static_cast<float>(i) + 0.5f - centre) / radius;
                if (w <= 0) continue;
                if (firstIndex < 0) firstIndex = i;
                weight.push_back(w);
                sum += w;
                ++n;
            }
            for (std::size_t k = at; k < weight.size(); ++k) weight[k] /= sum;
            first.push_back(firstIndex);
            count.push_back(n);
        }
    }
};

// The taps of one axis in whole numbers: weights out of 16384 (summing to it exactly), the
// source index of each kept inside [low, high], and an even count per output (a last tap of
// weight 0 added where needed) so that taps go two by two.
struct PairedTaps {
    std::vector<int> first, count, index;
    std::vector<std::int16_t> weight;
    PairedTaps(const Taps& taps, int low, int high) {
        std::size_t k = 0;
        for (std::size_t o = 0; o < taps.first.size(); ++o) {
            const int n = taps.count[o];
            first.push_back(static_cast<int>(index.size()));
            int sum = 0, biggest = static_cast<int>(weight.size());
            for (int t = 0; t < n; ++t, ++k) {
                const auto w = static_cast<std::int16_t>(std::lround(taps.weight[k] * 16384.f));
                if (t == 0 || w > weight[static_cast<std::size_t>(biggest)])
                    biggest = static_cast<int>(weight.size());
                weight.push_back(w);
                index.push_back(std::clamp(taps.first[o] + t, low, high) - low);
                sum += w;
            }
            weight[static_cast<std::size_t>(biggest)] =
                static_cast<std::int16_t>(weight[static_cast<std::size_t>(biggest)] + 16384 - sum);
            if (n % 2) {
                weight.push_back(0);
                index.push_back(index.back());
            }
            count.push_back(n + n % 2);
        }
    }
    // The weights of taps i and i + 1 as one word, for a 16-bit multiply-add.
    std::int32_t pair(std::size_t i) const {
        return static_cast<std::int32_t>(static_cast<std::uint16_t>(weight[i]) |
                                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(weight[i + 1]))
                                             << 16);
    }
};

// Where a band of drawing goes: the canvas words, the clip (already narrowed to the band) and
// a row of scratch for samples. A sampled draw may be placed dx, dy pixels off from where its
// placement says (the clip is where the placement says too).
struct Target {
    std::uint32_t* pixels;
    int stride;
    CanvasRect clip;
    std::vector<std::uint32_t>* scratch;
    int dx = 0, dy = 0;
    // Set: samples are stored rather than blended, each row's columns stored noted in spans
    // (see CanvasImage::spans), the clear samples at their ends left out.
    std::int32_t* spans = nullptr;
};

// The words of a picture, which stay put while the picture is moved about; with spans, the
// columns [spans[2 y], spans[2 y + 1]) of each row y hold all its words that are not clear.
struct ImageView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool opaque = false;
    const std::int32_t* spans = nullptr;
};

// The part of a picture being sampled, with a ring of clear texels around it (padded points at
// the part's top-left texel, padStride words a row), so that every sample that is drawn reads
// its four texels inside and needs no edge checks. Null when the part has no such copy.
struct PaddedView {
    const std::uint32_t* padded = nullptr;
    int padStride = 0;
};

ImageView viewOf(const CanvasImage& image) {
    return {image.pixels.data(), image.width, image.height, image.opaque,
            image.spans.empty() ? nullptr : image.spans.data()};
}

// The columns of each of the rows of a w x h picture that are not clear (see CanvasImage::spans).
void findSpans(const std::uint32_t* pixels, int w, int h, std::int32_t* spans) {
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        int from = 0, end = w;
        while (from < end && row[from] == 0) ++from;
        while (end > from && row[end - 1] == 0) --end;
        spans[2 * static_cast<std::ptrdiff_t>(y)] = from;
        spans[2 * static_cast<std::ptrdiff_t>(y) + 1] = from < end ? end : from;
    }
}

// The canvas rectangle a sampled placement can touch (before clipping).
CanvasRect sampledBounds(const CanvasPlacement& at) {
    const float radians = at.rotation * 3.14159265358979f / 180.f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float px = at.x + at.pivot.x, py = at.y + at.pivot.y;  // the pivot on the canvas
    // The turned rectangle's bounds: screen = pivot + (x cos + y sin, -x sin + y cos).
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{at.w, 0}, Vec2{0, at.h}, Vec2{at.w, at.h}}) {
        const float lx = corner.x - at.pivot.x, ly = corner.y - at.pivot.y;
        const float sx = px + lx * c + ly * s, sy = py - lx * s + ly * c;
        minX = std::min(minX, sx), maxX = std::max(maxX, sx);
        minY = std::min(minY, sy), maxY = std::max(maxY, sy);
    }
    return {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
            static_cast<int>(std::ceil(maxX)) - static_cast<int>(std::floor(minX)) + 1,
            static_cast<int>(std::ceil(maxY)) - static_cast<int>(std::floor(minY)) + 1};
}

// The shape a shared turned copy is made in: the placement with its rectangle's top-left corner
// at the origin, untinted, turned by its angle rounded to turn / turns of a full turn, the step
// small enough that no point of the rectangle moves more than half a pixel.
// What is drawn of the part src reaches no farther than content texels from its centre (negative:
// not known, the rectangle's corners then).
CanvasPlacement turnedShape(const CanvasPlacement& at, CanvasRect src, float content, int& turn, int& turns) {
    float reach = 0;  // the farthest drawn point from the pivot
    if (content >= 0) {
        const float scale = std::max(at.w / static_cast<float>(src.w), at.h / static_cast<float>(src.h));
        reach = std::hypot(at.w * 0.5f - at.pivot.x, at.h * 0.5f - at.pivot.y) + content * scale;
    } else {
        for (Vec2 corner : {Vec2{0, 0}, Vec2{at.w, 0}, Vec2{0, at.h}, Vec2{at.w, at.h}})
            reach = std::max(reach, std::hypot(corner.x - at.pivot.x, corner.y - at.pivot.y));
    }
    turns = std::max(4, static_cast<int>(std::ceil(2 * pi64 * reach)));
    turn = static_cast<int>(std::lround(static_cast<double>(at.rotation) / 360.0 * turns)) % turns;
    if (turn < 0) turn += turns;
    CanvasPlacement shape = at;
    shape.x = shape.y = 0;
    shape.rotation = static_cast<float>(turn * 360.0 / turns);
    shape.tint = {1, 1, 1, 1};
    shape.shareTurns = false;
    return shape;
}

void fillInto(const Target& t, CanvasRect rect, std::uint32_t word) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* row = t.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.stride);
        std::fill(row + rect.x, row + rect.x + rect.w, word);
    }
}

// The part src of image at its own size with its top-left corner at (x, y).
void blitInto(const Target& t, ImageView image, CanvasRect src, int x, int y, const blend::Factors& f) {
    const CanvasRect to = intersect({x, y, src.w, src.h}, t.clip);
    if (to.w <= 0 || to.h <= 0) return;
    const bool plain = f.plain();
    const int top = src.y + to.y - y;  // the picture's first row drawn
    if (image.opaque && plain) {
        for (int row = 0; row < to.h; ++row)
            std::memcpy(t.pixels + static_cast<std::size_t>(to.y + row) * static_cast<std::size_t>(t.stride) +
                            static_cast<std::size_t>(to.x),
                        image.pixels +
                            static_cast<std::size_t>(top + row) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(src.x + to.x - x),
                        static_cast<std::size_t>(to.w) * sizeof(std::uint32_t));
        return;
    }
    // The picture's columns from its left edge, the canvas's x - src.x further right.
    const blend::Block block{
        t.pixels + static_cast<std::size_t>(to.y) * static_cast<std::size_t>(t.stride),
        t.stride,
        image.pixels + static_cast<std::size_t>(top) * static_cast<std::size_t>(image.width),
        image.width,
        image.spans ? image.spans + 2 * static_cast<std::ptrdiff_t>(top) : nullptr,
        src.x + to.x - x,
        src.x + to.x - x + to.w,
        x - src.x,
        to.h};
    const blend::Kernels& k = blend::best();
    if (plain)
        k.overBlock(block);
    else
        k.overBlockTinted(block, f);
}

// The part src of image through the inverse of the placement, bilinearly.
void sampleInto(const Target& t, ImageView image, CanvasRect src, const CanvasPlacement& at,
                const blend::Factors& f, PaddedView pad) {
    const CanvasRect box = intersect(sampledBounds(at), t.clip);
    if (box.w <= 0 || box.h <= 0) return;
    const float radians = at.rotation * 3.14159265358979f / 180.f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float px = at.x + at.pivot.x, py = at.y + at.pivot.y;  // the pivot on the canvas
    // Texel coordinates (relative to src, pixel centres at .5) of a canvas point, stepped along a
    // row in 16.16 fixed point: local = (rx cos - ry sin, rx sin + ry cos) + pivot.
    const float kx = static_cast<float>(src.w) / at.w, ky = static_cast<float>(src.h) / at.h;
    const float ux = (at.flipX ? -c : c) * kx, vx = (at.flipY ? -s : s) * ky;  // per canvas x
    auto texel = [&](float cx, float cy, float& u, float& v) {
        const float rx = cx - px, ry = cy - py;
        float lx = rx * c - ry * s + at.pivot.x, ly = rx * s + ry * c + at.pivot.y;
        if (at.flipX) lx = at.w - lx;
        if (at.flipY) ly = at.h - ly;
        u = lx * kx - 0.5f;
        v = ly * ky - 0.5f;
    };
    const int stepU = roundToInt(ux * 65536.f), stepV = roundToInt(vx * 65536.f);
    const std::uint32_t* base = image.pixels +
                                static_cast<std::size_t>(src.y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(src.x);
    const int stride = image.width, w = src.w, h = src.h;
    const bool clamp = at.clampEdges;
    const blend::SampledPart part{base, stride, w, h, clamp};
    const int lowU = clamp ? -32768 : -65536, lowV = lowU;  // 16.16, texel centres at .5
    const int highU = clamp ? (w << 16) - 32768 : w << 16, highV = clamp ? (h << 16) - 32768 : h << 16;
    // The part of a row where a fixed-point coordinate starting at c and stepping by step stays
    // in [low, high): narrows [first, last).
    // (The run is widened by one at each end, so a reciprocal's rounding does not matter.)
    const double perU = stepU != 0 ? 1.0 / stepU : 0, perV = stepV != 0 ? 1.0 / stepV : 0;
    auto narrow = [](int c, int step, double perStep, int low, int high, int& first, int& last) {
        if (step == 0) {
            if (c < low || c >= high) last = first;
            return;
        }
        const double a = (static_cast<double>(low) - c) * perStep,
                     b = (static_cast<double>(high) - c) * perStep;
        const double lo = std::min(a, b), hi = std::max(a, b);
        first = std::max(first, static_cast<int>(std::floor(lo)) - 1);
        last = std::min(last, static_cast<int>(std::ceil(hi)) + 1);
    };
    // The same exactly, in whole numbers: the i with low <= c + i step < high.
    auto exactly = [](int c, int step, int low, int high, int& first, int& last) {
        auto floorDiv = [](std::int64_t a, std::int64_t b) {  // b > 0
            return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
        };
        if (step == 0) {
            if (c < low || c >= high) last = first;
            return;
        }
        const std::int64_t m = step > 0 ? step : -static_cast<std::int64_t>(step);
        if (step > 0) {  // i >= (low - c) / step and i < (high - c) / step
            first = std::max(first, -floorDiv(static_cast<std::int64_t>(c) - low, m));
            last = std::min(last, -floorDiv(static_cast<std::int64_t>(c) - high, m));
        } else {  // i > (c - high) / m and i <= (c - low) / m
            first = std::max(first, floorDiv(static_cast<std::int64_t>(c) - high, m) + 1);
            last = std::min(last, floorDiv(static_cast<std::int64_t>(c) - low, m) + 1);
        }
    };
    std::vector<std::uint32_t>& samples = *t.scratch;
    if (samples.size() < static_cast<std::size_t>(box.w)) samples.resize(static_cast<std::size_t>(box.w));
    const blend::Kernels& kernels = blend::best();
    const bool plain = f.plain();
    for (int row = box.y; row < box.y + box.h; ++row) {
        float u0 = 0, v0 = 0;
        texel(static_cast<float>(box.x) + 0.5f, static_cast<float>(row) + 0.5f, u0, v0);
        const int uStart = roundToInt(u0 * 65536.f), vStart = roundToInt(v0 * 65536.f);
        int first = 0, last = box.w;
        if (pad.padded) {  // the drawn run exactly
            exactly(uStart, stepU, lowU, highU, first, last);
            exactly(vStart, stepV, lowV, highV, first, last);
        } else {
            narrow(uStart, stepU, perU, lowU, highU, first, last);
            narrow(vStart, stepV, perV, lowV, highV, first, last);
        }
        first = std::max(first, 0);
        last = std::min(last, box.w);
        if (first >= last) continue;
        std::uint32_t* out = samples.data();
        // The row's samples blended onto the target.
        auto blendRow = [&] {
            std::uint32_t* d = t.pixels +
                               static_cast<std::size_t>(row + t.dy) * static_cast<std::size_t>(t.stride) +
                               static_cast<std::size_t>(box.x + first + t.dx);
            if (t.spans) {
                int from = 0, end = last - first;
                while (from < end && out[from] == 0) ++from;
                while (end > from && out[end - 1] == 0) --end;
                std::memcpy(d + from, out + from,
                            static_cast<std::size_t>(end - from) * sizeof(std::uint32_t));
                t.spans[2 * static_cast<std::ptrdiff_t>(row)] = from < end ? box.x + first + from : 0;
                t.spans[2 * static_cast<std::ptrdiff_t>(row) + 1] = from < end ? box.x + first + end : 0;
            } else if (plain) {
                kernels.overRow(d, out, last - first);
            } else {
                kernels.overRowTinted(d, out, last - first, f);
            }
        };
        if (pad.padded) {
            // The clear ring stands in for the edge checks.
            kernels.sampleRow(out, pad.padded, pad.padStride, uStart + first * stepU, vStart + first * stepV,
                              stepU, stepV, last - first);
            blendRow();
            continue;
        }
        // Samples of [from, to), each checked against the picture's edges.
        auto edgeSamples = [&](int from, int to) {
            if (from < to)
                kernels.sampleRowEdged(out + (from - first), part, uStart + from * stepU,
                                       vStart + from * stepV, stepU, stepV, to - from);
        };
        // The run whose four texels all lie inside the picture goes to the row kernel: an
        // estimate of it shrunk until both its ends are inside (the inside of a row is one run).
        int inFirst = first, inLast = last;
        narrow(uStart, stepU, perU, 0, (w - 1) << 16, inFirst, inLast);
        narrow(vStart, stepV, perV, 0, (h - 1) << 16, inFirst, inLast);
        auto inside = [&](int i) {
            const int u = uStart + i * stepU, v = vStart + i * stepV;
            return u >= 0 && v >= 0 && u < (w - 1) << 16 && v < (h - 1) << 16;
        };
        inFirst = std::max(inFirst, first);
        inLast = std::min(inLast, last);
        while (inFirst < inLast && !inside(inFirst)) ++inFirst;
        while (inFirst < inLast && !inside(inLast - 1)) --inLast;
        if (inFirst >= inLast) {
            edgeSamples(first, last);
        } else {
            // The edge runs are short: they take eight samples at least where the row has them
            // (samples overlapping the inside ones are the same).
            edgeSamples(first, std::min(last, std::max(inFirst, first + 8)));
            kernels.sampleRow(out + (inFirst - first), base, stride, uStart + inFirst * stepU,
                              vStart + inFirst * stepV, stepU, stepV, inLast - inFirst);
            edgeSamples(std::max(first, std::min(inLast, last - 8)), last);
        }
        blendRow();
    }
}

}  // namespace

std::uint64_t CanvasImage::nextStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

CanvasImage CanvasImage::from(const PixelImage& image) {
    CanvasImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    out.opaque =
        premultiplyRange(image.pixels().data(), out.pixels.data(), out.pixels.size()) && !out.pixels.empty();
    return out;
}

CanvasImage CanvasImage::from(PixelImage&& image) {
    CanvasImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    std::vector<std::uint8_t> source = std::move(image.pixels());
    image = PixelImage();
    // Whole pages already converted are returned as the conversion goes (read as zeros after,
    // never read again); the partial pages at both ends stay with the block until it is freed.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(source.data());
    std::uintptr_t released = (start + page - 1) / page * page;
    constexpr std::size_t block = 1 << 16;  // pixels converted between releases
    bool opaque = true;
    for (std::size_t at = 0; at < out.pixels.size(); at += block) {
        const std::size_t count = std::min(block, out.pixels.size() - at);
        opaque = premultiplyRange(source.data() + 4 * at, out.pixels.data() + at, count) && opaque;
        const std::uintptr_t upto = (start + 4 * (at + count)) / page * page;
        if (upto > released) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): page addresses are computed as integers
            ::madvise(reinterpret_cast<void*>(released), upto - released, MADV_DONTNEED);
            released = upto;
        }
    }
    out.opaque = opaque && !out.pixels.empty();
    return out;
}

CanvasImage CanvasImage::halved() const {
    CanvasImage out;
    out.width = (width + 1) / 2;
    out.height = (height + 1) / 2;
    out.opaque = opaque;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
            const std::uint32_t q[4] = {pixels[static_cast<std::size_t>(y0) * width + x0],
                                        pixels[static_cast<std::size_t>(y0) * width + x1],
                                        pixels[static_cast<std::size_t>(y1) * width + x0],
                                        pixels[static_cast<std::size_t>(y1) * width + x1]};
            std::uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sum = 2;
                for (std::uint32_t v : q) sum += (v >> shift) & 255;
                word |= (sum / 4) << shift;
            }
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = word;
        }
    }
    return out;
}

namespace {

// The resampling of CanvasImage::resampled over any source of premultiplied rows: rowOf(r)
// gives row y + r of the source from column x; passed(r) is told, before each output row, that
// source rows above y + r are not read again.
template <class RowOf, class Passed>
void resample(CanvasImage& out, int x, int y, int w, int h, int outWidth, int outHeight, RowOf&& rowOf,
              Passed&& passed) {
    out.width = outWidth;
    out.height = outHeight;
    const PairedTaps across(Taps(x, w, outWidth), x, x + w - 1), down(Taps(y, h, outHeight), y, y + h - 1);
    // Across first, for the few source rows the current output row needs, into four 16-bit
    // channels a texel with 7 bits below the unit: a ring of rows indexed by source row (taps of
    // one output row are consecutive rows, so they never share a slot), which keeps the scratch
    // small even for a full-screen picture. Then down, to 21 bits below the unit, rounded.
    int ring = 1;
    for (std::size_t o = 0; o < down.first.size(); ++o) ring = std::max(ring, down.count[o]);
    std::vector<std::int16_t> rows(static_cast<std::size_t>(ring) * static_cast<std::size_t>(outWidth) * 4);
    std::vector<int> rowIn(static_cast<std::size_t>(ring), -1);
    // The outputs [first, end) of each filtered row outside which it is clear: the taps of the
    // others see only clear texels, whose sums are clear, so they are not summed.
    std::vector<std::pair<int, int>> rowSpan(static_cast<std::size_t>(ring));
    auto filteredRow = [&](int r) -> const std::int16_t* {
        const auto slot = static_cast<std::size_t>(r % ring);
        std::int16_t* row = &rows[slot * static_cast<std::size_t>(outWidth) * 4];
        if (rowIn[slot] == r) return row;
        rowIn[slot] = r;
        const std::uint32_t* src = rowOf(r);
        int lo = 0, hi = w;  // the texels that are not clear
        while (lo < hi && src[lo] == 0) ++lo;
        while (hi > lo && src[hi - 1] == 0) --hi;
        std::pair<int, int>& span = rowSpan[slot];
        span = {outWidth, 0};
        for (int o = 0; o < outWidth; ++o) {
            const auto k = static_cast<std::size_t>(across.first[static_cast<std::size_t>(o)]);
            const int count = across.count[static_cast<std::size_t>(o)], pairs = count / 2;
            if (across.index[k + static_cast<std::size_t>(count) - 1] < lo || across.index[k] >= hi) {
                std::fill_n(row + static_cast<std::size_t>(o) * 4, 4, std::int16_t{0});
                continue;
            }
            span = {std::min(span.first, o), o + 1};
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            __m128i acc = _mm_setzero_si128();
            for (int t = 0; t < pairs; ++t) {
                const std::size_t i = k + 2 * static_cast<std::size_t>(t);
                const __m128i both = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(src[across.index[i]])),
                                      _mm_cvtsi32_si128(static_cast<int>(src[across.index[i + 1]]))),
                    zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(both, _mm_set1_epi32(across.pair(i))));
            }
            acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(64)), 7);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + static_cast<std::size_t>(o) * 4),
                             _mm_packs_epi32(acc, acc));
#else
            std::int32_t acc[4] = {0, 0, 0, 0};
            for (int t = 0; t < 2 * pairs; ++t) {
                const std::size_t i = k + static_cast<std::size_t>(t);
                const std::uint32_t p = src[across.index[i]];
                for (int ch = 0; ch < 4; ++ch)
                    acc[ch] += across.weight[i] * static_cast<std::int32_t>((p >> (8 * ch)) & 255);
            }
            for (int ch = 0; ch < 4; ++ch)
                row[static_cast<std::size_t>(o) * 4 + static_cast<std::size_t>(ch)] =
                    static_cast<std::int16_t>((acc[ch] + 64) >> 7);
#endif
        }
        return row;
    };
    out.pixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    std::vector<const std::int16_t*> tapRows(static_cast<std::size_t>(ring) + 1);
    for (int o = 0; o < outHeight; ++o) {
        const auto k = static_cast<std::size_t>(down.first[static_cast<std::size_t>(o)]);
        const int taps = down.count[static_cast<std::size_t>(o)];
        passed(down.index[k]);
        int from = outWidth, end = 0;  // the columns where some tap row is not clear
        for (int t = 0; t < taps; ++t) {
            const int r = down.index[k + static_cast<std::size_t>(t)];
            tapRows[static_cast<std::size_t>(t)] = filteredRow(r);
            const std::pair<int, int> span = rowSpan[static_cast<std::size_t>(r % ring)];
            if (span.first < span.second) from = std::min(from, span.first), end = std::max(end, span.second);
        }
        std::uint32_t* to =
            out.pixels.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(outWidth);
        if (from >= end) from = end = 0;
        std::fill(to, to + from, 0u);
        std::fill(to + end, to + outWidth, 0u);
        int col = from;
#if defined(__SSE2__)
        // Two texels at a time, then their colours held to no more than their alphas.
        for (; col + 2 <= end; col += 2) {
            const auto at = static_cast<std::size_t>(col) * 4;
            __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
            for (int t = 0; t + 1 < taps; t += 2) {
                const auto i = static_cast<std::size_t>(t);
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tapRows[i] + at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tapRows[i + 1] + at));
                const __m128i weights = _mm_set1_epi32(down.pair(k + i));
                lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights));
                hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights));
            }
            const __m128i half = _mm_set1_epi32(1 << 20);
            lo = _mm_srai_epi32(_mm_add_epi32(lo, half), 21);
            hi = _mm_srai_epi32(_mm_add_epi32(hi, half), 21);
            const __m128i packed = _mm_packs_epi32(lo, hi);
            const __m128i words = _mm_packus_epi16(packed, packed);
            __m128i alpha = _mm_srli_epi32(words, 24);
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + col), _mm_min_epu8(words, alpha));
        }
#endif
        for (; col < end; ++col) {
            const auto at = static_cast<std::size_t>(col) * 4;
            std::uint32_t word = 0;
#if defined(__SSE2__)
            __m128i acc = _mm_setzero_si128();
            for (int t = 0; t + 1 < taps; t += 2) {
                const auto i = static_cast<std::size_t>(t);
                const __m128i both = _mm_unpacklo_epi16(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tapRows[i] + at)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tapRows[i + 1] + at)));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(both, _mm_set1_epi32(down.pair(k + i))));
            }
            acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << 20)), 21);
            const __m128i packed = _mm_packs_epi32(acc, acc);
            word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
#else
            for (int ch = 0; ch < 4; ++ch) {
                std::int32_t acc = 0;
                for (int t = 0; t < taps; ++t)
                    acc += down.weight[k + static_cast<std::size_t>(t)] *
                           tapRows[static_cast<std::size_t>(t)][at + static_cast<std::size_t>(ch)];
                word |= static_cast<std::uint32_t>(std::min((acc + (1 << 20)) >> 21, 255)) << (8 * ch);
            }
#endif
            const std::uint32_t alpha = word >> 24;  // colours no more than the alpha
            to[col] = alpha << 24 | std::min((word >> 16) & 255, alpha) << 16 |
                      std::min((word >> 8) & 255, alpha) << 8 | std::min(word & 255, alpha);
        }
    }
}

// The straight image's part resampled, its rows premultiplied one at a time as the filter
// reaches them; with release, whole pages of the straight pixels above the rows still to be
// read are handed back to the system as it goes. The opacity is that of the whole image.
CanvasImage resampledStraight(const std::uint8_t* straight, std::size_t bytes, int width, int height, int x,
                              int y, int w, int h, int outWidth, int outHeight, bool release) {
    CanvasImage out;
    if (w <= 0 || h <= 0 || outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return out;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    bool opaque = true;
    int checked = 0;  // rows whose opacity is known, or was learnt as they were premultiplied
    std::vector<bool> premultiplied(static_cast<std::size_t>(height));
    auto checkUpTo = [&](int end) {
        for (; checked < end; ++checked) {
            if (premultiplied[static_cast<std::size_t>(checked)]) continue;
            const std::uint8_t* p = straight + static_cast<std::size_t>(checked) * rowBytes;
            for (std::size_t i = 3; opaque && i < rowBytes; i += 4) opaque = p[i] == 255;
        }
    };
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(straight);
    std::uintptr_t released = (start + page - 1) / page * page;
    const std::uintptr_t last = (start + bytes) / page * page;  // the partial last page stays
    auto rowOf = [&](int r) -> const std::uint32_t* {
        const int at = y + r;
        const bool rowOpaque = premultiplyRange(straight + static_cast<std::size_t>(at) * rowBytes,
                                                row.data(), static_cast<std::size_t>(width));
        if (at >= checked) {
            opaque = opaque && rowOpaque;
            premultiplied[static_cast<std::size_t>(at)] = true;
        }
        return row.data() + x;
    };
    auto passed = [&](int r) {
        checkUpTo(y + r);
        if (!release) return;
        const std::uintptr_t upto =
            std::min(last, (start + static_cast<std::size_t>(y + r) * rowBytes) / page * page);
        if (upto > released) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): page addresses are computed as integers
            ::madvise(reinterpret_cast<void*>(released), upto - released, MADV_DONTNEED);
            released = upto;
        }
    };
    resample(out, x, y, w, h, outWidth, outHeight, rowOf, passed);
    checkUpTo(height);
    out.opaque = opaque;
    // The clear ends of rows, as resampled() finds them: drawing skips them.
    if (!opaque) {
        out.spans.resize(2 * static_cast<std::size_t>(outHeight));
        findSpans(out.pixels.data(), outWidth, outHeight, out.spans.data());
    }
    return out;
}

}  // namespace

namespace {

// The words of CanvasImage::resampled for the part (x, y, w, h) of a picture (pixels, width words
// a row) into out, whose opacity is set already.
void resampleInto(CanvasImage& out, const std::uint32_t* pixels, int width, int x, int y, int w, int h,
                  int outWidth, int outHeight) {
    auto rowOf = [&](int r) {
        return pixels + static_cast<std::size_t>(y + r) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    };
    resample(out, x, y, w, h, outWidth, outHeight, rowOf, [](int) {});
    if (!out.opaque) {
        out.spans.resize(2 * static_cast<std::size_t>(outHeight));
        findSpans(out.pixels.data(), outWidth, outHeight, out.spans.data());
    }
}

}  // namespace

CanvasImage CanvasImage::resampled(int x, int y, int w, int h, int outWidth, int outHeight) const {
    CanvasImage out;
    if (w <= 0 || h <= 0 || outWidth <= 0 || outHeight <= 0) return out;
    out.opaque = opaque;
    resampleInto(out, pixels.data(), width, x, y, w, h, outWidth, outHeight);
    return out;
}

CanvasImage CanvasImage::resampledFrom(const PixelImage& image, int x, int y, int w, int h, int width,
                                       int height) {
    return resampledStraight(image.pixels().data(), image.pixels().size(), image.width(), image.height(), x,
                             y, w, h, width, height, false);
}

CanvasImage CanvasImage::resampledFrom(PixelImage&& image, int x, int y, int w, int h, int width,
                                       int height) {
    std::vector<std::uint8_t> source = std::move(image.pixels());
    const int iw = image.width(), ih = image.height();
    image = PixelImage();
    return resampledStraight(source.data(), source.size(), iw, ih, x, y, w, h, width, height, true);
}

// What makes a queued call the same as one of the frame before.
struct SoftwareCanvas::Key {
    bool fill = false;
    std::uint32_t word = 0;
    std::uint64_t stamp = 0;
    CanvasRect rect{}, clip{}, src{};
    CanvasPlacement at;
    blend::Factors factors;

    // The key of a draw of `src` of the picture stamped `stamp`, placed `at`.
    static Key ofDraw(std::uint64_t stamp, CanvasRect rect, CanvasRect clip, CanvasRect src,
                      const CanvasPlacement& at, const blend::Factors& factors) {
        Key k;
        k.stamp = stamp;
        k.rect = rect;
        k.clip = clip;
        k.src = src;
        k.at = at;
        k.factors = factors;
        return k;
    }

    bool operator==(const Key& o) const {
        auto same = [](CanvasRect a, CanvasRect b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        const CanvasPlacement &a = at, &b = o.at;
        return fill == o.fill && word == o.word && stamp == o.stamp && same(rect, o.rect) &&
               same(clip, o.clip) && same(src, o.src) && a.x == b.x && a.y == b.y && a.w == b.w &&
               a.h == b.h && a.rotation == b.rotation && a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y &&
               a.flipX == b.flipX && a.flipY == b.flipY && a.clampEdges == b.clampEdges &&
               a.shareTurns == b.shareTurns && factors.k[0] == o.factors.k[0] &&
               factors.k[1] == o.factors.k[1] && factors.k[2] == o.factors.k[2] &&
               factors.k[3] == o.factors.k[3];
    }
};

// A queued fill or draw.
struct SoftwareCanvas::Job {
    Key key;
    bool fill = false;
    bool direct = false;
    std::uint32_t word = 0;  // a fill's colour
    CanvasRect rect{};       // a fill's rectangle, a draw's bounds on the canvas
    CanvasRect clip{};
    ImageView image;
    CanvasRect src{};
    CanvasPlacement at;
    int x = 0, y = 0;  // where a direct draw puts its top-left corner
    blend::Factors factors;
    const std::uint32_t* padded = nullptr;  // a sampled draw's part with a clear ring (see PaddedView)
    int padStride = 0;
    int dx = 0, dy = 0;  // a sampled draw's offset from its placement (see Target)
    std::shared_ptr<const CanvasImage> keep;
};

// A copy of the part src of a picture with a ring of clear texels, kept while drawn.
struct SoftwareCanvas::Padded {
    std::uint64_t stamp = 0;
    CanvasRect src{};
    float reach = 0;  // how far from the part's centre the texels that are not clear reach
    std::vector<std::uint32_t> pixels;
    std::uint64_t used = 0;  // the frame it was last drawn in
};

// A picture's part drawn turned into words of its own, shared by the draws that turn it the
// same way (see turnedShape): its words lie in box around the turned rectangle's top-left
// corner, clear where nothing is drawn.
struct SoftwareCanvas::Turned {
    std::uint64_t stamp = 0;
    CanvasRect src{};
    float w = 0, h = 0, pivotX = 0, pivotY = 0;
    bool flipX = false, flipY = false;
    int turn = 0, turns = 0;  // the angle, turn / turns of a full turn
    CanvasRect box{};
    // box.w x box.h words, those outside spans never read (so never cleared), room for room.
    std::unique_ptr<std::uint32_t[]> pixels;
    std::size_t room = 0;
    std::vector<std::int32_t> spans;  // the columns of each row that are not clear (see ImageView)
    std::uint64_t used = 0;           // the frame it was last drawn in
    bool ready = false;               // its words are made
    bool queued = false;              // to be made before this frame's bands
    // What it is made from, valid in the frame it was keyed in: the part, its ringed copy and
    // the placement with the copy's box at the origin.
    ImageView image;
    PaddedView pad;
    CanvasPlacement shape;

    bool is(std::uint64_t s, CanvasRect r, const CanvasPlacement& at, int k, int n) const {
        return stamp == s && src.x == r.x && src.y == r.y && src.w == r.w && src.h == r.h && w == at.w &&
               h == at.h && pivotX == at.pivot.x && pivotY == at.pivot.y && flipX == at.flipX &&
               flipY == at.flipY && turn == k && turns == n;
    }
    ImageView view() const { return {pixels.get(), box.w, box.h, false, spans.data()}; }
    void make(std::vector<std::uint32_t>& scratch) {
        std::fill(spans.begin(), spans.end(), 0);
        Target copy{pixels.get(), box.w, {0, 0, box.w, box.h}, &scratch};
        copy.spans = spans.data();
        sampleInto(copy, image, src, shape, blend::Factors{}, pad);
        ready = true;
        queued = false;
    }
};

// A scaled copy to be made before the queued frame is drawn (see SoftwareCanvas::resample).
struct SoftwareCanvas::Resampling {
    const std::uint32_t* pixels = nullptr;  // the source's words, width a row
    int width = 0;
    int x = 0, y = 0, w = 0, h = 0;
    CanvasImage* out = nullptr;
    void make() const { resampleInto(*out, pixels, width, x, y, w, h, out->width, out->height); }
};

// Worker threads sharing the bands of a frame; the caller draws bands too.
struct SoftwareCanvas::Pool {
    std::vector<std::thread> threads;
    std::vector<std::vector<std::uint32_t>> scratch;  // a row of samples per thread, the caller's first
    std::mutex mutex;
    std::condition_variable wake, done;
    std::uint64_t generation = 0;
    int busy = 0;
    bool quit = false;
    SoftwareCanvas* canvas = nullptr;
    void (SoftwareCanvas::*task)(int, std::vector<std::uint32_t>&) = nullptr;
    int tasks = 0;
    std::atomic<int> next{0};

    explicit Pool(int count) : scratch(static_cast<std::size_t>(count)) {
        try {
            for (int i = 1; i < count; ++i) threads.emplace_back([this, i] { serve(i); });
        } catch (...) {  // no more threads to be had: those made are stopped again
            stop();
            throw;
        }
    }
    ~Pool() { stop(); }
    void stop() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
        threads.clear();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    int size() const { return static_cast<int>(scratch.size()); }

    void work(int index) {
        for (int i = next.fetch_add(1); i < tasks; i = next.fetch_add(1))
            (canvas->*task)(i, scratch[static_cast<std::size_t>(index)]);
    }
    void serve(int index) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || generation != seen; });
                if (quit) return;
                seen = generation;
            }
            work(index);
            std::lock_guard lock(mutex);
            if (--busy == 0) done.notify_one();
        }
    }
    // Runs (c.*f)(i, scratch) for every i < count, shared by the threads.
    void run(SoftwareCanvas& c, void (SoftwareCanvas::*f)(int, std::vector<std::uint32_t>&), int count) {
        canvas = &c;
        task = f;
        tasks = count;
        next.store(0);
        {
            std::lock_guard lock(mutex);
            busy = static_cast<int>(threads.size());
            ++generation;
        }
        wake.notify_all();
        work(0);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return busy == 0; });
    }
};

SoftwareCanvas::SoftwareCanvas() = default;
SoftwareCanvas::~SoftwareCanvas() = default;
SoftwareCanvas::SoftwareCanvas(SoftwareCanvas&&) noexcept = default;
SoftwareCanvas& SoftwareCanvas::operator=(SoftwareCanvas&&) noexcept = default;

void SoftwareCanvas::resize(int width, int height) {
    finish();
    width = std::max(0, width);
    height = std::max(0, height);
    own_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    attach(own_.data(), width, height, width);
}

void SoftwareCanvas::attach(std::uint32_t* pixels, int width, int height, int stride) {
    finish();
    pixels_ = pixels;
    width_ = pixels ? width : 0;
    height_ = pixels ? height : 0;
    stride_ = stride;
    clip_ = {0, 0, width_, height_};
}

void SoftwareCanvas::setClip(CanvasRect rect) {
    clip_ = intersect(rect, {0, 0, width_, height_});
}

void SoftwareCanvas::setThreads(int threads) {
    finish();
    threads = std::max(0, threads);
    if (threads == threads_) return;
    threads_ = threads;
    pool_.reset();
    if (threads_ == 0) return;
    try {
        pool_ = std::make_unique<Pool>(threads_);
    } catch (const std::system_error&) {  // without threads, draw at once
        threads_ = 0;
    }
}

void SoftwareCanvas::fill(CanvasRect rect, Color color) {
    rect = intersect(rect, {0, 0, width_, height_});
    if (rect.w <= 0 || rect.h <= 0) return;
    auto k = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const std::uint32_t word = 0xff000000u | k(color.r) << 16 | k(color.g) << 8 | k(color.b);
    if (threads_ == 0) {
        fillInto({pixels_, stride_, clip_, &scratch_}, rect, word);
        return;
    }
    Job& job = jobs_.emplace_back();
    job.fill = true;
    job.word = word;
    job.rect = rect;
    job.key.fill = true;
    job.key.word = word;
    job.key.rect = rect;
}

bool SoftwareCanvas::direct(const CanvasImage&, CanvasRect src, const CanvasPlacement& at) {
    return at.rotation == 0 && !at.flipX && !at.flipY &&
           std::fabs(at.w - static_cast<float>(src.w)) < 0.01f &&
           std::fabs(at.h - static_cast<float>(src.h)) < 0.01f;
}

void SoftwareCanvas::draw(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at) {
    draw(std::shared_ptr<const CanvasImage>(std::shared_ptr<const CanvasImage>(), &image), src, at);
}

void SoftwareCanvas::draw(std::shared_ptr<const CanvasImage> image, CanvasRect src,
                          const CanvasPlacement& at) {
    if (!image) return;
    src = intersect(src, {0, 0, image->width, image->height});
    if (src.w <= 0 || src.h <= 0 || at.w <= 0 || at.h <= 0 || at.tint.a <= 0 || clip_.w <= 0 || clip_.h <= 0)
        return;
    const bool straight = direct(*image, src, at);
    if (!straight && !resamplings_.empty()) makePending(*image);  // sampled at once: its words now
    const int x = straight ? nearestWhole(at.x) : 0, y = straight ? nearestWhole(at.y) : 0;
    const CanvasRect bounds = intersect(straight ? CanvasRect{x, y, src.w, src.h} : sampledBounds(at), clip_);
    if (bounds.w <= 0 || bounds.h <= 0) return;
    const blend::Factors factors = factorsOf(at.tint);
    if (!straight && at.shareTurns && at.rotation != 0 && !at.clampEdges &&
        drawTurned(image, src, at, factors))
        return;
    if (threads_ == 0) {
        const Target t{pixels_, stride_, clip_, &scratch_};
        if (straight)
            blitInto(t, viewOf(*image), src, x, y, factors);
        else {
            PaddedView pad;
            pad.padded = paddedPart(*image, src, at, pad.padStride);
            sampleInto(t, viewOf(*image), src, at, factors, pad);
        }
        return;
    }
    Job& job = jobs_.emplace_back();
    job.direct = straight;
    job.rect = bounds;
    job.clip = clip_;
    job.image = viewOf(*image);
    job.src = src;
    job.at = at;
    job.x = x;
    job.y = y;
    job.factors = factors;
    if (!straight) {
        job.padded = paddedPart(*image, src, at, job.padStride);
    }
    job.key = Key::ofDraw(image->stamp, bounds, clip_, src, at, factors);
    job.keep = std::move(image);
}

void SoftwareCanvas::drawBand(int b, std::vector<std::uint32_t>& scratch) {
    const int top = b * bandHeight_, bottom = std::min(height_, top + bandHeight_);
    const Pass& pass = pass_;
    if (pass.copyLayer)
        for (int y = top; y < bottom; ++y)
            std::memcpy(pass.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pass.stride),
                        layer_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                        static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
    const CanvasRect band{0, top, width_, bottom - top};
    for (std::size_t i = pass.from; i < pass.to; ++i) {
        const Job& job = jobs_[i];
        if (job.rect.y >= bottom || job.rect.y + job.rect.h <= top) continue;
        if (job.fill) {
            fillInto({pass.pixels, pass.stride, band, &scratch}, intersect(job.rect, band), job.word);
            continue;
        }
        Target t{pass.pixels, pass.stride, intersect(job.clip, band), &scratch, job.dx, job.dy};
        if (job.direct) {
            blitInto(t, job.image, job.src, job.x, job.y, job.factors);
            continue;
        }
        t.clip.x -= job.dx;
        t.clip.y -= job.dy;
        sampleInto(t, job.image, job.src, job.at, job.factors, {job.padded, job.padStride});
    }
}

void SoftwareCanvas::resample(const CanvasImage& source, int x, int y, int w, int h, int width, int height,
                              CanvasImage& out) {
    out = CanvasImage{};
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    out.opaque = source.opaque;
    const Resampling r{source.pixels.data(), source.width, x, y, w, h, &out};
    if (threads_ == 0) {
        out.width = width;
        out.height = height;
        r.make();
        return;
    }
    // Room for the words now, so that queued draws can name them; the words themselves later.
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!out.opaque) out.spans.resize(2 * static_cast<std::size_t>(height));
    resamplings_.push_back(r);
}

void SoftwareCanvas::makeCopy(int i, std::vector<std::uint32_t>& scratch) {
    const auto k = static_cast<std::size_t>(i);
    if (k < resamplings_.size())
        resamplings_[k].make();
    else
        turned_[static_cast<std::size_t>(toMake_[k - resamplings_.size()])].make(scratch);
}

void SoftwareCanvas::makePending(const CanvasImage& image) {
    for (std::size_t i = 0; i < resamplings_.size(); ++i)
        if (resamplings_[i].out == &image) {
            resamplings_[i].make();
            resamplings_[i] = resamplings_.back();
            resamplings_.pop_back();
            return;
        }
}

bool SoftwareCanvas::drawTurned(const std::shared_ptr<const CanvasImage>& image, CanvasRect src,
                                const CanvasPlacement& at, const blend::Factors& factors) {
    constexpr int largestCopy = 512 * 512;  // words
    PaddedView pad;
    float content = -1;
    pad.padded = paddedPart(*image, src, at, pad.padStride, &content);
    int turn = 0, turns = 0;
    CanvasPlacement shape = turnedShape(at, src, content, turn, turns);
    const CanvasRect box = sampledBounds(shape);
    if (static_cast<std::int64_t>(box.w) * box.h > largestCopy) return false;
    shape.x = static_cast<float>(-box.x);  // the copy's words from box's corner on
    shape.y = static_cast<float>(-box.y);
    const int x = roundToInt(at.x) + box.x, y = roundToInt(at.y) + box.y;  // where they go
    const CanvasRect bounds = intersect({x, y, box.w, box.h}, clip_);
    if (bounds.w <= 0 || bounds.h <= 0) return true;
    Turned* copy = turnedCopy(*image, src, shape, box, turn, turns, pad.padded, pad.padStride);
    if (threads_ == 0) {
        const Target t{pixels_, stride_, clip_, &scratch_};
        if (copy) {
            if (!copy->ready) copy->make(scratch_);
            blitInto(t, copy->view(), {0, 0, box.w, box.h}, x, y, factors);
        } else {  // the same words sampled onto the canvas
            sampleInto({pixels_, stride_, {clip_.x - x, clip_.y - y, clip_.w, clip_.h}, &scratch_, x, y},
                       viewOf(*image), src, shape, factors, pad);
        }
        return true;
    }
    Job& job = jobs_.emplace_back();
    job.direct = copy != nullptr;
    job.rect = bounds;
    job.clip = clip_;
    job.src = copy ? CanvasRect{0, 0, box.w, box.h} : src;
    job.factors = factors;
    if (copy) {
        job.image = copy->view();
        job.x = x;
        job.y = y;
        if (!copy->ready && !copy->queued) {
            copy->queued = true;
            toMake_.push_back(static_cast<int>(copy - turned_.data()));
        }
    } else {
        job.image = viewOf(*image);
        job.at = shape;
        job.padded = pad.padded;
        job.padStride = pad.padStride;
        job.dx = x;
        job.dy = y;
    }
    job.key = Key::ofDraw(image->stamp, bounds, clip_, src, at, factors);
    job.keep = image;
    return true;
}

SoftwareCanvas::Turned* SoftwareCanvas::turnedCopy(const CanvasImage& image, CanvasRect src,
                                                   const CanvasPlacement& shape, CanvasRect box, int turn,
                                                   int turns, const std::uint32_t* padded, int padStride) {
    // At most 48 copies and 3 M words (12 MB) between them; the copy drawn longest ago makes
    // room, unless queued drawing of this frame names it, one with room enough for the words
    // first, so that steady play allocates nothing.
    constexpr std::size_t copiesKept = 48, wordsKept = 3 << 20;
    for (Turned& c : turned_)
        if (c.is(image.stamp, src, shape, turn, turns)) {
            c.used = frames_;
            return &c;
        }
    const std::size_t words = static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
    Turned* slot = nullptr;
    if (turned_.size() < copiesKept && turnedWords_ + words <= wordsKept) {
        turned_.reserve(copiesKept);
        slot = &turned_.emplace_back();
    } else {
        Turned *oldest = nullptr, *roomy = nullptr;
        for (Turned& c : turned_) {
            if (c.used == frames_ && threads_ > 0) continue;
            if (!oldest || c.used < oldest->used) oldest = &c;
            if (c.room >= words && (!roomy || c.used < roomy->used)) roomy = &c;
        }
        slot = roomy ? roomy : oldest;
        if (!slot || (!roomy && turnedWords_ - slot->room + words > wordsKept)) return nullptr;
    }
    if (slot->room < words) {
        turnedWords_ += words - slot->room;
        slot->pixels = std::make_unique_for_overwrite<std::uint32_t[]>(words);
        slot->room = words;
    }
    slot->spans.resize(2 * static_cast<std::size_t>(box.h));
    slot->stamp = image.stamp;
    slot->src = src;
    slot->w = shape.w;
    slot->h = shape.h;
    slot->pivotX = shape.pivot.x;
    slot->pivotY = shape.pivot.y;
    slot->flipX = shape.flipX;
    slot->flipY = shape.flipY;
    slot->turn = turn;
    slot->turns = turns;
    slot->box = box;
    slot->used = frames_;
    slot->ready = slot->queued = false;
    slot->image = viewOf(image);
    slot->pad = {padded, padStride};
    slot->shape = shape;
    return slot;
}

void SoftwareCanvas::runPass(const Pass& pass) {
    pass_ = pass;
    // Several bands a thread, so that a thread with the busy part of the screen does not hold
    // up the others.
    const int count = pool_->size();
    bandHeight_ = std::max(8, (height_ + count * 8 - 1) / (count * 8));
    pool_->run(*this, &SoftwareCanvas::drawBand, (height_ + bandHeight_ - 1) / bandHeight_);
}

const std::uint32_t* SoftwareCanvas::paddedPart(const CanvasImage& image, CanvasRect src,
                                                const CanvasPlacement& at, int& padStride, float* reach) {
    // Plain quads stretch their edge texels instead; parts of large pictures keep the edge
    // checks rather than a copy.
    constexpr int largestPicture = 256 * 256;
    constexpr std::size_t copiesKept = 48;
    if (at.clampEdges || image.width * image.height > largestPicture) return nullptr;
    const int stride = src.w + 2;
    padStride = stride;
    Padded* slot = nullptr;
    for (Padded& p : padded_)
        if (p.stamp == image.stamp && p.src.x == src.x && p.src.y == src.y && p.src.w == src.w &&
            p.src.h == src.h) {
            p.used = frames_;
            if (reach) *reach = p.reach;
            return p.pixels.data() + stride + 1;
        }
    const std::size_t words = static_cast<std::size_t>(stride) * static_cast<std::size_t>(src.h + 2);
    if (padded_.size() < copiesKept) {
        padded_.reserve(copiesKept);
        slot = &padded_.emplace_back();
    } else {
        // The copy drawn longest ago makes room, unless queued drawing of this frame names it;
        // one with room enough for the words first, so that steady play allocates nothing.
        Padded* roomy = nullptr;
        for (Padded& p : padded_) {
            if (p.used == frames_ && threads_ > 0) continue;
            if (!slot || p.used < slot->used) slot = &p;
            if (p.pixels.capacity() >= words && (!roomy || p.used < roomy->used)) roomy = &p;
        }
        if (roomy) slot = roomy;
        if (!slot) return nullptr;
    }
    slot->stamp = image.stamp;
    slot->src = src;
    slot->used = frames_;
    slot->pixels.assign(words, 0);
    for (int y = 0; y < src.h; ++y)
        std::memcpy(
            slot->pixels.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(stride) + 1,
            image.pixels.data() +
                static_cast<std::size_t>(src.y + y) * static_cast<std::size_t>(image.width) +
                static_cast<std::size_t>(src.x),
            static_cast<std::size_t>(src.w) * sizeof(std::uint32_t));
    // How far from the part's centre its texels that are not clear reach (their far corners).
    float farthest = 0;
    for (int y = 0; y < src.h; ++y) {
        const std::uint32_t* row =
            slot->pixels.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(stride) + 1;
        const float dy = std::max(std::fabs(static_cast<float>(y) - static_cast<float>(src.h) * 0.5f),
                                  std::fabs(static_cast<float>(y + 1) - static_cast<float>(src.h) * 0.5f));
        for (int x = 0; x < src.w; ++x) {
            if (row[x] == 0) continue;
            const float dx =
                std::max(std::fabs(static_cast<float>(x) - static_cast<float>(src.w) * 0.5f),
                         std::fabs(static_cast<float>(x + 1) - static_cast<float>(src.w) * 0.5f));
            farthest = std::max(farthest, dx * dx + dy * dy);
        }
    }
    slot->reach = std::sqrt(farthest);
    if (reach) *reach = slot->reach;
    return slot->pixels.data() + stride + 1;
}

void SoftwareCanvas::finish() {
    ++frames_;
    if (jobs_.empty()) return;
    if (!pool_ || !pixels_ || height_ <= 0) {
        for (const Resampling& r : resamplings_) r.make();
        resamplings_.clear();
        jobs_.clear();
        toMake_.clear();
        return;
    }
    // The scaled and turned copies the frame needs, shared by the threads (turned copies read
    // no scaled copy still to be made: see makePending), then the bands.
    if (const std::size_t copies = resamplings_.size() + toMake_.size(); copies > 0)
        pool_->run(*this, &SoftwareCanvas::makeCopy, static_cast<int>(copies));
    resamplings_.clear();
    toMake_.clear();
    // How many jobs at the bottom are the same as the frame before's.
    std::size_t same = 0;
    while (same < jobs_.size() && same < previous_.size() && jobs_[same].key == previous_[same]) ++same;
    if (layerWidth_ != width_ || layerHeight_ != height_) layerJobs_ = 0;
    if (layerJobs_ > same) layerJobs_ = 0;  // the cached bottom changed
    if (same > layerJobs_) {
        // More of the bottom stays put: compose it into the layer (words nothing fills stay
        // undefined, as on the canvas).
        layer_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        runPass({layer_.data(), width_, 0, same, false});
        layerJobs_ = same;
        layerWidth_ = width_;
        layerHeight_ = height_;
    }
    runPass({pixels_, stride_, layerJobs_, jobs_.size(), layerJobs_ > 0});
    previous_.resize(jobs_.size());
    for (std::size_t i = 0; i < jobs_.size(); ++i) previous_[i] = jobs_[i].key;
    jobs_.clear();
}

}  // namespace px
