#include "play/GoldCoinScript.h"

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "play/Exclusions.h"

using px::SceneObject;

void GoldCoinScript::start() {
    if (SceneObject* canvas = world().findByName("Canvas")) coin_perant = canvas->handle();
}

void GoldCoinScript::update() {
    // A copy of a live coin arrives with the original's pointer: found again for this object.
    if (!mine_ || &mine_->object() != &object()) mine_ = object().getComponent<px::CircleCollider>();
    // Only a collider live in the physics world can ignore others (a hidden one has no pairs).
    px::PhysicsWorld* physics = mine_ ? mine_->physicsWorld() : nullptr;
    if (!physics) return;
    passBullets_.confirm(*physics, *mine_);
    passOthers_.confirm(*physics, *mine_);
}

void GoldCoinScript::onCollision(const px::Contact& contact) {
    if (!contact.other) return;
    const std::string& tag = contact.other->tag();
    if (tag != tags::Player && tag != tags::Wheel) return;
    // A coin is collected once, even when the body and a wheel report it in the same step.
    if (object().isDestroying()) return;
    px::SavedStore& store = engine().require<px::SavedStore>("GoldCoinScript");
    auto value = px::numbers::parseWholeNumber64(object().name());
    if (!value) return;
    // An unreadable or negative saved total counts as its default (logged once), as the coin
    // display shows it, so the coin is still collected and the sum repairs the total.
    keys::addToCoinTotal(store, *value, log());
    if (coinEffect)
        if (auto* text = coinEffect->getComponentInChildren<px::Text>(true)) text->text = object().name();
    px::Vec3 p = object().transform().position();
    coin_Pos = p.xy();
    world().destroy(object());
    if (coinEffect) {
        SceneObject& effect = world().clone(*coinEffect, {p.x, p.y, 0}, 0);
        if (SceneObject* canvas = coin_perant.get()) effect.transform().setParent(canvas, true);
        coin_Effect = effect.handle();
        world().destroy(effect, 1.0);
    }
}
