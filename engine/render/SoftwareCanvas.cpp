#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace px {
namespace {

constexpr std::uint32_t lowMask = 0x00ff00ffu;  // blue and red of a word; >> 8 gives green and alpha

std::uint32_t premultiply(const std::uint8_t* p) {
    const std::uint32_t a = p[3];
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
}

// Each channel of p times f / 256 (f in 0..256).
std::uint32_t scale256(std::uint32_t p, std::uint32_t f) {
    std::uint32_t rb = ((p & lowMask) * f >> 8) & lowMask;
    std::uint32_t ag = ((p >> 8) & lowMask) * f & ~lowMask;
    return rb | ag;
}

// Each channel of p times (255 - a) / 255, rounded.
std::uint32_t scale255(std::uint32_t p, std::uint32_t inverse) {
    std::uint32_t rb = (p & lowMask) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & lowMask)) >> 8) & lowMask;
    std::uint32_t ag = ((p >> 8) & lowMask) * inverse + 0x00800080u;
    ag = (ag + ((ag >> 8) & lowMask)) & ~lowMask;
    return rb | ag;
}

// Bilinear mix of four texels (top left, top right, bottom left, bottom right) with weights
// fx, fy in 0..255, four channels at once in 16-bit lanes (SSE2 or NEON through the compiler's
// vector types).
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11,
                       std::uint32_t fx, std::uint32_t fy) {
    auto lanes = [](std::uint32_t top, std::uint32_t bottom) {
        const std::uint64_t both = top | static_cast<std::uint64_t>(bottom) << 32;
        Bytes8 b;
        std::memcpy(&b, &both, 8);
        return __builtin_convertvector(b, Lanes8);
    };
    const Lanes8 left = lanes(p00, p10), right = lanes(p01, p11);
    const auto wx = static_cast<std::uint16_t>(fx), wy = static_cast<std::uint16_t>(fy);
    const Lanes8 across =
        (left * static_cast<std::uint16_t>(256 - wx) + right * wx) >> 8;  // top row, bottom row
#if defined(__clang__)
    const Lanes8 swapped = __builtin_shufflevector(across, across, 4, 5, 6, 7, 0, 1, 2, 3);
#else
    const Lanes8 swapped = __builtin_shuffle(across, Lanes8{4, 5, 6, 7, 0, 1, 2, 3});
#endif
    const Lanes8 mixed = (across * static_cast<std::uint16_t>(256 - wy) + swapped * wy) >> 8;
    const Bytes8 out = __builtin_convertvector(mixed, Bytes8);
    std::uint32_t word;
    std::memcpy(&word, &out, 4);
    return word;
}

// The source over the destination word.
void over(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255)
        d = s;
    else if (s != 0)
        d = s + scale255(d, 255 - a);
}

// A straight tint as 0..256 multipliers of the premultiplied channels.
struct Tint {
    std::uint32_t r = 256, g = 256, b = 256, a = 256;
    bool plain = true;    // multiplies nothing
    bool colour = false;  // r, g, b differ from a
    explicit Tint(Color c) {
        auto k = [](float v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 256.f));
        };
        a = k(c.a);
        r = k(c.r * c.a);
        g = k(c.g * c.a);
        b = k(c.b * c.a);
        plain = r == 256 && g == 256 && b == 256 && a == 256;
        colour = !(r == a && g == a && b == a);
    }
    std::uint32_t apply(std::uint32_t p) const {
        if (plain) return p;
        if (!colour) return scale256(p, a);
        return ((p >> 24) * a >> 8) << 24 | (((p >> 16) & 255) * r >> 8) << 16 |
               (((p >> 8) & 255) * g >> 8) << 8 | ((p & 255) * b >> 8);
    }
};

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

}  // namespace

CanvasImage CanvasImage::from(const PixelImage& image) {
    CanvasImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const std::uint8_t* p = image.pixels().data();
    bool opaque = true;
    for (std::size_t i = 0; i < out.pixels.size(); ++i, p += 4) {
        out.pixels[i] = premultiply(p);
        opaque = opaque && p[3] == 255;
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

CanvasImage CanvasImage::resampled(int x, int y, int w, int h, int outWidth, int outHeight) const {
    CanvasImage out;
    if (w <= 0 || h <= 0 || outWidth <= 0 || outHeight <= 0) return out;
    out.width = outWidth;
    out.height = outHeight;
    out.opaque = opaque;
    const Taps across(x, w, outWidth), down(y, h, outHeight);
    // Across first, into floats, for the few source rows the current output row needs: a ring
    // of rows indexed by source row (taps of one output row are consecutive rows, so they never
    // share a slot), which keeps the scratch small even for a full-screen picture.
    const int ring = std::max(1, *std::max_element(down.count.begin(), down.count.end()));
    std::vector<float> rows(static_cast<std::size_t>(ring) * static_cast<std::size_t>(outWidth) * 4);
    std::vector<int> rowIn(static_cast<std::size_t>(ring), -1);
    auto filteredRow = [&](int r) -> const float* {
        const auto slot = static_cast<std::size_t>(r % ring);
        float* row = &rows[slot * static_cast<std::size_t>(outWidth) * 4];
        if (rowIn[slot] == r) return row;
        rowIn[slot] = r;
        const std::uint32_t* src =
            pixels.data() + static_cast<std::size_t>(y + r) * static_cast<std::size_t>(width);
        std::size_t k = 0;
        for (int o = 0; o < outWidth; ++o) {
            float c[4] = {0, 0, 0, 0};
            for (int t = 0; t < across.count[static_cast<std::size_t>(o)]; ++t, ++k) {
                const int i = std::clamp(across.first[static_cast<std::size_t>(o)] + t, x, x + w - 1);
                const std::uint32_t p = src[i];
                const float wt = across.weight[k];
                for (int ch = 0; ch < 4; ++ch) c[ch] += wt * static_cast<float>((p >> (8 * ch)) & 255);
            }
            std::copy(c, c + 4, row + static_cast<std::size_t>(o) * 4);
        }
        return row;
    };
    out.pixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    std::vector<const float*> tapRows(static_cast<std::size_t>(ring));
    std::size_t k = 0;
    for (int o = 0; o < outHeight; ++o) {
        const std::size_t at = k;
        const int taps = down.count[static_cast<std::size_t>(o)];
        for (int t = 0; t < taps; ++t)
            tapRows[static_cast<std::size_t>(t)] =
                filteredRow(std::clamp(down.first[static_cast<std::size_t>(o)] + t, y, y + h - 1) - y);
        for (int col = 0; col < outWidth; ++col) {
            float c[4] = {0, 0, 0, 0};
            k = at;
            for (int t = 0; t < taps; ++t, ++k) {
                const float* src = tapRows[static_cast<std::size_t>(t)] + static_cast<std::size_t>(col) * 4;
                for (int ch = 0; ch < 4; ++ch) c[ch] += down.weight[k] * src[ch];
            }
            auto byte = [](float v) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            const std::uint32_t a = byte(c[3]);
            std::uint32_t word = a << 24;
            for (int ch = 0; ch < 3; ++ch) word |= std::min(byte(c[ch]), a) << (8 * ch);
            out.pixels[static_cast<std::size_t>(o) * static_cast<std::size_t>(outWidth) +
                       static_cast<std::size_t>(col)] = word;
        }
    }
    return out;
}

void SoftwareCanvas::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    own_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    attach(own_.data(), width, height, width);
}

void SoftwareCanvas::attach(std::uint32_t* pixels, int width, int height, int stride) {
    pixels_ = pixels;
    width_ = pixels ? width : 0;
    height_ = pixels ? height : 0;
    stride_ = stride;
    clip_ = {0, 0, width_, height_};
}

void SoftwareCanvas::setClip(CanvasRect rect) {
    clip_ = intersect(rect, {0, 0, width_, height_});
}

void SoftwareCanvas::fill(CanvasRect rect, Color color) {
    rect = intersect(rect, {0, 0, width_, height_});
    auto k = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const std::uint32_t word = 0xff000000u | k(color.r) << 16 | k(color.g) << 8 | k(color.b);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
        std::fill(row + rect.x, row + rect.x + rect.w, word);
    }
}

bool SoftwareCanvas::direct(const CanvasImage&, CanvasRect src, const CanvasPlacement& at) {
    return at.rotation == 0 && !at.flipX && !at.flipY &&
           std::fabs(at.w - static_cast<float>(src.w)) < 0.01f &&
           std::fabs(at.h - static_cast<float>(src.h)) < 0.01f;
}

void SoftwareCanvas::draw(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at) {
    src = intersect(src, {0, 0, image.width, image.height});
    if (src.w <= 0 || src.h <= 0 || at.w <= 0 || at.h <= 0 || at.tint.a <= 0 || clip_.w <= 0 || clip_.h <= 0)
        return;
    if (direct(image, src, at))
        blit(image, src, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)), at);
    else
        sample(image, src, at);
}

void SoftwareCanvas::blit(const CanvasImage& image, CanvasRect src, int x, int y, const CanvasPlacement& at) {
    const CanvasRect to = intersect({x, y, src.w, src.h}, clip_);
    if (to.w <= 0 || to.h <= 0) return;
    const Tint tint(at.tint);
    const bool copy = image.opaque && tint.plain;
    for (int row = to.y; row < to.y + to.h; ++row) {
        const std::uint32_t* s =
            image.pixels.data() +
            static_cast<std::size_t>(src.y + row - y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(src.x + to.x - x);
        std::uint32_t* d = pixels_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_) +
                           static_cast<std::size_t>(to.x);
        if (copy) {
            std::memcpy(d, s, static_cast<std::size_t>(to.w) * sizeof(std::uint32_t));
        } else if (tint.plain) {
            for (int i = 0; i < to.w; ++i) over(d[i], s[i]);
        } else {
            for (int i = 0; i < to.w; ++i) over(d[i], tint.apply(s[i]));
        }
    }
}

void SoftwareCanvas::sample(const CanvasImage& image, CanvasRect src, const CanvasPlacement& at) {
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
    const CanvasRect box =
        intersect({static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                   static_cast<int>(std::ceil(maxX)) - static_cast<int>(std::floor(minX)) + 1,
                   static_cast<int>(std::ceil(maxY)) - static_cast<int>(std::floor(minY)) + 1},
                  clip_);
    if (box.w <= 0 || box.h <= 0) return;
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
    const Tint tint(at.tint);
    const int stepU = roundToInt(ux * 65536.f), stepV = roundToInt(vx * 65536.f);
    const std::uint32_t* base = image.pixels.data() +
                                static_cast<std::size_t>(src.y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(src.x);
    const int stride = image.width, w = src.w, h = src.h;
    const bool clamp = at.clampEdges;
    auto texelAt = [&](int x, int y) -> std::uint32_t {
        if (clamp) {
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        } else if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0;
        }
        return base[static_cast<std::ptrdiff_t>(y) * stride + x];
    };
    const int lowU = clamp ? -32768 : -65536, lowV = lowU;  // 16.16, texel centres at .5
    const int highU = clamp ? (w << 16) - 32768 : w << 16, highV = clamp ? (h << 16) - 32768 : h << 16;
    // The part of a row where a fixed-point coordinate starting at c and stepping by step stays
    // in [low, high): narrows [first, last).
    auto narrow = [](int c, int step, int low, int high, int& first, int& last) {
        if (step == 0) {
            if (c < low || c >= high) last = first;
            return;
        }
        const double a = (static_cast<double>(low) - c) / step, b = (static_cast<double>(high) - c) / step;
        const double lo = std::min(a, b), hi = std::max(a, b);
        first = std::max(first, static_cast<int>(std::floor(lo)) - 1);
        last = std::min(last, static_cast<int>(std::ceil(hi)) + 1);
    };
    for (int row = box.y; row < box.y + box.h; ++row) {
        float u0 = 0, v0 = 0;
        texel(static_cast<float>(box.x) + 0.5f, static_cast<float>(row) + 0.5f, u0, v0);
        const int uStart = roundToInt(u0 * 65536.f), vStart = roundToInt(v0 * 65536.f);
        int first = 0, last = box.w;
        narrow(uStart, stepU, lowU, highU, first, last);
        narrow(vStart, stepV, lowV, highV, first, last);
        first = std::max(first, 0);
        last = std::min(last, box.w);
        if (first >= last) continue;
        int u = uStart + first * stepU, v = vStart + first * stepV;
        std::uint32_t* d = pixels_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
        for (int x = box.x + first; x < box.x + last; ++x, u += stepU, v += stepV) {
            if (u < lowU || v < lowV || u >= highU || v >= highV) continue;
            const int tx = u >> 16, ty = v >> 16;  // floor
            const auto fx = static_cast<std::uint32_t>((u >> 8) & 255),
                       fy = static_cast<std::uint32_t>((v >> 8) & 255);
            std::uint32_t p;
            if (tx >= 0 && ty >= 0 && tx + 1 < w && ty + 1 < h) {
                const std::uint32_t* q = base + static_cast<std::ptrdiff_t>(ty) * stride + tx;
                p = bilinear(q[0], q[1], q[stride], q[stride + 1], fx, fy);
            } else {
                p = bilinear(texelAt(tx, ty), texelAt(tx + 1, ty), texelAt(tx, ty + 1),
                             texelAt(tx + 1, ty + 1), fx, fy);
            }
            if (p != 0) over(d[x], tint.apply(p));
        }
    }
}

}  // namespace px
