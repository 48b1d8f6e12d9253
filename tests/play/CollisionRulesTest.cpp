// Who meets whom on the play field, by the collision layers of the real templates alone: the
// ignored pairs the behaviours state on top are confirmations, not the rule.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/physics/CircleCollider.h"
#include "tests/play/PlayField.h"

namespace {

// Compares only the layer settings of colliders taken from real game objects. No contact is
// simulated and the physics world's ignored pairs are not consulted, so a pair that is kept apart
// merely by an ignore call would show up here as meeting.
class CollisionRulesTest : public PlayField {
protected:
    // Both sides must accept each other. With layer 2 accepting 4 and layer 4 accepting 1, the
    // second test passes but 2 & 1 is 0, so the two do not meet. The result is the same in either
    // order, which is why the table lists each pair once.
    static bool meets(const px::Collider& a, const px::Collider& b) {
        const px::ColliderSettings &x = a.colliderSettings(), &y = b.colliderSettings();
        return (x.layer & y.collidesWith) != 0 && (y.layer & x.collidesWith) != 0;
    }
};

TEST_F(CollisionRulesTest, LayersSayWhatReallyCollides) {
    play();
    const px::SceneObject* coinTemplate = gen().stone[0]->getComponent<BallScript>()->goldCoin;
    px::SceneObject& coin = world().clone(*coinTemplate, {150, 1500, 0}, 0, world().findWithTag("Game"));
    std::map<std::string, const px::Collider*> c{
        {"big", stone(Big, "9").getComponent<px::CircleCollider>()},
        {"small", stone(Small, "9").getComponent<px::CircleCollider>()},
        {"heavy", stone(Heavy, "9").getComponent<px::CircleCollider>()},
        {"area", stone(Big, "9").getComponents<px::CircleCollider>().at(1)},
        {"coin", coin.getComponent<px::CircleCollider>()},
        {"bullet", bullet().getComponent<px::CapsuleCollider>()},
        {"cannon", gun().player_colider.get()},
        {"ground", world().findByName("Ground")->getComponent<px::Collider>()},
        {"wall", world().findByName("RightWall")->getComponent<px::Collider>()},
    };
    // Must come before any collider is dereferenced below.
    for (auto& [name, collider] : c) ASSERT_NE(collider, nullptr) << name;
    // The area is a big stone's second circle, a trigger. The table has bullets meeting this one
    // and not the solid circle.
    ASSERT_TRUE(c["area"]->isTrigger());
    struct Pair {
        const char *a, *b;
        bool meet;
    } pairs[] = {
        {"big", "big", false},       {"big", "small", false},     {"small", "heavy", false},
        {"big", "coin", false},      {"small", "coin", false},    {"heavy", "coin", false},
        {"coin", "coin", false},     {"coin", "bullet", false},   {"big", "bullet", false},
        {"bullet", "bullet", false}, {"bullet", "cannon", false}, {"bullet", "area", true},
        {"bullet", "wall", true},    {"big", "ground", true},     {"small", "wall", true},
        {"big", "cannon", true},     {"coin", "cannon", true},    {"coin", "ground", true},
        {"coin", "wall", true},      {"area", "ground", false},   {"area", "cannon", false},
        {"cannon", "ground", false},
    };
    // Names in the table must be keys of the map, since operator[] would add a null entry for an
    // unknown one. A pair such as big / big checks one collider against itself, standing for two
    // stones with equal settings.
    for (const Pair& p : pairs) EXPECT_EQ(meets(*c[p.a], *c[p.b]), p.meet) << p.a << " / " << p.b;
}

}  // namespace
