#pragma once
// bulletScript: a bullet launches itself upward once, sizes its capsule to the screen and dies
// after two seconds or on touching a "Destroy_Tag" boundary.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "play/Exclusions.h"

namespace px {
class Body;
class CapsuleCollider;
}  // namespace px

class bulletScript : public px::BehaviourOf<bulletScript> {
public:
    px::ComponentRef<px::Body> rb;
    px::ComponentRef<px::CapsuleCollider> m_Collider;
    float m_ColliderX = 15, m_ColliderY = 35;
    float B_force = 60000;

    void start() override;
    void onCollision(const px::Contact& contact) override;

private:
    play::Exclusion passCoins_;  // how far "passes through coins" is confirmed
};
