#pragma once
// The theme generators: behaviours carried by a theme's background that keep it alive. Each counts
// down in game time and, when the countdown passes 0, draws a fresh countdown and clones its
// decoration at the spawn line x = -3.5 (world units) as a child of its own object, so every
// decoration goes with the theme. The two-sided ones also send trains or boats in from either edge,
// tagged "Inst_Left" or "Inst_Right" by the side they entered from.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ParticleEffect.h"

// Clouds drifting over a meadow-like theme.
class BgNatureScript : public px::BehaviourOf<BgNatureScript> {
public:
    const px::SceneObject* Cloude = nullptr;  // authored cloud template (carries CloudeScript)
    std::vector<px::Sprite> clodeSprite;      // authored cloud pictures, one drawn per clone
    float GenTime = 1;                        // seconds to the next cloud

    void awake() override { GenTime = 1; }
    void update() override;
};

// Balloons rising over a festival theme.
class BgThreeScript : public px::BehaviourOf<BgThreeScript> {
public:
    const px::SceneObject* Baloon = nullptr;  // authored balloon template (carries BaloonScript)
    std::vector<px::Sprite> BaloonSprite;     // authored balloon pictures, one drawn per clone
    float GenTime = 1;                        // seconds to the next balloon

    void awake() override { GenTime = 1; }
    void update() override;
};

// Aeroplanes crossing a sky theme, tilted 17 degrees nose-down from the generator's rotation.
class BGFourScript : public px::BehaviourOf<BGFourScript> {
public:
    const px::SceneObject* aerrowPlane = nullptr;  // authored plane template (carries AerrowPlaneScript)
    float GenTime = 1;                             // seconds to the next plane

    void awake() override { GenTime = 1; }
    void update() override;
};

// Clouds over an industrial town whose two chimneys smoke while the theme is shown.
class BGIndustryScript : public px::BehaviourOf<BGIndustryScript> {
public:
    const px::SceneObject* Cloud = nullptr;        // authored cloud template (carries CloudeScript)
    px::ComponentRef<px::ParticleEffect> chimny1;  // authored smoke of the first chimney
    px::ComponentRef<px::ParticleEffect> chimny2;  // authored smoke of the second chimney
    float GenTime = 1;                             // seconds to the next cloud

    // Starts both chimney smokes.
    void awake() override;
    void update() override;
    void remapReferences(const px::CloneMap& map) override {
        map.remap(chimny1);
        map.remap(chimny2);
    }
};

// Clouds and one train at a time over a railway theme.
class TrainBackgroundScript : public px::BehaviourOf<TrainBackgroundScript> {
public:
    const px::SceneObject* Cloude = nullptr;  // authored cloud template (carries CloudeScript)
    const px::SceneObject* train = nullptr;   // authored train template (carries TrainScript)
    float GenTime = 1;                        // seconds to the next cloud
    float trainGentime = 1.5f;                // seconds to the next train attempt

    void awake() override {
        GenTime = 1;
        trainGentime = 1.5f;
    }
    void update() override;
};

// Clouds and up to six boats over a river theme.
class BGRiverScript : public px::BehaviourOf<BGRiverScript> {
public:
    const px::SceneObject* Cloude = nullptr;  // authored cloud template (carries CloudeScript)
    const px::SceneObject* Boat = nullptr;    // authored boat template (carries BoatScript)
    float GenTime = 1;                        // seconds to the next cloud
    float BoatGentime = 1.5f;                 // seconds to the next boat attempt

    void awake() override {
        GenTime = 1;
        BoatGentime = 1.5f;
    }
    void update() override;
};
