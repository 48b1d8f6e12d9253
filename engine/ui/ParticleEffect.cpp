/*
 * Simulates and draws a capped list of particles. update() first ages and moves the live ones,
 * then emits the burst and the particles owed by the rate, so a new particle is first moved by the
 * following update. Emission state (the cycle clock, the pending burst and the fractional carry)
 * is separate from the particle list, which is why particles outlive stop() and the end of a
 * cycle. draw() changes nothing and derives size and colour from each particle's age.
 */
#include "engine/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace px {

namespace {

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

ParticleEffect::ParticleEffect(const ParticleEffect& o)
    : ComponentOf<ParticleEffect, Drawable>(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      burstCount(o.burstCount),
      rate(o.rate),
      lifetime(o.lifetime),
      speed(o.speed),
      direction(o.direction),
      spread(o.spread),
      radius(o.radius),
      gravity(o.gravity),
      startSize(o.startSize),
      endSize(o.endSize),
      startColor(o.startColor),
      endColor(o.endColor),
      texture(o.texture),
      maxParticles(o.maxParticles),
      followEmitter(o.followEmitter),
      unscaledTime(o.unscaledTime) {}

void ParticleEffect::onEnable() {
    Drawable::onEnable();
    if (playOnAwake && !emitting_) play();
}

// Particles left from an earlier play stay alive beside the new ones; only the cycle state is
// reset.
void ParticleEffect::play() {
    if (emitting_) return;
    emitting_ = true;
    startCycle();
}

void ParticleEffect::startCycle() {
    cycleTime_ = 0;
    rateCarry_ = 0;
    burstDue_ = true;
}

void ParticleEffect::stop() {
    emitting_ = false;
    burstDue_ = false;
}

void ParticleEffect::clear() {
    particles_.clear();
}

void ParticleEffect::update(float dt) {
    if (dt < 0) dt = 0;

    // Age and move the particles already alive, dropping the ones that died, in one pass.
    const Vec2 pull = gravity * dt;
    // Survivors are copied down over the dead ones, which keeps them oldest first and needs no
    // second list; the tail is erased after the loop.
    auto kept = particles_.begin();
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so this step's gravity already affects this step's
        // movement.
        p.velocity = p.velocity + pull;
        p.position = p.position + p.velocity * dt;
        *kept++ = p;
    }
    particles_.erase(kept, particles_.end());

    if (!emitting_) return;
    if (burstDue_) {
        burstDue_ = false;
        emit(burstCount);
    }
    // Only the part of the step inside the cycle earns particles: with duration 1, cycleTime_ 0.9
    // and dt 0.3, just 0.1 s counts.
    float inCycle = duration > 0 ? std::min(dt, duration - cycleTime_) : 0.f;
    rateCarry_ += rate * std::max(0.f, inCycle);
    // Whole particles are emitted and the fraction is kept, so low rates work at high frame rates:
    // rate 10 at 60 updates a second owes about 0.17 each time, one particle every sixth update or
    // so.
    int owed = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(owed);
    emit(owed);

    cycleTime_ += dt;
    if (cycleTime_ < duration) return;
    if (!looping) {
        emitting_ = false;
        return;
    }
    // A new cycle: its burst leaves at once, its rate counts the time past the boundary.
    float over = duration > 0 ? std::fmod(cycleTime_ - duration, duration) : 0.f;
    startCycle();
    // The burst is emitted right here, so the flag set by startCycle() must be cleared or the next
    // update would emit it again.
    burstDue_ = false;
    emit(burstCount);
    // Written after startCycle(), which zeroes both values. With duration 1 and a clock at 1.2,
    // over is 0.2; at rate 10 the carry starts at 2 particles, which the next update emits.
    cycleTime_ = over;
    rateCarry_ = rate * over;
}

void ParticleEffect::emit(int count) {
    if (count <= 0) return;
    // A burst grows the list once, not by doubling through its particles.
    std::size_t want = std::min(maxParticles, particles_.size() + static_cast<std::size_t>(count));
    if (want > particles_.capacity()) particles_.reserve(want);
    Random& random = engine().random();
    const Transform& t = object().transform();
    // Positions are relative to the emitter when following it, otherwise absolute in the space;
    // draw() makes the matching choice of origin.
    Vec2 origin = followEmitter ? Vec2{} : t.position().xy();
    float aim = direction + t.rotation();
    // Particles beyond maxParticles are dropped, not queued for later.
    for (int i = 0; i < count && particles_.size() < maxParticles; ++i) {
        Particle p;
        float angle = (aim + random.range(-spread * 0.5f, spread * 0.5f)) * degreesToRadians;
        float v = random.range(speed.min, speed.max);
        p.lifetime = random.range(lifetime.min, lifetime.max);
        p.position = origin;
        if (radius > 0) {
            float a = random.range(0.f, 360.f) * degreesToRadians;
            float d = radius * std::sqrt(random.value());  // uniform over the disc
            p.position = p.position + Vec2{std::cos(a), std::sin(a)} * d;
        }
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * v;
        particles_.push_back(p);
    }
}

void ParticleEffect::draw(const SpaceView& view, DrawList& out) const {
    if (particles_.empty()) return;
    const WorldPose pose = WorldPose::of(object().transform());
    const Vec2 origin = followEmitter ? pose.position.xy() : Vec2{};
    const float scale = std::fabs(pose.scale.x) * view.pixelsPerUnit();
    // Local copies: the stores into the list cannot alias them, so they stay in registers.
    const SpaceView screen = view;
    const float size0 = startSize, sizeSpan = endSize - startSize;
    const Color color0 = startColor, color1 = endColor;
    const TextureId picture = texture;
    for (const Particle& p : particles_) {
        // Life progress from 0 to 1; a lifetime of 0 counts as finished, which also avoids
        // dividing by zero.
        float u = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
        float side = (size0 + sizeSpan * u) * scale;
        Color c = mix(color0, color1, u);
        if (side <= 0 || c.a <= 0) continue;
        QuadCommand& q = out.addQuad();
        q.texture = picture;
        q.srcX = 0;
        q.srcY = 0;
        q.srcW = 1;
        q.srcH = 1;
        q.center = screen.toScreen(origin + p.position);
        q.size = {side, side};
        q.rotation = 0;
        q.color = c;
        q.flipX = false;
        q.flipY = false;
    }
}

}  // namespace px
