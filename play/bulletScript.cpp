/*
 * Launches a bullet along +y with one push at start, and removes it after two seconds or on
 * touching an object tagged Destroy_Tag.
 */
#include "play/bulletScript.h"

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/Tags.h"
#include "play/Exclusions.h"

void bulletScript::start() {
    const px::Screen& screen = engine().screen();
    float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
    rb = object().getComponent<px::Body>();
    // Force grows with screen height: 1920 gives 60000, 2400 gives 75000.
    B_force = H * 60000.f / 1920.f;
    if (rb) rb->addForce({0, B_force}, px::ForceMode::Force);
    m_Collider = object().getComponent<px::CapsuleCollider>();
    // The collider scales per axis, 15 by 35 at 1080 by 1920, so a screen 2160 wide gives a width
    // of 30.
    m_ColliderX = W * 15.f / 1080.f;
    m_ColliderY = H * 35.f / 1920.f;
    if (m_Collider) m_Collider->setSize({m_ColliderX, m_ColliderY});
    // Bounds the life of a bullet that hits nothing.
    world().destroy(object(), 2.0);
}

void bulletScript::onCollision(const px::Contact& contact) {
    if (!contact.other) return;
    if (contact.other->tag() == tags::Destroy_Tag) world().destroy(object());
    if (contact.other->tag() == tags::Gold_coin) {
        auto* mine = object().getComponent<px::CircleCollider>();
        px::PhysicsWorld* physics = px::PhysicsWorld::of(engine());
        if (!mine || !physics) return;
        passCoins_.confirm<px::CircleCollider>(*physics, *mine, {tags::Gold_Coin});
    }
}
