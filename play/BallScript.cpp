/*
 * Runs one stone from its first frame to its destruction. start() looks up the scene objects and
 * derives speeds and gravity from the tag and the screen height; after that, physics callbacks do
 * most of the work. A bullet trigger leads to hit(), which lowers the life shown in the stone's
 * text or destroys the stone, and then credits the score, the level total and the progress bar.
 * Coins are dropped before the destroy call, and the split follows from onDestroyed(), so hit()
 * must set IsBig and newStNumber first.
 */
#include "play/BallScript.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/CameraShakeScript.h"
#include "play/EnimyGenScript.h"
#include "play/ProcessBarScript.h"
#include "services/AudioManagerScript.h"

using px::SceneObject;
namespace numbers = px::numbers;

void BallScript::start() {
    IsBig = false;
    px::World& w = world();
    if (SceneObject* o = w.findByName("angleLeft")) apLeft = o->handle();
    if (SceneObject* o = w.findByName("angleRight")) apRight = o->handle();
    if (SceneObject* o = w.findByName("Canvas")) perent = o->handle();
    uIManagerSript = w.findObjectOfType<UIManagerSript>();
    enimyGenScript = w.findObjectOfType<EnimyGenScript>();
    body_ = object().getComponent<px::Body>();

    px::SavedStore& store = engine().require<px::SavedStore>("BallScript");
    coinValue = keys::readAmount(store, keys::Earn_Coin, log());
    // The saved integer maps to damage in tenths: 100 gives 1, 115 gives 2.5 and 120 gives 3.
    fire_power = static_cast<float>(keys::readAmount(store, keys::Fire_Power, log())) / 10.f - 9.f;

    // Speeds are tuned for a height of 1920 and scale with the real one: at 960 a stone tagged
    // Enimy2 gets a TargetVelocity_Y of 1100. With any other tag g stays 0, and the authored
    // speeds and scale are kept.
    float H = static_cast<float>(engine().screen().height);
    float g = 0;
    if (object().tag() == tags::Enimy2) {
        g = 100;
        TargetVelocity_Y = 2200 * H / 1920;
        MinVelocity_Y = 1800 * H / 1920;
        TargetVelocity_X = 100 * H / 1920;
    } else if (object().tag() == tags::Enimy1) {
        g = 60;
        TargetVelocity_Y = 1500 * H / 1920;
        MinVelocity_Y = 1100 * H / 1920;
        TargetVelocity_X = 50 * H / 1920;
    }
    if (g != 0) new_graviryScale = g * H / 800;
    if (body_) body_->setGravityScale(new_graviryScale);
}

void BallScript::update() {
    object().transform().rotate(-30.f * time().deltaTime);
    if (!body_) return;
    float vy = body_->velocity().y;
    // Drag applies from the first upward frame until the first downward one. isdone is not cleared
    // here, so later bounces skip both branches; isdone2 marks that the drag still has to be
    // removed.
    if (vy > 0 && !isdone) {
        isdone = isdone2 = true;
        body_->setDrag(0.2f);
        body_->setGravityScale(new_graviryScale);
    } else if (vy < 0 && isdone2) {
        isdone2 = false;
        body_->setDrag(0);
        body_->setGravityScale(new_graviryScale);
    }
}

void BallScript::onTrigger(px::Collider& other) {
    SceneObject& bullet = other.object();
    if (bullet.tag() == tags::bulletTag) hit(bullet);
}

void BallScript::hit(SceneObject& bullet) {
    stoneLife.clear();
    object().getComponentsInChildren(stoneLife);
    if (stoneLife.empty()) return;
    // The first text holds the remaining life and the object's name holds the number the stone was
    // made with. If either is not a whole number the hit is ignored and the bullet stays.
    auto life = numbers::parseWholeNumber32(stoneLife[0]->text);
    auto lifeNumber = numbers::parseWholeNumber32(object().name());
    if (!life || !lifeNumber) return;
    px::Vec3 p = object().transform().position();
    a_pos = {p.x, p.y, 0};
    auto L = static_cast<float>(*life);

    // Coins and the halved number come from the name, so earlier hits do not shrink them. A stone
    // named 21 passes 10 to each child.
    if (L <= fire_power) {
        Inst_goldCoin(object().name(), a_pos.xy());
        newStNumber = *lifeNumber / 2;
        // Must be set before the destroy call, because onDestroyed() reads it to decide on the
        // split.
        if (object().tag() == tags::Enimy2 && object().name() != "1") IsBig = true;
        world().destroy(object());
        if (Bullet_hitEffect) {
            px::Camera* camera = px::Camera::main(engine());
            px::Vec3 at = camera ? camera->screenToWorld(a_pos) : a_pos;
            SceneObject& effect = world().clone(*Bullet_hitEffect, {at.x, at.y + 0.5f, -5}, 0);
            world().destroy(effect, 1.0);
        }
        if (auto* audio = world().findObjectOfType<AudioManagerScript>()) audio->playSound("BallExplosion");
        world().destroy(bullet);
    } else {
        float R = L - fire_power;
        stoneLife[0]->text = numbers::wholeNumberText(R);
        world().destroy(bullet);
        if (stoneLife.size() > 1) stoneLife[1]->text = numbers::lifeLabelDecimal(R);
    }

    // Both outcomes score the full fire_power, even when the stone had less life left: life 3
    // against power 5 still adds 5.
    px::SavedStore& store = engine().require<px::SavedStore>("BallScript");
    double score = keys::readDouble(store, keys::Current_Score, log()) + fire_power;
    keys::set(store, keys::Current_Score, numbers::formatDouble(score));
    // The saved score keeps fractions, while the level total, bar and myScore take whole points.
    // With the default rounding mode halves go to the even neighbour, so 2.5 counts as 2.
    auto points = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(fire_power)));
    if (enimyGenScript) enimyGenScript->level_target_completed += points;
    auto points32 = static_cast<int>(std::nearbyint(fire_power));
    ProcessBarScript::CurrentXp(engine()) += static_cast<float>(points32);
    if (uIManagerSript) uIManagerSript->myScore += points32;
}

void BallScript::onCollision(const px::Contact& contact) {
    if (!contact.other || !body_) return;
    const std::string& tag = contact.other->tag();
    if (tag == tags::Ground) {
        if (object().tag() == tags::Enimy2)
            if (auto* shake = world().findObjectOfType<CameraShakeScript>()) shake->shakeIt();
        // The bounce height comes from setting the upward speed outright, not from the physics
        // response. Velocity is read again afterwards so that the horizontal correction keeps the
        // new y.
        px::Vec2 v = body_->velocity();
        if (std::fabs(v.y) != MinVelocity_Y) body_->setVelocity({v.x, TargetVelocity_Y});
        v = body_->velocity();
        if (std::fabs(v.x) < MinVelocity_X) body_->setVelocity({MinVelocity_X, v.y});
    } else if (tag == tags::LeftWall || tag == tags::RightWall) {
        px::Vec2 v = body_->velocity();
        if (v.x > TargetVelocity_X) body_->setVelocity({TargetVelocity_X, v.y});
    }
}
