#pragma once
// CameraShakeScript: shakes the main camera briefly when a big stone lands.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Camera;
}

class CameraShakeScript : public px::BehaviourOf<CameraShakeScript> {
public:
    px::ComponentRef<px::Camera> mainCamera;  // authored
    float shakeMagnitude = 0.005f;            // m, world units
    float shakeTime = 0.2f;                   // s of game time

    void awake() override;
    // Starts a shake: the repeating step at once and every 0.005 s, the stop after shakeTime.
    void shakeIt();
    void startCameraShake();
    void stopCameraShake();
};
