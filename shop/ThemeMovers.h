#pragma once
// The movers: every decoration a theme generator spawns slides along x at its own speed, drawn once
// just before its first frame, in world units per second of game time, and removes itself once it
// has left the view. One-way movers drift right; trains and boats move away from the edge they
// entered at ("Inst_Left" moves right, "Inst_Right" moves left).

#include "engine/core/Behaviour.h"

// A cloud drifting right.
class CloudeScript : public px::BehaviourOf<CloudeScript> {
public:
    float speed = 0;  // units per second, drawn from 0.1 to 1

    void start() override;
    void update() override;
};

// A balloon drifting right.
class BaloonScript : public px::BehaviourOf<BaloonScript> {
public:
    float speed = 0;  // units per second, drawn from 0.1 to 1

    void start() override;
    void update() override;
};

// An aeroplane flying right (tilted, but moving straight along x).
class AerrowPlaneScript : public px::BehaviourOf<AerrowPlaneScript> {
public:
    float speed = 0;  // units per second, drawn from 0.1 to 1

    void start() override;
    void update() override;
};

// A train crossing from the edge it entered at.
class TrainScript : public px::BehaviourOf<TrainScript> {
public:
    float speed = 0;  // units per second, drawn from 0.1 to 1; negative when moving left

    void start() override;
    void update() override;
};

// A boat crossing from the edge it entered at.
class BoatScript : public px::BehaviourOf<BoatScript> {
public:
    float speed = 0;  // units per second, drawn from 0.1 to 0.5; negative when moving left

    void start() override;
    void update() override;
};
