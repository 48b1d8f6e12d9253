/*
 * Builds a camera's projection from its object's position and the engine's logical screen, and
 * finds enabled cameras by scanning the world afresh at each lookup.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace px {

Vec3 Camera::position() const {
    return object().transform().position();
}

float Camera::aspect() const {
    return projection().aspect();
}

Projection Camera::projection() const {
    const Screen& screen = engine().screen();
    return {position(), orthographicSize, static_cast<float>(screen.width),
            static_cast<float>(screen.height)};
}

namespace {
// The live cameras, into a list kept between calls (this runs every frame).
const std::vector<Camera*>& liveCameras(Engine& engine) {
    // The next call on this thread refills this list, so callers must not hold the reference
    // across calls.
    static thread_local std::vector<Camera*> cameras;
    engine.world().findObjectsOfType(cameras);
    return cameras;
}
}  // namespace

Camera* Camera::main(Engine& engine) {
    Camera* firstWorld = nullptr;
    for (Camera* camera : liveCameras(engine)) {
        if (!camera->enabled()) continue;
        // A marked camera wins at once, wherever it stands in the list; the World fallback waits
        // for the full scan.
        if (camera->isMain) return camera;
        if (!firstWorld && camera->viewSpace == Space::World) firstWorld = camera;
    }
    return firstWorld;
}

Camera* Camera::forSpace(Engine& engine, Space space) {
    if (space == Space::World) return main(engine);
    // A camera marked isMain is passed over here even if its viewSpace matches.
    for (Camera* camera : liveCameras(engine))
        if (camera->enabled() && camera->viewSpace == space && !camera->isMain) return camera;
    return nullptr;
}

}  // namespace px
