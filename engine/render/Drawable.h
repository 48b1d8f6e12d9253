#pragma once
// Drawable: a component that draws itself (sprites, texts, images, particles). Live drawables
// register with the RenderSystem, which sorts them by space, then sorting order, then creation,
// and asks each to emit commands through the camera of its space.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"

namespace px {

class RenderSystem;
class SpaceView;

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

private:
    // The pose of t from the chain of its transforms (t first, root last, depth levels), with
    // the point p carried to the world through the levels from `from` up.
    static WorldPose ofChain(const Transform* const* chain, int depth, Vec3 p, int from);
    static WorldPose ofDeep(const Transform& t);  // t three or more levels down
};

// Drawn hundreds of times a frame: up to two levels below a root the walk stays inline.
inline WorldPose WorldPose::of(const Transform& t) {
    const SceneObject* parentObject = t.parent();
    if (!parentObject) return {t.localPosition(), t.localRotation() + 0.f, t.localScale()};
    const Transform& parent = parentObject->transform();
    const SceneObject* grandObject = parent.parent();
    if (!grandObject) {
        const Transform* chain[] = {&t, &parent};
        return ofChain(chain, 2, t.localPosition(), 1);
    }
    const Transform& grand = grandObject->transform();
    if (grand.parent()) return ofDeep(t);
    const Transform* chain[] = {&t, &parent, &grand};
    return ofChain(chain, 3, t.localPosition(), 1);
}

inline WorldPose WorldPose::ofChain(const Transform* const* chain, int depth, Vec3 p, int from) {
    WorldPose pose;
    for (int i = from; i < depth; ++i) {
        const Transform& t = *chain[i];
        const Vec2 scale = t.localScale();
        const float degrees = t.localRotation();
        float qx = p.x * scale.x, qy = p.y * scale.y;
        // A point on the pivot stays there whatever the turn (only a zero's sign could differ).
        if (degrees != 0 && (qx != 0 || qy != 0)) {
            const float c = std::cos(degrees * degreesToRadians), s = std::sin(degrees * degreesToRadians);
            const float rx = qx * c - qy * s, ry = qx * s + qy * c;
            qx = rx;
            qy = ry;
        }
        const Vec3 at = t.localPosition();
        p = {qx + at.x, qy + at.y, p.z + at.z};
    }
    pose.position = p;
    // Rotation and scale accumulate from the root down, as the recursive getters do.
    const Transform& root = *chain[depth - 1];
    Vec2 scale = root.localScale();
    float rotation = root.localRotation() + 0.f;
    for (int i = depth - 2; i >= 0; --i) {
        const Vec2 s = chain[i]->localScale();
        scale = {s.x * scale.x, s.y * scale.y};
        rotation = chain[i]->localRotation() + rotation;
    }
    pose.scale = scale;
    pose.rotation = rotation;
    return pose;
}

// Conversion from one space (world units, field pixels or screen pixels) to screen pixels.
// Either a camera's orthographic view (CameraView) or the UI canvas (CanvasView); the two
// forms live here so that the per-point conversion is an inline call, not a virtual one.
class SpaceView {
public:
    // A point of the space to screen pixels (y down): one scale and one shift per axis, worked
    // out when the view is made.
    Vec2 toScreen(Vec2 p) const { return {p.x * scaleX_ + shiftX_, shiftY_ - p.y * scaleY_}; }
    // Screen pixels per unit of the space.
    float pixelsPerUnit() const { return pixelsPerUnit_; }

protected:
    SpaceView() = default;
    // A camera looking at center with half-sizes in the space's units on a screen of
    // width x height pixels, every point then moved by offset (pixels, y down).
    void setCamera(Vec2 center, float halfWidth, float halfHeight, float width, float height, float ppu,
                   Vec2 offset) {
        // x = ((p.x - centre.x) / halfWidth + 1) * width / 2 + offset.x, and likewise y, flipped;
        // a camera with no extent along an axis puts every point on the screen's edge.
        scaleX_ = halfWidth > 0 ? 0.5f * width / halfWidth : 0.f;
        scaleY_ = halfHeight > 0 ? 0.5f * height / halfHeight : 0.f;
        shiftX_ = (halfWidth > 0 ? 0.5f * width - center.x * scaleX_ : 0.f) + offset.x;
        shiftY_ = height - (halfHeight > 0 ? 0.5f * height - center.y * scaleY_ : 0.f) + offset.y;
        pixelsPerUnit_ = ppu;
    }
    // A canvas scaled by scale, its origin margin pixels from the bottom-left of a screen
    // height pixels high.
    void setCanvas(float scale, Vec2 margin, float height) {
        scaleX_ = scaleY_ = scale;
        shiftX_ = margin.x;
        shiftY_ = height - margin.y;
        pixelsPerUnit_ = scale;
    }

private:
    float scaleX_ = 1, scaleY_ = 1;  // screen pixels per unit along each axis
    float shiftX_ = 0, shiftY_ = 0;  // where the space's origin lands (y down)
    float pixelsPerUnit_ = 1;
};

}  // namespace px
