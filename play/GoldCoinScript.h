#pragma once
// GoldCoinScript: a dropped coin. It passes through bullets, stones and coins, and is collected
// into the saved coin total when it touches the cannon's body or a wheel.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "play/Exclusions.h"

class GoldCoinScript : public px::BehaviourOf<GoldCoinScript> {
public:
    px::SceneObject* coinEffect = nullptr;  // authored pickup-effect template (its text is changed)
    px::ObjectHandle coin_perant;           // "Canvas"
    px::ObjectHandle coin_Effect;           // the pickup effect just made
    px::Vec2 coin_Pos{};

    void start() override;
    void update() override;
    void onCollision(const px::Contact& contact) override;

private:
    // How far the per-frame "passes through" rules are confirmed: each frame looks only at
    // colliders new since the last.
    play::Exclusion passBullets_, passOthers_;
};
