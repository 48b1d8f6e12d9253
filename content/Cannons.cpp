// The cannon and bullet templates.
#include <string>

#include "content/Build.h"
#include "content/Catalog.h"
#include "content/Layers.h"
#include "content/Templates.h"
#include "content/TextureNames.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/ui/Animator.h"
#include "interface/Tags.h"
#include "play/CannonRoles.h"
#include "play/GunScript.h"
#include "play/bulletScript.h"

namespace content {

namespace {

// The body's place in the drawing order, from which the other parts count: shadow 17, bullets 18,
// barrel 19, body 20, wheels 21. A bullet is thus drawn behind both the barrel and the body.
constexpr int cannonOrder = 20;

// Recoil on every shot, a blinking revival while "IsPlayerAlive" holds.
void addCannonAnimator(px::SceneObject& cannon) {
    auto& anim = cannon.addComponent<px::Animator>();
    anim.addTrigger("BulletHit");
    anim.addBool("IsPlayerAlive");
    anim.addState("Idle", px::AnimationClip(0.1f));
    px::AnimationClip recoil(0.12f);
    // Both recoil tracks name the child "barrel", as makeCannons() calls it, so the two names must
    // change together. The kick peaks at 0.04 s, 14 units down and squashed to 1.08 by 0.92, and
    // is over when the clip ends at 0.12 s.
    recoil.track(px::TrackProperty::Position, "barrel")
        .key(0, px::Vec2{0, 0})
        .key(0.04f, px::Vec2{0, -14}, px::Ease::OutQuad)
        .key(0.12f, px::Vec2{0, 0}, px::Ease::OutBack);
    recoil.track(px::TrackProperty::Scale, "barrel")
        .key(0, px::Vec2{1, 1})
        .key(0.04f, px::Vec2{1.08f, 0.92f})
        .key(0.12f, px::Vec2{1, 1});
    anim.addState("Recoil", recoil);
    // The revival: the cannon blinks; the guard that gives its collider back starts with it,
    // once, from the first blink (the looping blink that follows has no event).
    px::AnimationClip revive(0.3f);
    revive.track(px::TrackProperty::Alpha).key(0, 1.f).key(0.15f, 0.35f).key(0.3f, 1.f);
    revive.event(0, "activePlayer_colider");
    anim.addState("Revive", revive);
    px::AnimationClip blink(0.3f, true);
    // Same keys and length as the revival clip, and both start and end at full alpha, so the
    // passage from one to the other does not show.
    blink.track(px::TrackProperty::Alpha).key(0, 1.f).key(0.15f, 0.35f).key(0.3f, 1.f);
    anim.addState("Reviving", blink);
    anim.setDefaultState("Idle");
    // canTransitionToSelf lets a shot fired during a recoil start it afresh instead of waiting for
    // the clip to end.
    anim.addTransition("", "Recoil").whenTrigger("BulletHit").canTransitionToSelf = true;
    anim.addTransition("Recoil", "Idle").afterExitTime(1);
    for (const char* from : {"Idle", "Recoil"})
        anim.addTransition(from, "Revive").whenBool("IsPlayerAlive", true);
    anim.addTransition("Revive", "Reviving").afterExitTime(1);
    // Leaving from either state lets a revival shorter than the first 0.3 s clip get back to Idle
    // too.
    for (const char* from : {"Revive", "Reviving"})
        anim.addTransition(from, "Idle").whenBool("IsPlayerAlive", false);
}

}  // namespace

// Makes one template per bullet picture, alike but for the texture. A template's position in the
// result is its picture's index.
std::vector<const px::SceneObject*> makeBullets(px::Engine& engine) {
    std::vector<const px::SceneObject*> out;
    for (int i = 0; i < tex::bulletCount; ++i) {
        px::SceneObject& b = engine.world().createTemplate("bullet", px::Space::Field);
        b.setTag(tags::bulletTag);
        px::BodySettings body;
        body.mass = 1;
        body.gravityScale = 0;
        body.fixedRotation = true;
        body.bullet = true;
        b.addComponent<px::Body>(body);
        px::ColliderSettings shell;
        shell.layer = layers::bullet;
        shell.collidesWith = layers::bulletMeets;
        b.addComponent<px::CapsuleCollider>(px::Vec2{15, 35}, shell);
        // Copied after the layer and mask are set, so the trigger circle meets the same layers as
        // the solid capsule but only reports the overlap.
        px::ColliderSettings probe = shell;
        probe.isTrigger = true;
        b.addComponent<px::CircleCollider>(8.f, probe);
        auto& img = b.addComponent<px::Image>();
        img.texture = texture(engine, tex::bullet(i), "bullet");
        img.size = {40, 40};
        img.sortingOrder = cannonOrder - 2;
        b.addComponent<bulletScript>();
        out.push_back(&b);
    }
    return out;
}

// Needs the result of makeBullets(), because the gun of each cannon is given that same list.
std::vector<const px::SceneObject*> makeCannons(px::Engine& engine,
                                                const std::vector<const px::SceneObject*>& bullets,
                                                const px::SceneObject* pauseOverlay) {
    std::vector<const px::SceneObject*> out;
    for (int i = 0; i < tex::cannonCount; ++i) {
        std::string n = std::to_string(i);
        px::SceneObject& c = engine.world().createTemplate("Cannon_" + n, px::Space::Field);
        c.setTag(tags::Player);
        // Authored for a 1080-wide field; narrower screens get a smaller cannon.
        const float s = static_cast<float>(engine.screen().width) / 1080.f;
        // A 540-wide screen gives 0.5, a 1080-wide one 1. The width is read once, when the
        // template is made.
        c.transform().setLocalScale({s, s});
        px::BodySettings body;
        body.type = px::BodyType::Kinematic;
        body.fixedRotation = true;
        c.addComponent<px::Body>(body);
        px::ColliderSettings hull;
        hull.layer = layers::cannon;
        hull.collidesWith = layers::cannonMeets;
        auto& main = c.addComponent<px::BoxCollider>(px::Vec2{190, 110}, hull);
        auto& look = c.addComponent<px::Image>();
        look.texture = texture(engine, tex::cannon_body(i), c.name());
        look.size = {220, 138};
        look.sortingOrder = cannonOrder;
        // Shadow and barrel are built before the wheels because asRole() compares their child
        // index with their role; a child added ahead of them would shift both and log errors.
        asRole(image(c, "shadow", tex::dust, {240, 60}, px::Color{0, 0, 0, 0.35f}, {0, -78}, cannonOrder - 3),
               CannonChild::Shadow);
        px::Image& barrel = asRole(
            image(c, "barrel", tex::cannon_barrel(i), {84, 131}, colors::white, {0, 62}, cannonOrder - 1),
            CannonChild::Barrel);
        // Keeps the hull's layer and mask but becomes a trigger, so the barrel reports overlaps
        // while the body and wheels stay solid.
        px::ColliderSettings guard = hull;
        guard.isTrigger = true;
        barrel.object().addComponent<px::BoxCollider>(px::Vec2{60, 110}, guard);
        for (float side : {-1.f, 1.f}) {
            px::Image& wheel = image(c, "wheel", tex::cannon_wheel(i), {74, 74}, colors::white,
                                     {side * 72, -48}, cannonOrder + 1);
            wheel.object().setTag(tags::Wheel);
            wheel.object().addComponent<px::CircleCollider>(35.f, hull);
        }
        addCannonAnimator(c);
        auto& gun = c.addComponent<GunScript>();
        gun.bltPrefeb = bullets;
        gun.pouseEnimation = pauseOverlay;
        // The gun is handed the body's box, not the colliders of the barrel or the wheels.
        gun.player_colider = &main;
        out.push_back(&c);
    }
    return out;
}

}  // namespace content
