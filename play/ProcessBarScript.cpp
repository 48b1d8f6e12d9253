/*
 * Fills the bar from an experience value kept in the engine's state, which start() resets.
 */
#include "play/ProcessBarScript.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

namespace {
struct Experience {
    float value = 0;
};
}  // namespace

float& ProcessBarScript::CurrentXp(px::Engine& engine) {
    return engine.state<Experience>().value;
}

void ProcessBarScript::start() {
    processBar = object().getComponent<px::Image>();
    CurrentXp(engine()) = MinXp;
}

void ProcessBarScript::update() {
    // A zero target leaves the fill unchanged, avoiding a division by zero; 30 of 120 fills 0.25.
    if (processBar && MaxXp != 0) processBar->fillAmount = CurrentXp(engine()) / MaxXp;
}
