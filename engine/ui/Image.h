#pragma once
// Image: a UI picture, a rectangle of `size` centred on its object, filled with a texture (or
// plain white) times its colour. A fill amount below 1 shows only part of it, cropping both
// the rectangle and the texture: Horizontal fills from the left, Vertical from the bottom.
// Images in Screen space are also hit-test targets for buttons (see UiSystem).

#include <cstdint>

#include "engine/render/Drawable.h"

namespace px {

// How a partly filled image is cropped.
enum class FillMethod {
    Horizontal,  // the left fillAmount of the width is shown
    Vertical,    // the bottom fillAmount of the height is shown
};

class Image : public ComponentOf<Image, Drawable> {
public:
    Image() = default;
    // A plain or textured image of size w x h (units of its space).
    Image(Vec2 sizeInUnits, TextureId tex = 0, Color colour = {})
        : texture(tex), color(colour), size(sizeInUnits) {}
    Image(const Image& other);

    // The picture; 0 draws a plain quad of `color`.
    TextureId texture = 0;
    // Colour and alpha the picture is multiplied by.
    Color color{};
    // A second multiplier, owned by a Button on the same object (its normal/pressed/disabled look).
    Color tint{};
    // Width and height in units of the object's space, before the object's scale.
    Vec2 size{100, 100};
    // Shown fraction, clamped to [0, 1]; 0 draws nothing.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Mirrors the picture left to right.
    bool flipX = false;
    // Whether touches on this image reach the buttons of its object or ancestors, and stop
    // at it (a panel's background blocks the buttons beneath it).
    bool raycastTarget = true;

    // Emits one quad (none when empty, transparent or filled to 0).
    void draw(const SpaceView& view, DrawList& out) const override;
    // Size on the object's space after the object's scale (absolute values).
    Vec2 scaledSize() const;
    // The order taken when it first went live (0 before); see Canvas::nextOrder().
    std::uint64_t liveOrder() const { return liveOrder_; }

protected:
    void onEnable() override;

private:
    // draw past its early out, apart so that a faded picture returns before any setting up.
    void emit(const SpaceView& view, DrawList& out) const;
    std::uint64_t liveOrder_ = 0;
};

}  // namespace px
