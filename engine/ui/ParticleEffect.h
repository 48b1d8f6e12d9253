#pragma once
// ParticleEffect: a simple emitter of textured quads in its object's space. Each play cycle
// lasts `duration` seconds: a burst of `burstCount` particles at its start and `rate` more per
// second through it; a looping effect starts a new cycle at the end of each. Particles fly
// from the emitter in a cone (direction ± spread / 2), fall with gravity and fade from their
// start to their end size and colour over a lifetime drawn from a range. Draws come from the
// engine's Random, so a seeded run repeats exactly. The UiSystem advances live effects once a
// frame in game time (real time when `unscaledTime`).

#include <cstddef>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/render/Drawable.h"

namespace px {

// A range [min, max] of a random draw.
struct FloatRange {
    float min = 0, max = 0;
};

class ParticleEffect : public ComponentOf<ParticleEffect, Drawable> {
public:
    ParticleEffect() = default;
    // Copies the settings; the copy has no particles and is not playing.
    ParticleEffect(const ParticleEffect& other);

    // Settings (units are those of the object's space, times in seconds) ---------------------
    float duration = 1;       // length of one cycle
    bool looping = false;     // starts a new cycle at the end of each
    bool playOnAwake = true;  // plays when the object goes live
    int burstCount = 0;       // particles emitted at once when a cycle starts
    float rate = 10;          // particles per second during a cycle
    FloatRange lifetime{1, 1};
    FloatRange speed{100, 100};  // units per second
    float direction = 90;        // degrees, counter-clockwise from +x (90 = up), plus the object's rotation
    float spread = 360;          // full width of the emission cone in degrees
    float radius = 0;            // particles start at a random point of this disc around the emitter
    Vec2 gravity{0, 0};          // acceleration, units per second squared
    float startSize = 20;        // side of a particle at birth (times the object's scale)
    float endSize = 20;          // side of a particle at the end of its life
    Color startColor{};
    Color endColor{};
    TextureId texture = 0;
    std::size_t maxParticles = 1000;
    bool followEmitter = false;  // particles move with the emitter (else they stay where they were born)
    bool unscaledTime = false;   // runs on real time, so it plays while the game is paused

    // Starts emitting (a new cycle) unless already emitting.
    void play();
    // Stops emitting; live particles finish their lives.
    void stop();
    // Removes every live particle (emission goes on if playing).
    void clear();
    // True while the effect is emitting (between play() and stop() or the end of its cycle).
    bool isPlaying() const { return emitting_; }
    // True while emitting or while particles are alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    // Number of live particles.
    std::size_t particleCount() const { return particles_.size(); }

    // Advances by dt seconds: emits, moves and ages particles.
    void update(float dt);
    // One quad per live particle.
    void draw(const SpaceView& view, DrawList& out) const override;

    struct Particle {
        Vec2 position;  // in the space (or from the emitter when followEmitter)
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
    };
    // Particle lists of short effects live in BlockPool memory (effects are cloned all the time).
    using ParticleList = std::vector<Particle, PoolAllocator<Particle>>;
    // The live particles, oldest first.
    const ParticleList& particles() const { return particles_; }

protected:
    void onEnable() override;

private:
    void emit(int count);
    void startCycle();

    ParticleList particles_;
    bool emitting_ = false;
    bool burstDue_ = false;  // the current cycle's burst waits for the next update
    float cycleTime_ = 0;
    float rateCarry_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace px
