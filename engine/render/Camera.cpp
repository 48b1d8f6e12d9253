#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

namespace px {

Vec3 Camera::position() const { return object().transform().position(); }

float Camera::aspect() const { return projection().aspect(); }

Projection Camera::projection() const {
    const Screen& screen = engine().screen();
    return {position(), orthographicSize, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

Camera* Camera::main(Engine& engine) {
    Camera* firstWorld = nullptr;
    for (Camera* camera : engine.world().findObjectsOfType<Camera>()) {
        if (!camera->enabled()) continue;
        if (camera->isMain) return camera;
        if (!firstWorld && camera->viewSpace == Space::World) firstWorld = camera;
    }
    return firstWorld;
}

Camera* Camera::forSpace(Engine& engine, Space space) {
    if (space == Space::World) return main(engine);
    for (Camera* camera : engine.world().findObjectsOfType<Camera>())
        if (camera->enabled() && camera->viewSpace == space && !camera->isMain) return camera;
    return nullptr;
}

}  // namespace px
