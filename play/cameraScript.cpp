/*
 * Centres the camera on the screen's pixel grid at scene start and derives its orthographic size
 * from half the screen width.
 */
#include "play/cameraScript.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

void cameraScript::start() {
    const px::Screen& screen = engine().screen();
    // Pixel indices end at size - 1, so a width of 1080 puts the centre at 539.5.
    repossionCamera(static_cast<float>(screen.width - 1), static_cast<float>(screen.height - 1));
}

void cameraScript::repossionCamera(float x, float y) {
    object().transform().setPosition({x * 0.5f, y * 0.5f, cameraOffset});
    const px::Screen& screen = engine().screen();
    int half = screen.width / 2;
    auto* camera = object().getComponent<px::Camera>();
    if (!camera) return;
    // A 1080 x 1920 screen gives 540 / 0.635, about 850; a 1920 x 1080 one gives 960, and a square
    // screen takes that undivided branch too.
    camera->orthographicSize =
        screen.width < screen.height ? static_cast<float>(half) / aspectRatio : static_cast<float>(half);
}
