#pragma once
// Drawable: a component that draws itself (sprites, texts, images, particles). Live drawables
// register with the RenderSystem, which sorts them by space, then sorting order, then creation,
// and asks each to emit commands through the camera of its space.

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace px {

class RenderSystem;
class SpaceView;
class Transform;

class Drawable : public Component {
public:
    // Draw order inside the object's space: lower first; equal orders keep creation order.
    int sortingOrder = 0;
    // Emits this frame's commands; view converts the object's space to screen pixels.
    virtual void draw(const SpaceView& view, DrawList& out) const = 0;

    // Creation order among drawables (later draws on top among equal orders); 0 until first live.
    std::uint64_t creationSerial() const { return serial_; }
    // Leaves the RenderSystem if still registered.
    ~Drawable() override;

protected:
    Drawable() = default;
    Drawable(const Drawable& o) : Component(o), sortingOrder(o.sortingOrder) {}
    // Register with / leave the engine's RenderSystem; overrides must call these.
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderSystem;
    std::uint64_t serial_ = 0;              // creation order among drawables, set by the RenderSystem
    RenderSystem* renderSystem_ = nullptr;  // the system this drawable is registered with
    std::size_t renderSlot_ = 0;            // index in that system's list of live drawables
};

// An object's world placement gathered in one walk up its hierarchy: the same values as its
// Transform's position() (or localToWorld of a point), rotation() and lossyScale(), computed
// with the same operations in the same order, so drawing gives the same pixels.
struct WorldPose {
    Vec3 position{};  // the object's world position, or the world point of the local point asked for
    float rotation = 0;
    Vec2 scale{1, 1};

    // The pose of t.
    static WorldPose of(const Transform& t);
    // The pose of t with position the world point of localPoint (t.localToWorld(localPoint)).
    static WorldPose of(const Transform& t, Vec3 localPoint);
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
