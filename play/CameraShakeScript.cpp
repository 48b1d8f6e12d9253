/*
 * Jitters the camera on a repeating timer until a second timer stops it. Both timers find their
 * actions by the names registered in awake(), so that must run before shakeIt().
 */
#include "play/CameraShakeScript.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

void CameraShakeScript::awake() {
    registerAction("startCameraShake", [this] { startCameraShake(); });
    registerAction("stopCameraShake", [this] { stopCameraShake(); });
}

void CameraShakeScript::shakeIt() {
    invokeRepeating("startCameraShake", 0, 0.005);
    invoke("stopCameraShake", shakeTime);
}

void CameraShakeScript::startCameraShake() {
    px::Camera* camera = mainCamera.get();
    if (!camera) return;
    float m = shakeMagnitude;
    float r1 = random().value(), r2 = random().value();
    px::Transform& t = camera->object().transform();
    // Each axis lands between -m and 0.5m, so -0.005 to 0.0025 at the default magnitude.
    t.setPosition({r1 * m * 1.5f - m, r2 * m * 1.5f - m, t.position().z});
}

void CameraShakeScript::stopCameraShake() {
    // Cancelled first so no later step moves the camera off its fixed rest position.
    cancelInvoke("startCameraShake");
    if (px::Camera* camera = mainCamera.get()) camera->object().transform().setPosition({0, 0, -10});
}
