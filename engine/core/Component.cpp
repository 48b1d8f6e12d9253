/*
 * Flips a component's enabled flag, telling the world only when its owner is placed there.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace px {

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (owner_ && owner_->inWorld()) owner_->world().refreshLive(*this);
}

}  // namespace px
