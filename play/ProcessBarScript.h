#pragma once
// ProcessBarScript: the level progress bar; its image fills by CurrentXp / MaxXp.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Image;
}

class ProcessBarScript : public px::BehaviourOf<ProcessBarScript> {
public:
    px::ComponentRef<px::Image> processBar;  // its own image
    float MaxXp = 0;                         // the level target
    // Raised by every hit, reset at each level-up; one value for the whole game.
    static inline float CurrentXp = 0;

    void start() override;
    void update() override;

private:
    float MinXp = 0;
};
