/*
 * Builds noise in layers without stored state: hash() mixes coordinates and seed, unit() scales
 * the result to a float, value() blends the four lattice points around p, and fractal() sums
 * octaves of value().
 */
#include "engine/paint/Noise.h"

#include <cmath>

namespace px {

std::uint32_t Noise::hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Two rounds of a murmur-style finaliser over the packed coordinates.
    std::uint32_t h = seed * 0x9E3779B9u + std::uint32_t(x) * 0x85EBCA6Bu;
    h ^= h >> 16;
    h = (h + std::uint32_t(y) * 0xC2B2AE35u) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

float Noise::unit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // A float holds the upper 24 bits exactly, so even the largest value, 16777215, maps below 1.
    return float(hash(x, y, seed) >> 8) * (1.f / 16777216.f);
}

float Noise::value(Vec2 p, std::uint32_t seed) {
    // Rounding down rather than towards zero keeps the cells regular for negative input: -0.25
    // gives cell -1 and tx 0.75.
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    const float tx = p.x - fx, ty = p.y - fy;
    const float sx = tx * tx * (3.f - 2.f * tx), sy = ty * ty * (3.f - 2.f * ty);
    const float topLeft = unit(ix, iy, seed), bottomLeft = unit(ix, iy + 1, seed);
    const float top = topLeft + (unit(ix + 1, iy, seed) - topLeft) * sx;
    const float bottom = bottomLeft + (unit(ix + 1, iy + 1, seed) - bottomLeft) * sx;
    return top + (bottom - top) * sy;
}

float Noise::fractal(Vec2 p, int octaves, std::uint32_t seed) {
    float sum = 0.f, weight = 1.f, total = 0.f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed so that the layers do not repeat the same lattice values.
        sum += value(p, seed + std::uint32_t(i) * 7919u) * weight;
        total += weight;
        weight *= 0.5f;
        p = p * 2.f;
    }
    return total > 0.f ? sum / total : 0.f;
}

}  // namespace px
