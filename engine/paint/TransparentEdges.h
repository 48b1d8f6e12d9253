#pragma once
// Colour for the invisible pixels around a picture. Images are straight alpha, and transparent
// pixels are usually black; a back end that filters linearly would mix that black into the
// edges of every scaled sprite (a dark fringe). Giving transparent pixels next to visible ones
// the colour of those neighbours removes the fringe and leaves every alpha value as it was.

#include <cstdint>
#include <vector>

#include "engine/paint/PixelImage.h"

namespace px {

// The bytes of image (RGBA8, rows top first) where each fully transparent pixel with a visible
// 8-neighbour takes the alpha-weighted mean colour of its visible neighbours; alpha unchanged.
std::vector<std::uint8_t> pixelsWithBledEdges(const PixelImage& image);

}  // namespace px
