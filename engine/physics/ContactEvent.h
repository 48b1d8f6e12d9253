#pragma once
// ContactEvent: one contact or trigger overlap that began during a physics step, kept as data
// until the step is over and its callbacks can run.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace px {

class Collider;

struct ContactEvent {
    Collider* a = nullptr;  // valid while objectA resolves
    Collider* b = nullptr;
    ObjectHandle objectA;  // the objects of the two colliders
    ObjectHandle objectB;
    Vec2 point{};      // field pixels (contacts only)
    Vec2 normal{};     // from a toward b (contacts only)
    Vec2 velocityA{};  // velocities at the point in field px/s, before the step's impulses
    Vec2 velocityB{};
    bool trigger = false;  // at least one side is a trigger
};

}  // namespace px
