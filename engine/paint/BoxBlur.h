#pragma once
// Gaussian blur approximated by three successive box blurs built on running sums, so the cost per
// pixel does not depend on the radius. Shared by image blur, soft shadows and blurred masks.

#include <array>
#include <vector>

namespace px {

// Three-pass box blur on interleaved float planes.
class BoxBlur {
public:
    // Half widths (px) of the three boxes that together approximate a Gaussian of deviation sigma px.
    static std::array<int, 3> halfWidths(float sigma);
    // How far (px) the blur of deviation sigma spreads a single pixel: the sum of the half widths.
    static int reach(float sigma);
    // Blurs a width x height image of `channels` (1 to 4) interleaved floats per pixel in place;
    // samples beyond the border count as zero. data.size() must be width * height * channels.
    static void gaussian(std::vector<float>& data, int width, int height, int channels, float sigma);

private:
    // One horizontal box pass of half width r from source into target (same layout).
    static void horizontal(const std::vector<float>& source, std::vector<float>& target, int width,
                           int height, int channels, int r);
    // One vertical box pass of half width r from source into target (same layout).
    static void vertical(const std::vector<float>& source, std::vector<float>& target, int width, int height,
                         int channels, int r);
};

}  // namespace px
