#include "engine/render/CanvasBlend.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PX_BLEND_X86 1
#endif

namespace px::blend {
namespace {

constexpr std::uint32_t lowMask = 0x00ff00ffu;  // blue and red of a word; >> 8 gives green and alpha

// Each channel of p times inverse / 255, rounded: t = c * inverse + 128, (t + t / 256) / 256 is
// exact for every product of two bytes.
std::uint32_t scale255(std::uint32_t p, std::uint32_t inverse) {
    std::uint32_t rb = (p & lowMask) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & lowMask)) >> 8) & lowMask;
    std::uint32_t ag = ((p >> 8) & lowMask) * inverse + 0x00800080u;
    ag = (ag + ((ag >> 8) & lowMask)) & ~lowMask;
    return rb | ag;
}

void overRowPortable(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = over(d[i], s[i]);
}

void overRowTintedPortable(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& f) {
    for (int i = 0; i < n; ++i) d[i] = over(d[i], tinted(s[i], f));
}

// A row of a block: n words from s over d.
struct Row {
    std::uint32_t* d;
    const std::uint32_t* s;
    int n;
};

// Walks the rows of a block that have words, top to bottom.
class Rows {
public:
    explicit Rows(const Block& b) : b_(b), d_(b.d), s_(b.s), span_(b.spans) {}
    // The next row with words; false when none is left.
    __attribute__((always_inline)) bool next(Row& row) {
        for (; r_ < b_.rows; ++r_, d_ += b_.dStride, s_ += b_.sStride) {
            int from = b_.lo, end = b_.hi;
            if (span_) {
                const std::int32_t* span = span_ + 2 * static_cast<std::ptrdiff_t>(r_);
                from = from > span[0] ? from : span[0];
                end = end < span[1] ? end : span[1];
            }
            if (from >= end) continue;
            row = {d_ + (from + b_.shift), s_ + from, end - from};
            ++r_, d_ += b_.dStride, s_ += b_.sStride;
            return true;
        }
        return false;
    }

private:
    const Block b_;  // a copy: the words written might otherwise be the block's own fields
    std::uint32_t* d_;
    const std::uint32_t* s_;
    const std::int32_t* span_;
    int r_ = 0;
};

// Calls row(d, s, n) for each row of the block that has words.
template <class Each>
void eachRow(const Block& b, Each&& each) {
    Rows rows(b);
    for (Row row{}; rows.next(row);) each(row.d, row.s, row.n);
}

void overBlockPortable(const Block& b) {
    eachRow(b, [](std::uint32_t* d, const std::uint32_t* s, int n) { overRowPortable(d, s, n); });
}

void overBlockTintedPortable(const Block& b, const Factors& f) {
    eachRow(b, [&f](std::uint32_t* d, const std::uint32_t* s, int n) { overRowTintedPortable(d, s, n, f); });
}

void sampleRowPortable(std::uint32_t* out, const std::uint32_t* base, int stride, int u, int v, int stepU,
                       int stepV, int n) {
    for (int i = 0; i < n; ++i, u += stepU, v += stepV) {
        const std::uint32_t* q = base + static_cast<std::ptrdiff_t>(v >> 16) * stride + (u >> 16);
        out[i] = bilinear(q[0], q[1], q[stride], q[stride + 1], static_cast<std::uint32_t>((u >> 8) & 255),
                          static_cast<std::uint32_t>((v >> 8) & 255));
    }
}

void sampleRowEdgedPortable(std::uint32_t* out, const SampledPart& part, int u, int v, int stepU, int stepV,
                            int n) {
    const int w = part.width, h = part.height;
    const bool clamp = part.clamp;
    auto texelAt = [&](int x, int y) -> std::uint32_t {
        if (clamp) {
            x = x < 0 ? 0 : (x > w - 1 ? w - 1 : x);
            y = y < 0 ? 0 : (y > h - 1 ? h - 1 : y);
        } else if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0;
        }
        return part.base[static_cast<std::ptrdiff_t>(y) * part.stride + x];
    };
    const int low = clamp ? -32768 : -65536;  // 16.16, texel centres at .5
    const int highU = clamp ? (w << 16) - 32768 : w << 16, highV = clamp ? (h << 16) - 32768 : h << 16;
    for (int i = 0; i < n; ++i, u += stepU, v += stepV) {
        std::uint32_t p = 0;
        if (u >= low && v >= low && u < highU && v < highV) {
            const int tx = u >> 16, ty = v >> 16;  // floor
            p = bilinear(texelAt(tx, ty), texelAt(tx + 1, ty), texelAt(tx, ty + 1), texelAt(tx + 1, ty + 1),
                         static_cast<std::uint32_t>((u >> 8) & 255),
                         static_cast<std::uint32_t>((v >> 8) & 255));
        }
        out[i] = p;
    }
}

constexpr Kernels portableKernels{
    overRowPortable,   overRowTintedPortable,  overBlockPortable, overBlockTintedPortable,
    sampleRowPortable, sampleRowEdgedPortable, "portable"};

#if PX_BLEND_X86
// Four words at a time in 16-bit lanes. The tint is (c * k) >> 8 and the blend s + (d * inv +
// 128 + ((d * inv + 128) >> 8)) >> 8 per channel, all of which fit 16 bits, then a 32-bit add
// like the portable one, so the words agree bit for bit.
__m128i tint4(__m128i s, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k), 8);
    return _mm_packus_epi16(lo, hi);
}

__m128i over4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    __m128i inv = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    inv = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));  // each word: inv in both 16-bit halves
    const __m128i invLo = _mm_unpacklo_epi32(inv, inv), invHi = _mm_unpackhi_epi32(inv, inv);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), invLo), half);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), invHi), half);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    return _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
}

// Writes s over four words at d, skipping fully transparent and storing fully opaque groups.
void put4(std::uint32_t* d, __m128i s) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
    if (clear == 0xffff) return;
    auto* at = reinterpret_cast<__m128i*>(d);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
        _mm_storeu_si128(at, s);
        return;
    }
    _mm_storeu_si128(at, over4(_mm_loadu_si128(at), s));
}

void overRowSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) put4(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    for (; i < n; ++i) d[i] = over(d[i], s[i]);
}

void overRowTintedSse2(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& f) {
    const __m128i k =
        _mm_setr_epi16(static_cast<short>(f.k[0]), static_cast<short>(f.k[1]), static_cast<short>(f.k[2]),
                       static_cast<short>(f.k[3]), static_cast<short>(f.k[0]), static_cast<short>(f.k[1]),
                       static_cast<short>(f.k[2]), static_cast<short>(f.k[3]));
    int i = 0;
    for (; i + 4 <= n; i += 4)
        put4(d + i, tint4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), k));
    for (; i < n; ++i) d[i] = over(d[i], tinted(s[i], f));
}

void overBlockSse2(const Block& b) {
    eachRow(b, [](std::uint32_t* d, const std::uint32_t* s, int n) { overRowSse2(d, s, n); });
}

void overBlockTintedSse2(const Block& b, const Factors& f) {
    eachRow(b, [&f](std::uint32_t* d, const std::uint32_t* s, int n) { overRowTintedSse2(d, s, n, f); });
}

constexpr Kernels sse2Kernels{overRowSse2,       overRowTintedSse2,      overBlockSse2, overBlockTintedSse2,
                              sampleRowPortable, sampleRowEdgedPortable, "sse2"};

// The same eight words at a time (the unpacks and packs work within 128-bit halves, so the
// words stay in order).
__attribute__((target("avx2"))) __m256i over8(__m256i d, __m256i s) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), full = _mm256_set1_epi16(255);
    // The source alphas spread over the 16-bit channels of the words unpacked low and high.
    const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3,
                                             -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                             11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const __m256i invLo = _mm256_sub_epi16(full, _mm256_shuffle_epi8(s, alphaLo)),
                  invHi = _mm256_sub_epi16(full, _mm256_shuffle_epi8(s, alphaHi));
    // x / 255 rounded as (t + (t >> 8)) >> 8 with t = x + 128, which is (t * 257) >> 16.
    const __m256i k = _mm256_set1_epi16(257);
    const __m256i lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo), half), k);
    const __m256i hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi), half), k);
    return _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi));
}

__attribute__((target("avx2"))) __m256i tint8(__m256i s, __m256i k) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), k), 8);
    const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), k), 8);
    return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) void put8(std::uint32_t* d, __m256i s) {
    if (_mm256_testz_si256(s, s)) return;
    auto* at = reinterpret_cast<__m256i*>(d);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    if (_mm256_testc_si256(s, opaque)) {  // every alpha 255
        _mm256_storeu_si256(at, s);
        return;
    }
    _mm256_storeu_si256(at, over8(_mm256_loadu_si256(at), s));
}

// The first n (< 8) words of a row's end: loaded, blended and stored through a lane mask.
__attribute__((target("avx2"))) __m256i tailMask(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

__attribute__((target("avx2"))) void putTail(std::uint32_t* d, __m256i s, __m256i mask) {
    auto* at = reinterpret_cast<int*>(d);
    _mm256_maskstore_epi32(at, mask, over8(_mm256_maskload_epi32(at, mask), s));
}

__attribute__((target("avx2"), always_inline)) inline void overRowAvx2(std::uint32_t* d,
                                                                       const std::uint32_t* s, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) put8(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
    if (i < n) {
        const __m256i mask = tailMask(n - i);
        putTail(d + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask), mask);
    }
}

__attribute__((target("avx2"), always_inline)) inline void overRowTintedAvx2(std::uint32_t* d,
                                                                             const std::uint32_t* s, int n,
                                                                             const Factors& f) {
    const auto a = static_cast<short>(f.k[0]), b = static_cast<short>(f.k[1]), c = static_cast<short>(f.k[2]),
               e = static_cast<short>(f.k[3]);
    const __m256i k = _mm256_setr_epi16(a, b, c, e, a, b, c, e, a, b, c, e, a, b, c, e);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        put8(d + i, tint8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), k));
    if (i < n) {
        const __m256i mask = tailMask(n - i);
        putTail(d + i, tint8(_mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask), k), mask);
    }
}

__attribute__((target("avx2"))) void overBlockAvx2(const Block& b) {
    Rows rows(b);
    for (Row row{}; rows.next(row);) overRowAvx2(row.d, row.s, row.n);
}

// The words' channels times k / 256 in 16-bit lanes, the first four words' in lo, the last
// four's in hi.
__attribute__((target("avx2"))) void tint16(__m256i s, __m256i k, __m256i& lo, __m256i& hi) {
    const __m256i zero = _mm256_setzero_si256();
    lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), k), 8);
    hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), k), 8);
}

// Tinted words (as tint16 leaves them) over d: over8's arithmetic, the sum a 32-bit add as in over().
__attribute__((target("avx2"))) __m256i lay16(__m256i lo, __m256i hi, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128),
                  k = _mm256_set1_epi16(257);
    // The alpha lane of each word spread over its four.
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                            7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i invLo = _mm256_sub_epi16(full, _mm256_shuffle_epi8(lo, alphas)),
                  invHi = _mm256_sub_epi16(full, _mm256_shuffle_epi8(hi, alphas));
    const __m256i dLo = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), invLo), half), k);
    const __m256i dHi = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), invHi), half), k);
    return _mm256_add_epi32(_mm256_packus_epi16(lo, hi), _mm256_packus_epi16(dLo, dHi));
}

// A tint that fades (alpha factor below 256) never leaves a word opaque, so each group of eight
// is tinted and laid over in one pass, skipped when clear once tinted.
__attribute__((target("avx2"))) void overBlockTintedAvx2(const Block& b, const Factors& f) {
    const auto ka = static_cast<short>(f.k[0]), kb = static_cast<short>(f.k[1]),
               kc = static_cast<short>(f.k[2]), kd = static_cast<short>(f.k[3]);
    const __m256i k = _mm256_setr_epi16(ka, kb, kc, kd, ka, kb, kc, kd, ka, kb, kc, kd, ka, kb, kc, kd);
    Rows rows(b);
    for (Row row{}; rows.next(row);) {
        if (f.k[3] == 256) {  // opaque words stay possible: the row kernel's checks
            overRowTintedAvx2(row.d, row.s, row.n, f);
            continue;
        }
        int i = 0;
        __m256i lo, hi;
        for (; i + 8 <= row.n; i += 8) {
            tint16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.s + i)), k, lo, hi);
            const __m256i any = _mm256_or_si256(lo, hi);
            if (_mm256_testz_si256(any, any)) continue;  // clear once tinted: nothing changes
            auto* at = reinterpret_cast<__m256i*>(row.d + i);
            _mm256_storeu_si256(at, lay16(lo, hi, _mm256_loadu_si256(at)));
        }
        if (i < row.n) {
            const __m256i mask = tailMask(row.n - i);
            auto* at = reinterpret_cast<int*>(row.d + i);
            tint16(_mm256_maskload_epi32(reinterpret_cast<const int*>(row.s + i), mask), k, lo, hi);
            _mm256_maskstore_epi32(at, mask, lay16(lo, hi, _mm256_maskload_epi32(at, mask)));
        }
    }
}

// Eight samples at a time: the texels gathered, then the portable mix's arithmetic in 16-bit
// lanes, (a (256 - w) + b w) >> 8 across and then down, which fits 16 bits exactly.
__attribute__((target("avx2"))) __m256i lerp8(__m256i a, __m256i b, __m256i w) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, w)), 8);
}

// a + (b - a) w / 256 rounded down, which is lerp8's (a (256 - w) + b w) >> 8 exactly; w7 holds
// w << 7, so that the product's top half is (2 (b - a)) (w << 7) >> 16 without overflow.
__attribute__((target("avx2"))) __m256i step8(__m256i a, __m256i b, __m256i w7) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 1), w7));
}

__attribute__((target("avx2"))) void sampleRowAvx2(std::uint32_t* out, const std::uint32_t* base, int stride,
                                                   int u, int v, int stepU, int stepV, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepU)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepV)));
    const __m256i du = _mm256_set1_epi32(stepU * 8), dv = _mm256_set1_epi32(stepV * 8);
    const __m256i rows = _mm256_set1_epi32(stride);
    // Byte 1 of each coordinate (its fraction) spread over the 16-bit channels of the samples
    // unpacked low (the first two words of each half) and high (the last two).
    const __m256i fractionLo = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1, 1, -1,
                                                1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i fractionHi = _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1, 9,
                                                -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
    const auto* b = reinterpret_cast<const int*>(base);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), rows), _mm256_srai_epi32(us, 16));
        const __m256i p00 = _mm256_i32gather_epi32(b, at, 4), p01 = _mm256_i32gather_epi32(b + 1, at, 4);
        const __m256i p10 = _mm256_i32gather_epi32(b + stride, at, 4),
                      p11 = _mm256_i32gather_epi32(b + stride + 1, at, 4);
        const __m256i fxLo = _mm256_slli_epi16(_mm256_shuffle_epi8(us, fractionLo), 7),
                      fxHi = _mm256_slli_epi16(_mm256_shuffle_epi8(us, fractionHi), 7);
        const __m256i fyLo = _mm256_slli_epi16(_mm256_shuffle_epi8(vs, fractionLo), 7),
                      fyHi = _mm256_slli_epi16(_mm256_shuffle_epi8(vs, fractionHi), 7);
        const __m256i topLo = step8(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), fxLo);
        const __m256i topHi = step8(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), fxHi);
        const __m256i botLo = step8(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), fxLo);
        const __m256i botHi = step8(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), fxHi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_packus_epi16(step8(topLo, botLo, fyLo), step8(topHi, botHi, fyHi)));
        us = _mm256_add_epi32(us, du);
        vs = _mm256_add_epi32(vs, dv);
    }
    if (i < n && n >= 8) {  // the last eight again, overlapping: the same samples
        i = n - 8;
        sampleRowAvx2(out + i, base, stride, u + i * stepU, v + i * stepV, stepU, stepV, 8);
        return;
    }
    sampleRowPortable(out + i, base, stride, u + i * stepU, v + i * stepV, stepU, stepV, n - i);
}

// The mix of eight samples' texels (p00 top left ... p11 bottom right) at 16.16 coordinates.
__attribute__((target("avx2"))) __m256i mix8(__m256i p00, __m256i p01, __m256i p10, __m256i p11, __m256i us,
                                             __m256i vs) {
    const __m256i zero = _mm256_setzero_si256(), byte = _mm256_set1_epi32(255);
    __m256i fx = _mm256_and_si256(_mm256_srai_epi32(us, 8), byte);
    __m256i fy = _mm256_and_si256(_mm256_srai_epi32(vs, 8), byte);
    fx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
    fy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    const __m256i fxLo = _mm256_unpacklo_epi32(fx, fx), fxHi = _mm256_unpackhi_epi32(fx, fx);
    const __m256i fyLo = _mm256_unpacklo_epi32(fy, fy), fyHi = _mm256_unpackhi_epi32(fy, fy);
    const __m256i topLo = lerp8(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), fxLo);
    const __m256i topHi = lerp8(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), fxHi);
    const __m256i botLo = lerp8(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), fxLo);
    const __m256i botHi = lerp8(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), fxHi);
    return _mm256_packus_epi16(lerp8(topLo, botLo, fyLo), lerp8(topHi, botHi, fyHi));
}

// a <= x < b for each lane.
__attribute__((target("avx2"))) __m256i within8(__m256i x, int a, int b) {
    return _mm256_and_si256(_mm256_cmpgt_epi32(x, _mm256_set1_epi32(a - 1)),
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(b), x));
}

// Eight samples anywhere, from u, v on.
__attribute__((target("avx2"))) void sampleGroupEdged(std::uint32_t* out, const SampledPart& part, int u,
                                                      int v, int stepU, int stepV) {
    const int w = part.width, h = part.height;
    const bool clamp = part.clamp;
    const int low = clamp ? -32768 : -65536;
    const int highU = clamp ? (w << 16) - 32768 : w << 16, highV = clamp ? (h << 16) - 32768 : h << 16;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), one = _mm256_set1_epi32(1);
    const __m256i rows = _mm256_set1_epi32(part.stride), zero = _mm256_setzero_si256();
    const auto* b = reinterpret_cast<const int*>(part.base);
    const __m256i us =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepU)));
    const __m256i vs =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepV)));
    const __m256i drawn = _mm256_and_si256(within8(us, low, highU), within8(vs, low, highV));
    __m256i x0 = _mm256_srai_epi32(us, 16), y0 = _mm256_srai_epi32(vs, 16);
    __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
    __m256i m00 = drawn, m01 = drawn, m10 = drawn, m11 = drawn;
    if (clamp) {
        const __m256i lastX = _mm256_set1_epi32(w - 1), lastY = _mm256_set1_epi32(h - 1);
        x0 = _mm256_min_epi32(_mm256_max_epi32(x0, zero), lastX);
        x1 = _mm256_min_epi32(_mm256_max_epi32(x1, zero), lastX);
        y0 = _mm256_min_epi32(_mm256_max_epi32(y0, zero), lastY);
        y1 = _mm256_min_epi32(_mm256_max_epi32(y1, zero), lastY);
    } else {
        const __m256i inX0 = within8(x0, 0, w), inX1 = within8(x1, 0, w);
        const __m256i inY0 = within8(y0, 0, h), inY1 = within8(y1, 0, h);
        m00 = _mm256_and_si256(drawn, _mm256_and_si256(inX0, inY0));
        m01 = _mm256_and_si256(drawn, _mm256_and_si256(inX1, inY0));
        m10 = _mm256_and_si256(drawn, _mm256_and_si256(inX0, inY1));
        m11 = _mm256_and_si256(drawn, _mm256_and_si256(inX1, inY1));
    }
    const __m256i r0 = _mm256_mullo_epi32(y0, rows), r1 = _mm256_mullo_epi32(y1, rows);
    const __m256i p00 = _mm256_mask_i32gather_epi32(zero, b, _mm256_add_epi32(r0, x0), m00, 4);
    const __m256i p01 = _mm256_mask_i32gather_epi32(zero, b, _mm256_add_epi32(r0, x1), m01, 4);
    const __m256i p10 = _mm256_mask_i32gather_epi32(zero, b, _mm256_add_epi32(r1, x0), m10, 4);
    const __m256i p11 = _mm256_mask_i32gather_epi32(zero, b, _mm256_add_epi32(r1, x1), m11, 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_and_si256(mix8(p00, p01, p10, p11, us, vs), drawn));
}

__attribute__((target("avx2"))) void sampleRowEdgedAvx2(std::uint32_t* out, const SampledPart& part, int u,
                                                        int v, int stepU, int stepV, int n) {
    if (n < 8) {
        sampleRowEdgedPortable(out, part, u, v, stepU, stepV, n);
        return;
    }
    int i = 0;
    for (; i + 8 <= n; i += 8) sampleGroupEdged(out + i, part, u + i * stepU, v + i * stepV, stepU, stepV);
    if (i < n) {  // the last eight again, overlapping: the same samples
        i = n - 8;
        sampleGroupEdged(out + i, part, u + i * stepU, v + i * stepV, stepU, stepV);
    }
}

constexpr Kernels avx2Kernels{overRowAvx2,   overRowTintedAvx2,  overBlockAvx2, overBlockTintedAvx2,
                              sampleRowAvx2, sampleRowEdgedAvx2, "avx2"};
#endif

struct Sets {
    const Kernels* list[3] = {};
    int count = 0;
    Sets() {
        list[count++] = &portableKernels;
#if PX_BLEND_X86
        list[count++] = &sse2Kernels;
        if (__builtin_cpu_supports("avx2")) list[count++] = &avx2Kernels;
#endif
    }
};

const Sets& sets() {
    static const Sets s;
    return s;
}

}  // namespace

// Bilinear mix of four texels (top left, top right, bottom left, bottom right) with weights
// fx, fy in 0..255, four channels at once in 16-bit lanes (SSE2 or NEON through the compiler's
// vector types).
namespace {
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
}  // namespace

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

std::uint32_t tinted(std::uint32_t p, const Factors& f) {
    return ((p >> 24) * f.k[3] >> 8) << 24 | (((p >> 16) & 255) * f.k[2] >> 8) << 16 |
           (((p >> 8) & 255) * f.k[1] >> 8) << 8 | ((p & 255) * f.k[0] >> 8);
}

std::uint32_t over(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (s == 0) return d;
    return s + scale255(d, 255 - a);
}

const Kernels& portable() {
    return portableKernels;
}

const Kernels& best() {
    static const Kernels& chosen = *sets().list[sets().count - 1];
    return chosen;
}

const Kernels* const* available(int& count) {
    count = sets().count;
    return sets().list;
}

}  // namespace px::blend
