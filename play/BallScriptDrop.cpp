// BallScript: coin drops, the split of a big stone and collision exclusions.
#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/Tags.h"
#include "play/BallScript.h"
#include "play/Exclusions.h"

using px::SceneObject;
namespace numbers = px::numbers;

// Sorts a life number into one of three kinds of drop. Numbers outside them, 10 and anything below
// 1 included, return the zeroed struct, for which Inst_goldCoin() makes no coin.
BallScript::CoinDrop BallScript::coinDropFor(int a, int coinValue) {
    CoinDrop d{};
    if (a == 1) {
        d.fixedCount = 1;
        d.value = 1;
    } else if (a >= 2 && a <= 9) {
        d.drawnCount = true;
        d.value = 2;
    } else if (a >= 11) {
        d.twoCoins = true;
        // The product is taken in 64 bits so a huge life or coin value cannot wrap around.
        std::int64_t P = static_cast<std::int64_t>(a) * coinValue;
        // The divisor grows with the product, so coin values rise more slowly for larger stones.
        // Life 600 with coin value 100 gives 60000, then 60000 / 5000 = 12, so each coin draws 10
        // or 11. The later clamp to INT_MAX keeps the narrowing to int in range.
        std::int64_t M = P < 6000 ? P / 1000 : P < 21000 ? P / 3000 : P / 5000;
        d.lo = 10;
        d.hi = static_cast<int>(std::min<std::int64_t>(M, INT_MAX));
    }
    return d;
}

void BallScript::Inst_goldCoin(const std::string& coinName, px::Vec2 /*coinPos*/) {
    auto a = numbers::parseWholeNumber32(coinName);
    if (!a || !goldCoin) return;
    CoinDrop d = coinDropFor(*a, coinValue);
    if (d.fixedCount == 1) {
        dropCoin("1", -45, 45);
    } else if (d.drawnCount) {
        // One coin always; each further coin while the coins made so far are at most a draw of 0..2.
        for (int made = 0; made < 3; ++made) {
            // With even draws a second coin follows in 2 of 3 cases, and a third after that in 1
            // of 3. That makes one coin in 3/9 of drops, two in 4/9 and three in 2/9.
            if (made > 0 && made > random().range(0, 3)) break;
            dropCoin("2", -45, 45);
        }
    } else if (d.twoCoins) {
        // The upper bound is exclusive, so this draw is 1 and the inclusive loop below runs twice.
        // Each coin draws its own value.
        rand_coinGEn = random().range(1, 2);
        for (int i = 0; i <= rand_coinGEn; ++i) dropCoin(std::to_string(random().range(d.lo, d.hi)), 0, 180);
    }
}

void BallScript::dropCoin(const std::string& value, float xMin, float xMax) {
    // The coin starts as the stone's child and is then moved under the Game object, so that it no
    // longer belongs to the stone that hit() destroys next. Its name carries its value.
    SceneObject& coin = world().cloneUnder(*goldCoin, object());
    coin.setName(value);
    float x = random().range(xMin, xMax), y = random().range(0.f, 45.f);
    if (auto* body = coin.getComponent<px::Body>()) body->addForce(px::Vec2{x, y} * 1000.f);
    if (SceneObject* game = world().findWithTag(tags::Game)) {
        coin.transform().setParent(game, true);
        // Its shapes were made under the stone's scale: make them again for their new place.
        for (const auto& c : coin.components())
            if (auto* collider = px::componentCast<px::Collider>(c.get())) collider->rebuild();
    }
    world().destroy(coin, 10.0);
}

// IsBig is set only in hit(), so a stone removed for another reason, such as a scene change,
// leaves no children.
void BallScript::onDestroyed() {
    if (IsBig) split();
}

// Makes one child per anchor and pushes it towards that anchor. The children are tagged Enimy1,
// which hit() does not treat as big, so they do not split again.
void BallScript::split() {
    if (!cStone) return;
    px::ObjectHandle anchors[2] = {apRight, apLeft};
    for (px::ObjectHandle anchor : anchors) {
        SceneObject& child = world().clone(*cStone, object().transform().position(), 0, object().parent());
        if (SceneObject* canvas = perent.get()) child.transform().setParent(canvas, false);
        child.setTag(tags::Enimy1);
        child.setName(std::to_string(newStNumber));
        c_Stone = child.handle();
        childTxt.clear();
        child.getComponentsInChildren(childTxt);
        if (!childTxt.empty()) childTxt[0]->text = std::to_string(newStNumber);
        // Positions are read after the change of parent, so the direction starts from where the
        // child really is.
        if (SceneObject* target = anchor.get()) {
            px::Vec3 from = child.transform().position(), to = target->transform().position();
            px::Vec2 dir = (to - from).xy().normalized();
            if (auto* body = child.getComponent<px::Body>()) body->addForce(dir * 50000.f);
        }
        ignoreColision(child);
        Set_stoneLife(newStNumber);
    }
}

// Works on childTxt, so split() must have collected the current child's texts before calling this.
void BallScript::Set_stoneLife(int number) {
    if (childTxt.size() > 1) childTxt[1]->text = numbers::lifeLabelWhole(number);
}

// Applied once, so it covers the colliders that are in the physics world at the time of the call.
// Without a physics world or a circle collider nothing happens.
void BallScript::ignoreColision(SceneObject& stoneObject) {
    px::PhysicsWorld* physics = px::PhysicsWorld::of(engine());
    auto* mine = stoneObject.getComponent<px::CircleCollider>();
    if (!physics || !mine) return;
    play::ignoreTagged<px::CircleCollider>(*physics, *mine,
                                           {tags::Enimy1, tags::Enimy2, tags::Enimy0, tags::Gold_Coin});
}
