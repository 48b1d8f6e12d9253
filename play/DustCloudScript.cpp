/*
 * Schedules the removal of its own object in start(), so it needs no update step.
 */
#include "play/DustCloudScript.h"

#include "engine/core/World.h"

void DustCloudScript::start() {
    world().destroy(object(), 1.0);
}
