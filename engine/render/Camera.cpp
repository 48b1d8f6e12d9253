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

Camera* Camera::main(Engine& engine) {
    // Walked in place: a kept list would have to be a thread_local with a destructor, and the
    // first use of one on a thread waits for any library being loaded meanwhile.
    Camera* firstWorld = nullptr;
    Camera* main = engine.world().firstOfType<Camera>([&](Camera* camera) {
        if (!camera->enabled()) return false;
        if (camera->isMain) return true;
        if (!firstWorld && camera->viewSpace == Space::World) firstWorld = camera;
        return false;
    });
    return main ? main : firstWorld;
}

Camera* Camera::forSpace(Engine& engine, Space space) {
    if (space == Space::World) return main(engine);
    return engine.world().firstOfType<Camera>([space](Camera* camera) {
        return camera->enabled() && camera->viewSpace == space && !camera->isMain;
    });
}

}  // namespace px
