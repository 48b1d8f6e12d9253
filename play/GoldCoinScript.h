#pragma once
// GoldCoinScript: a dropped coin. It passes through bullets, stones and coins, and is collected
// into the saved coin total when it touches the cannon's body or a wheel.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "interface/Tags.h"
#include "play/Exclusions.h"

namespace px {
class CapsuleCollider;
class CircleCollider;
}  // namespace px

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
    // The per-frame "passes through" rules: bullets, and stones and other coins. Every coin
    // states the same two rules, so each new collider is judged once for all of them.
    struct PassBullets {
        using Type = px::CapsuleCollider;
        static constexpr std::string_view tags[] = {tags::bulletTag};
    };
    struct PassOthers {
        using Type = px::CircleCollider;
        static constexpr std::string_view tags[] = {tags::Enimy0, tags::Enimy1, tags::Enimy2,
                                                    tags::Gold_Coin};
    };
    play::SharedExclusion<PassBullets> passBullets_;
    play::SharedExclusion<PassOthers> passOthers_;
    px::CircleCollider* mine_ = nullptr;  // this coin's collider, once found
};
