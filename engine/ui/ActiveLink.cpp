/*
 * Mirrors this component's enable and disable callbacks onto the target's own active flag.
 */
#include "engine/ui/ActiveLink.h"

#include "engine/core/SceneObject.h"

namespace px {

void ActiveLink::onEnable() {
    if (SceneObject* o = target.get()) o->setActive(true);
}

void ActiveLink::onDisable() {
    if (SceneObject* o = target.get()) o->setActive(false);
}

}  // namespace px
