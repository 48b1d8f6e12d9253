#pragma once
// SpriteRenderer: draws a Sprite as a quad at its object's world position, rotated by the
// object's world rotation and scaled by its lossy scale. Sizes are in the units of the object's
// space (world units, field pixels or canvas pixels); a negative scale mirrors the picture.

#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace px {

class SpriteRenderer : public ComponentOf<SpriteRenderer, Drawable> {
public:
    // The picture; a default sprite is a plain white quad.
    Sprite sprite{};
    // Tint and alpha multiplied into the picture.
    Color color{};
    // Width and height in the units of the object's space, before the object's scale.
    Vec2 size{1, 1};
    // The point of the picture placed at the object's position: fractions from its bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    // Mirror the picture left-right / top-bottom about the pivot.
    bool flipX = false, flipY = false;

    SpriteRenderer() = default;
    // A renderer of sprite at size (units of the object's space).
    SpriteRenderer(Sprite s, Vec2 sz, Color c = {}) : sprite(s), color(c), size(sz) {}

    // Emits one quad unless the sprite is invisible (zero size or alpha).
    void draw(const SpaceView& view, DrawList& out) const override;
};

}  // namespace px
