#pragma once
// Camera: an orthographic view of one space. Its position is its object's transform (x, y;
// z is depth). The main camera views World units; the field camera views Field pixels.
// Conversions use the logical screen of the engine (engine.screen()).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Projection.h"

namespace px {

class Engine;

class Camera : public ComponentOf<Camera> {
public:
    // Half the view height, in the units of the viewed space.
    float orthographicSize = 5;
    // The space this camera shows (World for the main camera, Field for the field camera).
    Space viewSpace = Space::World;
    // Marks the main camera (the World-space one the game shakes and converts touches with).
    bool isMain = false;

    // The camera's position in its space: the object's world position.
    Vec3 position() const;
    // Width over height of the logical screen.
    float aspect() const;
    // Screen pixels per unit of the viewed space.
    float pixelsPerUnit() const { return projection().pixelsPerUnit(); }
    // The current mapping between the viewed space and the logical screen.
    Projection projection() const;

    // A screen point (pixels from the left and from the bottom, z = distance in front of the
    // camera) to the viewed space; the result's z is the camera's z plus the screen z.
    Vec3 screenToWorld(Vec3 screenPoint) const { return projection().screenToWorld(screenPoint); }
    // A point of the viewed space to a screen point (pixels, y from the bottom, z in front).
    Vec3 worldToScreen(Vec3 worldPoint) const { return projection().worldToScreen(worldPoint); }

    // The live camera marked isMain, else the first live World-space camera, or nullptr.
    static Camera* main(Engine& engine);
    // The first live camera viewing space (the main camera first for World), or nullptr.
    static Camera* forSpace(Engine& engine, Space space);
};

}  // namespace px
