/*
 * Fits a logical screen into a window and maps window points back by undoing the offset, then the
 * scale, then flipping y.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

namespace px {

Letterbox Letterbox::fit(float windowWidth, float windowHeight, Screen logical) {
    Letterbox box;
    // The negated test also catches NaN sizes; scale 0 then stops both mappings before they divide
    // by it.
    if (!(windowWidth > 0 && windowHeight > 0) || logical.width <= 0 || logical.height <= 0) {
        box.scale = 0;
        return box;
    }
    const auto w = static_cast<float>(logical.width), h = static_cast<float>(logical.height);
    // The tighter axis wins: 500 x 1000 in a 1000 x 1000 window gives min(2, 1) = 1 and left =
    // 250.
    box.scale = std::min(windowWidth / w, windowHeight / h);
    box.width = w * box.scale;
    box.height = h * box.scale;
    box.left = (windowWidth - box.width) / 2;
    box.top = (windowHeight - box.height) / 2;
    return box;
}

std::optional<Vec2> Letterbox::toLogical(Vec2 window, Screen logical) const {
    if (!(scale > 0)) return std::nullopt;
    const float x = (window.x - left) / scale, y = (window.y - top) / scale;
    // Tested before the flip, so a returned y lies above 0 and up to the full height.
    if (x < 0 || y < 0 || x >= static_cast<float>(logical.width) || y >= static_cast<float>(logical.height))
        return std::nullopt;
    return Vec2{x, static_cast<float>(logical.height) - y};
}

Vec2 Letterbox::toLogicalClamped(Vec2 window, Screen logical) const {
    if (!(scale > 0)) return {};
    // Unlike toLogical, x may equal the full width here.
    const float x = std::clamp((window.x - left) / scale, 0.f, static_cast<float>(logical.width));
    const float y = std::clamp((window.y - top) / scale, 0.f, static_cast<float>(logical.height));
    return {x, static_cast<float>(logical.height) - y};
}

}  // namespace px
