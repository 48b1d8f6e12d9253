/*
 * Clones the dust template half a unit below a stone's converted position at each stone contact;
 * without a main camera the stone's own coordinates are used unconverted.
 */
#include "play/GroundScript.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "interface/Tags.h"

void GroundScript::onCollision(const px::Contact& contact) {
    if (!contact.other || !DustEffect) return;
    const std::string& tag = contact.other->tag();
    if (!tags::isStone(tag)) return;
    px::Vec3 p = contact.other->transform().position();
    px::Camera* camera = px::Camera::main(engine());
    px::Vec3 w = camera ? camera->screenToWorld({p.x, p.y, 4}) : px::Vec3{p.x, p.y, 4};
    world().clone(*DustEffect, {w.x, w.y - 0.5f, 0}, 0);
}
