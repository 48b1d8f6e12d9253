/*
 * Approximates a Gaussian blur with three box blurs, each a horizontal pass into a scratch buffer
 * followed by a vertical pass back. Running sums add the sample entering the window and subtract
 * the one leaving, so the cost per sample does not depend on the radius. Samples outside the image
 * count as zero, so values fade towards the borders.
 */
#include "engine/paint/BoxBlur.h"

#include <cmath>

namespace px {

// Radii for the three passes. Sigma 2 gives sizes 3, 3 and 5, so the result is {1, 1, 2}. A small
// sigma such as 0.5 rounds to {0, 0, 0}, which means no blur.
std::array<int, 3> BoxBlur::halfWidths(float sigma) {
    std::array<int, 3> result{0, 0, 0};
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(sigma > 0.f)) return result;
    // Box sizes whose combined variance matches sigma^2 (sizes are odd: 2r + 1).
    constexpr int passes = 3;
    const double variance = double(sigma) * sigma;
    // The ideal common size, rounded down to an odd number so the box has a centre sample: sigma 2
    // gives 4.12, then 4, then 3.
    int lower = int(std::floor(std::sqrt(12.0 * variance / passes + 1.0)));
    if (lower % 2 == 0) --lower;
    if (lower < 1) lower = 1;
    const int upper = lower + 2;
    // A box of size n has variance (n * n - 1) / 12. This solves for how many of the passes must
    // use the lower size for the sum to reach sigma squared; sigma 2 gives 1.5, rounded to 2.
    const double m = (12.0 * variance - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                     (-4.0 * lower - 4.0);
    const int lowerCount = int(std::lround(m));
    for (int i = 0; i < passes; ++i) result[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return result;
}

// How far, in samples, a value can spread to each side: 4 for sigma 2.
int BoxBlur::reach(float sigma) {
    auto r = halfWidths(sigma);
    return r[0] + r[1] + r[2];
}

// Blurs in place. The data must hold width * height * channels floats, row by row with channels
// interleaved.
void BoxBlur::gaussian(std::vector<float>& data, int width, int height, int channels, float sigma) {
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) return;
    std::vector<float> scratch(data.size());
    for (int r : halfWidths(sigma)) {
        // A radius of 0 is a box of one sample. Skipping both passes keeps the image in data,
        // where the next round reads it.
        if (r <= 0) continue;
        horizontal(data, scratch, width, height, channels, r);
        vertical(scratch, data, width, height, channels, r);
    }
}

namespace {

// Horizontal box pass over `rows` rows at once (independent running sums overlap in the CPU) with
// a compile-time channel count so the inner loops unroll.
template <int Channels, int Rows>
void horizontalRows(const float* in, float* out, int width, int r, float scale) {
    const std::size_t stride = std::size_t(width) * Channels;
    // The window [x - r, x + r] starts as [-r, r]; the part left of 0 is zero.
    float sum[Rows][Channels] = {};
    for (int x = 0; x <= r && x < width; ++x)
        for (int k = 0; k < Rows; ++k)
            for (int c = 0; c < Channels; ++c) sum[k][c] += in[k * stride + std::size_t(x) * Channels + c];
    for (int x = 0; x < width; ++x) {
        // The sum is written before the window slides to x + 1. With r = 1 at x = 0, it holds
        // samples 0 and 1, then sample 2 enters and nothing leaves.
        const int enter = x + r + 1, leave = x - r;
        for (int k = 0; k < Rows; ++k)
            for (int c = 0; c < Channels; ++c) {
                out[k * stride + std::size_t(x) * Channels + c] = sum[k][c] * scale;
                if (enter < width) sum[k][c] += in[k * stride + std::size_t(enter) * Channels + c];
                if (leave >= 0) sum[k][c] -= in[k * stride + std::size_t(leave) * Channels + c];
            }
    }
}

template <int Channels>
void horizontalPass(const float* source, float* target, int width, int height, int r) {
    // Divides by the full window size even at the borders, where part of the window lies outside.
    const float scale = 1.f / float(2 * r + 1);
    const std::size_t stride = std::size_t(width) * Channels;
    constexpr int block = Channels == 1 ? 8 : 2;
    int y = 0;
    for (; y + block <= height; y += block)
        horizontalRows<Channels, block>(source + y * stride, target + y * stride, width, r, scale);
    // Rows left over from the blocks go one at a time: 10 rows of one channel make a block of 8
    // and two single rows.
    for (; y < height; ++y)
        horizontalRows<Channels, 1>(source + y * stride, target + y * stride, width, r, scale);
}

}  // namespace

void BoxBlur::horizontal(const std::vector<float>& source, std::vector<float>& target, int width, int height,
                         int channels, int r) {
    switch (channels) {
        case 1:
            return horizontalPass<1>(source.data(), target.data(), width, height, r);
        case 2:
            return horizontalPass<2>(source.data(), target.data(), width, height, r);
        case 3:
            return horizontalPass<3>(source.data(), target.data(), width, height, r);
        // Stands for 4 channels, since gaussian() has turned away other counts.
        default:
            return horizontalPass<4>(source.data(), target.data(), width, height, r);
    }
}

// Source and target must be different buffers, because a leaving row is read again after its
// output row has been written.
void BoxBlur::vertical(const std::vector<float>& source, std::vector<float>& target, int width, int height,
                       int channels, int r) {
    // Running sums for a whole row at once keep the memory walk sequential.
    const std::size_t rowSize = std::size_t(width) * channels;
    const float scale = 1.f / float(2 * r + 1);
    std::vector<float> sum(rowSize, 0.f);
    for (int y = 0; y <= r && y < height; ++y) {
        const float* in = source.data() + y * rowSize;
        for (std::size_t i = 0; i < rowSize; ++i) sum[i] += in[i];
    }
    for (int y = 0; y < height; ++y) {
        float* out = target.data() + y * rowSize;
        const int enter = y + r + 1, leave = y - r;
        for (std::size_t i = 0; i < rowSize; ++i) out[i] = sum[i] * scale;
        if (enter < height) {
            const float* in = source.data() + enter * rowSize;
            for (std::size_t i = 0; i < rowSize; ++i) sum[i] += in[i];
        }
        if (leave >= 0) {
            const float* in = source.data() + leave * rowSize;
            for (std::size_t i = 0; i < rowSize; ++i) sum[i] -= in[i];
        }
    }
}

}  // namespace px
