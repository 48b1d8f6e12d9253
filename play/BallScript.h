#pragma once
// BallScript: a numbered stone. It spins, bounces off the ground and walls, loses life per
// bullet, drops coins when destroyed, and a big stone splits into two small ones.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BlockPool.h"
#include "engine/core/SceneObject.h"

namespace px {
class Body;
class Text;
}  // namespace px
class EnimyGenScript;
class UIManagerSript;

class BallScript : public px::BehaviourOf<BallScript> {
public:
    // Authored.
    const px::SceneObject* cStone = nullptr;    // template of a split child
    const px::SceneObject* goldCoin = nullptr;  // coin template
    const px::SceneObject* Bullet_hitEffect = nullptr;
    float TargetVelocity_Y = 0;
    float MinVelocity_Y = 0;
    float TargetVelocity_X = 0;
    float MinVelocity_X = 0;

    // Working state.
    float new_graviryScale = 0;
    int coinValue = 100;
    float fire_power = 1;
    bool isdone = false, isdone2 = false;
    bool IsBig = false;
    int newStNumber = 0;
    px::ObjectHandle apLeft, apRight;  // "angleLeft", "angleRight"
    px::ObjectHandle perent;           // "Canvas"
    px::ComponentRef<EnimyGenScript> enimyGenScript;
    px::ComponentRef<UIManagerSript> uIManagerSript;
    px::PooledVector<px::Text*> stoneLife;
    px::PooledVector<px::Text*> childTxt;
    px::ObjectHandle c_Stone;
    px::Vec3 a_pos{};
    int rand_coinGEn = 1;

    void start() override;
    void update() override;
    void onTrigger(px::Collider& other) override;
    void onCollision(const px::Contact& contact) override;
    void onDestroyed() override;

    // Writes the whole-number life label of the latest split child.
    void Set_stoneLife(int newStNumber);
    // Makes a stone's circle collider ignore every stone's and coin's circle collider.
    void ignoreColision(px::SceneObject& c_Stone);
    // Drops the coins for a stone whose life number is coinName.
    void Inst_goldCoin(const std::string& coinName, px::Vec2 coinPos);

    // How many coins and of which value range a stone of life a drops (for coin value v).
    struct CoinDrop {
        int fixedCount;   // 1 for life 1; 0 when the count is drawn (2..9) or none
        bool drawnCount;  // life 2..9: 1 to 3 coins
        bool twoCoins;    // life 11 and up: exactly 2 coins
        int value;        // coin value for lives 1..9
        int lo, hi;       // coin value draw for lives 11 and up: [lo, hi)
    };
    static CoinDrop coinDropFor(int a, int coinValue);

private:
    px::ComponentRef<px::Body> body_;
    void hit(px::SceneObject& bullet);
    void split();
    void dropCoin(const std::string& value, float xMin, float xMax);
};
