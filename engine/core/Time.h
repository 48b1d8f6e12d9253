#pragma once
// Time: the frame clock. Game time is scaled by timeScale (0 pauses it); real time is not.

#include <cstdint>

namespace px {

struct Time {
    // Seconds of game time this frame (real delta × timeScale).
    float deltaTime = 0;
    // Seconds of real time this frame.
    float unscaledDeltaTime = 0;
    // Game clock: scaled seconds since the engine started.
    double time = 0;
    // Real seconds since the engine started.
    double realTime = 0;
    // Multiplier of game time; 0 stops game time, physics and game-time waits.
    float timeScale = 1;
    // Number of the frame being run (or of the last one, between frames), counting from 1.
    std::uint64_t frameCount = 0;
    // The fixed physics step in seconds of game time.
    static constexpr float fixedDeltaTime = 0.02f;
};

}  // namespace px
