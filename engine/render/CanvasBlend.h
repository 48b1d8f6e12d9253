#pragma once
// Row kernels of the software canvas: premultiplied 0xAARRGGBB source words multiplied by a
// per-channel tint and laid over destination words. Every kernel set gives exactly the same
// words; the portable one is the reference, the vector ones (SSE2, AVX2 on x86-64) are picked
// at run time when the processor has them.

#include <cstdint>

namespace px::blend {

// Multipliers of the premultiplied channels in 0..256 (256 keeps a channel), by byte of the
// word: blue, green, red, alpha.
struct Factors {
    std::uint16_t k[4] = {256, 256, 256, 256};
    bool plain() const { return k[0] == 256 && k[1] == 256 && k[2] == 256 && k[3] == 256; }
};

// Each channel of a word times its factor / 256, rounded down.
std::uint32_t tinted(std::uint32_t p, const Factors& f);
// s over d: s + d * (255 - alpha of s) / 255, each channel rounded.
std::uint32_t over(std::uint32_t d, std::uint32_t s);

// Bilinear mix of four texels (top left, top right, bottom left, bottom right) with weights
// fx, fy in 0..255.
std::uint32_t bilinear(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10, std::uint32_t p11,
                       std::uint32_t fx, std::uint32_t fy);

// A picture part being sampled: texels outside it are clear, or those of its nearest edge when
// clamped. A sample is drawn while its coordinates stay within half a texel of the part's edge
// when clamped, a whole texel otherwise (so that edges fade out); else it is clear.
struct SampledPart {
    const std::uint32_t* base;  // the part's top-left texel
    int stride, width, height;
    bool clamp;
};

// Rows of a picture laid over rows of the canvas: for each row r < rows, the words [from, end)
// of s + r sStride over the words [from + shift, end + shift) of d + r dStride, where [from, end)
// is [lo, hi) narrowed to [spans[2 r], spans[2 r + 1]) when spans is given.
struct Block {
    std::uint32_t* d;
    int dStride;
    const std::uint32_t* s;
    int sStride;
    const std::int32_t* spans;
    int lo, hi, shift, rows;
};

// One kernel set: d[i] = over(d[i], s[i]) and d[i] = over(d[i], tinted(s[i], f)) for i < n;
// sampleRow writes n bilinear samples of a picture (base, stride words a row) at 16.16
// coordinates (u, v) + i (stepU, stepV), all of whose four texels lie in the picture.
struct Kernels {
    void (*overRow)(std::uint32_t* d, const std::uint32_t* s, int n);
    void (*overRowTinted)(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& f);
    // The same over every row of a block.
    void (*overBlock)(const Block& b);
    void (*overBlockTinted)(const Block& b, const Factors& f);
    void (*sampleRow)(std::uint32_t* out, const std::uint32_t* base, int stride, int u, int v, int stepU,
                      int stepV, int n);
    // The same anywhere, the part's edges as SampledPart says.
    void (*sampleRowEdged)(std::uint32_t* out, const SampledPart& part, int u, int v, int stepU, int stepV,
                           int n);
    const char* name;
};

// The portable kernels.
const Kernels& portable();
// The fastest kernels this processor runs.
const Kernels& best();
// Every kernel set this processor runs, portable first; count receives their number.
const Kernels* const* available(int& count);

}  // namespace px::blend
