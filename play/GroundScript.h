#pragma once
// GroundScript: the floor raises a dust cloud where a stone lands.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

class GroundScript : public px::BehaviourOf<GroundScript> {
public:
    const px::SceneObject* DustEffect = nullptr;  // authored dust-cloud template

    void onCollision(const px::Contact& contact) override;
};
