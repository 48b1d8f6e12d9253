#include "play/ProcessBarScript.h"

#include "engine/ui/Image.h"

void ProcessBarScript::start() {
    processBar = object().getComponent<px::Image>();
    CurrentXp = MinXp;
}

void ProcessBarScript::update() {
    if (processBar && MaxXp != 0) processBar->fillAmount = CurrentXp / MaxXp;
}
