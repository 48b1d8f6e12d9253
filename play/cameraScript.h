#pragma once
// cameraScript: fits the field camera to the screen once, when the scene starts.

#include "engine/core/Behaviour.h"

class cameraScript : public px::BehaviourOf<cameraScript> {
public:
    float cameraOffset = -10;    // z given to the camera object
    float aspectRatio = 0.635f;  // divisor of the orthographic size in portrait

    void start() override;
    // Moves the camera to the centre of the pixel grid and sets its orthographic size.
    void repossionCamera(float x, float y);
};
