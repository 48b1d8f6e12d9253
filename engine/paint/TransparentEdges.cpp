/*
 * Recolours fully transparent pixels from their 3 x 3 surroundings, reading the source bytes and
 * writing to a copy, so a filled pixel never feeds the next one and colour spreads by one pixel
 * only.
 */
#include "engine/paint/TransparentEdges.h"

namespace px {

std::vector<std::uint8_t> pixelsWithBledEdges(const PixelImage& image) {
    const int w = image.width(), h = image.height();
    const std::vector<std::uint8_t>& in = image.pixels();
    std::vector<std::uint8_t> out = in;
    auto at = [&](int x, int y) { return in.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(x, y)[3] != 0) continue;
            unsigned r = 0, g = 0, b = 0, weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::uint8_t* n = at(nx, ny);
                    r += n[0] * n[3];
                    g += n[1] * n[3];
                    b += n[2] * n[3];
                    weight += n[3];
                }
            }
            // Without a visible neighbour the pixel keeps its bytes, and the divisions below never
            // meet a zero.
            if (weight == 0) continue;
            std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // Half the weight rounds to nearest: 200 at alpha 255 and 100 at alpha 51 give 56253 /
            // 306, stored as 183.
            p[0] = static_cast<std::uint8_t>((r + weight / 2) / weight);
            p[1] = static_cast<std::uint8_t>((g + weight / 2) / weight);
            p[2] = static_cast<std::uint8_t>((b + weight / 2) / weight);
        }
    }
    return out;
}

}  // namespace px
