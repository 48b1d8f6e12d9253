#pragma once
// Sprite: a picture to draw, i.e. a texture and the part of it to use. The source rectangle is
// given as fractions of the texture, from its top-left corner (image rows run downwards).

#include "engine/render/DrawList.h"

namespace px {

struct Sprite {
    TextureId texture = 0;        // 0 draws plain white (tinted by the renderer's colour)
    float x = 0, y = 0;           // top-left corner of the source rectangle, fractions of the texture
    float width = 1, height = 1;  // size of the source rectangle, fractions of the texture

    constexpr bool operator==(const Sprite&) const = default;
    // The whole of texture.
    static constexpr Sprite whole(TextureId texture) { return {texture, 0, 0, 1, 1}; }
    // Cell (column, row) of a grid of columns x rows equal cells laid over texture.
    static constexpr Sprite cell(TextureId texture, int column, int row, int columns, int rows) {
        return {texture, static_cast<float>(column) / columns, static_cast<float>(row) / rows, 1.f / columns,
                1.f / rows};
    }
};

}  // namespace px
