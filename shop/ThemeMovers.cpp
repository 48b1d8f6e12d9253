#include "shop/ThemeMovers.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "interface/Tags.h"

namespace {

constexpr float exitX = 5.f;  // decorations are removed past ±exitX

// Slides the mover's object along x by speed × dt at depth 0, keeping y.
px::Vec3 slide(px::SceneObject& o, float speed, float dt) {
    px::Vec3 p = o.transform().position();
    p.x += speed * dt;
    p.z = 0;
    o.transform().setPosition(p);
    return p;
}

// One-way movers: drift right, gone once past the right edge.
void driftRight(px::SceneObject& o, float speed, float dt) {
    if (slide(o, speed, dt).x > exitX) o.world().destroy(o);
}

// Two-sided movers: gone once past the edge opposite the one they entered at.
void cross(px::SceneObject& o, float speed, float dt) {
    const float x = slide(o, speed, dt).x;
    const bool left = o.tag() == tags::Inst_Left, right = o.tag() == tags::Inst_Right;
    if ((left && x > exitX) || (right && x < -exitX)) o.world().destroy(o);
}

// The speed of a two-sided mover: negative for one that entered at the right.
float crossingSpeed(const px::SceneObject& o, float speed) {
    return o.tag() == tags::Inst_Right ? -speed : speed;
}

std::string positionText(const px::SceneObject& o) {
    const px::Vec3 p = o.transform().position();
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

}  // namespace

void CloudeScript::start() {
    speed = random().range(0.1f, 1.f);
}
void CloudeScript::update() {
    driftRight(object(), speed, time().deltaTime);
}

void BaloonScript::start() {
    speed = random().range(0.1f, 1.f);
}
void BaloonScript::update() {
    driftRight(object(), speed, time().deltaTime);
}

void AerrowPlaneScript::start() {
    speed = random().range(0.1f, 1.f);
}
void AerrowPlaneScript::update() {
    driftRight(object(), speed, time().deltaTime);
}

void TrainScript::start() {
    speed = crossingSpeed(object(), random().range(0.1f, 1.f));
    log().info(positionText(object()));
}
void TrainScript::update() {
    cross(object(), speed, time().deltaTime);
}

void BoatScript::start() {
    speed = crossingSpeed(object(), random().range(0.1f, 0.5f));
    log().info(positionText(object()));
}
void BoatScript::update() {
    cross(object(), speed, time().deltaTime);
}
