/*
 * Switches a component on or off, and has the world refresh its live state only when its owner is
 * already placed there.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace px {

Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (owner_ && owner_->inWorld()) owner_->world().refreshLive(*this);
}

bool Component::isLive() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace px
