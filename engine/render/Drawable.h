#pragma once
// Drawable: a component that draws itself (sprites, texts, images, particles). Live drawables
// register with the RenderSystem, which sorts them by space, then sorting order, then creation,
// and asks each to emit commands through the camera of its space.

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace px {

class SpaceView;

class Drawable : public Component {
public:
    // Draw order inside the object's space: lower first; equal orders keep creation order.
    int sortingOrder = 0;
    // Emits this frame's commands; view converts the object's space to screen pixels.
    virtual void draw(const SpaceView& view, DrawList& out) const = 0;

protected:
    Drawable() = default;
    Drawable(const Drawable& o) : Component(o), sortingOrder(o.sortingOrder) {}
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderSystem;
    std::uint64_t serial_ = 0;  // creation order among drawables, set by the RenderSystem
};

// Conversion from one space (world units, field pixels or screen pixels) to screen pixels.
class SpaceView {
public:
    virtual ~SpaceView() = default;
    // A point of the space to screen pixels (y down).
    virtual Vec2 toScreen(Vec2 p) const = 0;
    // Screen pixels per unit of the space.
    virtual float pixelsPerUnit() const = 0;
};

}  // namespace px
