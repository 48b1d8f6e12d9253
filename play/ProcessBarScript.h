#pragma once
// ProcessBarScript: the level progress bar; its image fills by CurrentXp / MaxXp.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Engine;
class Image;
}  // namespace px

class ProcessBarScript : public px::BehaviourOf<ProcessBarScript> {
public:
    px::ComponentRef<px::Image> processBar;  // its own image
    float MaxXp = 0;                         // the level target
    // Raised by every hit, reset at each level-up; one value for the whole game of this engine.
    static float& CurrentXp(px::Engine& engine);

    void start() override;
    void update() override;

private:
    float MinXp = 0;
};
