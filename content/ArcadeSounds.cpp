/*
 * Synthesises the game's short sounds: each recipe builds sample buffers with Synth, shapes them
 * with envelopes, mixes them and hands the result to finish(), which sets the peak and wraps it in
 * a clip. Three recipes can be begun early: startArcadeSounds() runs them on worker threads and
 * parks their futures in one mutex-guarded array, from which the public makers claim them through
 * early(). A maker that finds nothing parked runs its recipe on the calling thread, so the early
 * start is optional. Noise seeds are fixed numbers, so no recipe depends on the time or on earlier
 * calls.
 */
#include "content/ArcadeSounds.h"

#include <array>
#include <future>
#include <mutex>

#include "engine/audio/Synth.h"

namespace px {

namespace {

// A chip-style note: a square of the given duty thickened by a triangle at the same pitch,
// with the edges softened so high notes stay sweet rather than piercing.
std::vector<float> chipNote(const Synth& synth, const Tone& pitch, double seconds, double duty) {
    // Both layers copy the whole pitch, so a sweep or vibrato moves them together; only waveform
    // and duty are replaced, which means a waveform set by the caller has no effect.
    Tone square = pitch;
    square.waveform = Waveform::Square;
    square.duty = duty;
    Tone triangle = pitch;
    triangle.waveform = Waveform::Triangle;
    std::vector<float> sound = synth.tone(square, seconds);
    Synth::mixInto(sound, synth.tone(triangle, seconds), 0, 0.5f);
    synth.lowPass(sound, 6000);
    return sound;
}

// Runs last in each recipe, so the gains used while mixing only set the balance between layers,
// and the loudness is decided here by peak alone.
std::shared_ptr<const AudioClip> finish(std::string name, std::vector<float> sound, float peak) {
    Synth::normalize(sound, peak);
    return AudioClip::create(std::move(name), std::move(sound));
}

}  // namespace

namespace {

std::shared_ptr<const AudioClip> makeBulletFireNow() {
    Synth synth;
    const double seconds = 0.08;
    std::vector<float> sound = chipNote(synth, {.startHz = 1500, .endHz = 330}, seconds, 0.5);
    synth.lowPass(sound, 5000);  // a second pole: bright, but no sizzle when many overlap
    std::vector<float> breath = synth.noise(0.03, 0xB011E7);
    synth.highPass(breath, 2500);
    Synth::applyEnvelope(breath, synth.decay(0.03, 0.006, 0.002));
    Synth::mixInto(sound, breath, 0, 0.3f);
    // Applied after the mix, so it shapes both layers; the breath already has its own shorter
    // decay and is gone well before the tone.
    Synth::applyEnvelope(sound, synth.decay(seconds, 0.024, 0.003));
    return finish("bullet_fire", std::move(sound), 0.35f);
}

}  // namespace

namespace {

std::shared_ptr<const AudioClip> makeBallExplosionNow() {
    Synth synth;
    const double seconds = 0.5;
    std::vector<float> crunch = synth.steppedNoise(seconds, 9000, 0xBA11);
    synth.lowPassSweep(crunch, 7000, 260);
    Synth::applyEnvelope(crunch, synth.decay(seconds, 0.12, 0.002));

    // The body of the burst: the sweep from 120 to 38 Hz takes the first half of the 0.4 s.
    std::vector<float> thump = synth.tone({.startHz = 120, .endHz = 38, .sweepSeconds = 0.2}, 0.4);
    Synth::applyEnvelope(thump, synth.decay(0.4, 0.1, 0.004));

    std::vector<float> drop =
        synth.tone({.waveform = Waveform::Square, .startHz = 440, .endHz = 70, .sweepSeconds = 0.2}, 0.3);
    synth.lowPass(drop, 1600);
    Synth::applyEnvelope(drop, synth.decay(0.3, 0.06, 0.002));

    // The base has the full 0.5 s length, and the shorter layers (0.4 and 0.3 s) all start at its
    // first frame.
    std::vector<float> sound = synth.silence(seconds);
    Synth::mixInto(sound, crunch, 0, 0.8f);
    Synth::mixInto(sound, thump, 0, 0.9f);
    Synth::mixInto(sound, drop, 0, 0.35f);
    // Brought to full scale first, so the drive of 2.2 meets the same level however the layer
    // gains above are tuned; finish() then lowers the clipped result to its final peak.
    Synth::normalize(sound, 1.f);
    Synth::softClip(sound, 2.2f);  // saturation gives the burst its crunch
    return finish("ball_explosion", std::move(sound), 0.75f);
}

}  // namespace

// The notes are joined end to end, not overlapped, so the first must fade out inside its own
// buffer: 0.055 s held plus 0.012 s release is 0.067 s of the 0.07 s. The clip lasts 0.07 + 0.24 =
// 0.31 s.
std::shared_ptr<const AudioClip> makeCoinPickup() {
    Synth synth;
    std::vector<float> first = chipNote(synth, {.startHz = Synth::midiToHz(83)}, 0.07, 0.25);
    Synth::applyEnvelope(
        first, synth.adsr({.attack = 0.002, .decay = 0.03, .sustain = 0.7, .release = 0.012}, 0.055));
    std::vector<float> second = chipNote(synth, {.startHz = Synth::midiToHz(88)}, 0.24, 0.25);
    Synth::applyEnvelope(second, synth.decay(0.24, 0.075, 0.002));
    return finish("coin_pickup", Synth::concatenate({first, second}), 0.4f);
}

std::shared_ptr<const AudioClip> makeButtonClick() {
    Synth synth;
    const double seconds = 0.03;
    std::vector<float> sound = synth.tone({.startHz = 2200, .endHz = 1100}, seconds);
    std::vector<float> tick = synth.noise(seconds, 0xC11C);
    synth.highPass(tick, 2000);
    // The tick decays twice as fast as the tone below (0.003 against 0.006), leaving only a hard
    // front edge.
    Synth::applyEnvelope(tick, synth.decay(seconds, 0.003, 0.0005));
    Synth::mixInto(sound, tick, 0, 0.3f);
    Synth::applyEnvelope(sound, synth.decay(seconds, 0.006, 0.001));
    return finish("button_click", std::move(sound), 0.3f);
}

std::shared_ptr<const AudioClip> makeLevelUp() {
    Synth synth;
    const int pitches[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    const double spacing = 0.07;
    std::vector<float> sound;
    for (int i = 0; i < 4; ++i) {
        std::vector<float> note = chipNote(synth, {.startHz = Synth::midiToHz(pitches[i])}, 0.1, 0.25);
        Synth::applyEnvelope(
            note, synth.adsr({.attack = 0.003, .decay = 0.04, .sustain = 0.6, .release = 0.03}, 0.065));
        // The buffer starts empty and relies on mixInto to lengthen it. Notes start 0.07 s apart
        // but last 0.1 s, so each overlaps the next by 0.03 s.
        Synth::mixInto(sound, note, synth.framesFor(i * spacing));
    }
    std::vector<float> ring = chipNote(
        synth, {.startHz = Synth::midiToHz(88), .vibratoHz = 6, .vibratoSemitones = 0.15}, 0.32, 0.25);
    Synth::applyEnvelope(ring, synth.decay(0.32, 0.1, 0.004));
    // The ring takes the fifth step, at 4 * 0.07 = 0.28 s, and ends the sound at 0.28 + 0.32 = 0.6
    // s.
    Synth::mixInto(sound, ring, synth.framesFor(4 * spacing));
    return finish("level_up", std::move(sound), 0.45f);
}

std::shared_ptr<const AudioClip> makeGameOver() {
    Synth synth;
    const int pitches[] = {67, 66, 65};  // G4 F#4 F4, then a long drooping E4
    const double spacing = 0.3;
    std::vector<float> sound;
    for (int i = 0; i < 3; ++i) {
        std::vector<float> note = chipNote(synth, {.startHz = Synth::midiToHz(pitches[i])}, 0.3, 0.5);
        synth.lowPass(note, 2200);
        Synth::applyEnvelope(
            note, synth.adsr({.attack = 0.006, .decay = 0.08, .sustain = 0.7, .release = 0.06}, 0.22));
        Synth::mixInto(sound, note, synth.framesFor(i * spacing));
    }
    std::vector<float> last = chipNote(synth,
                                       {.startHz = Synth::midiToHz(64),
                                        .endHz = Synth::midiToHz(60),
                                        .vibratoHz = 5,
                                        .vibratoSemitones = 0.35},
                                       0.8, 0.5);
    synth.lowPass(last, 2200);
    // 0.55 s held plus 0.25 s release fills the 0.8 s note exactly; lengthen the note and the
    // envelope together. It starts at 0.9 s, so the whole sound lasts 1.7 s.
    Synth::applyEnvelope(last,
                         synth.adsr({.attack = 0.008, .decay = 0.2, .sustain = 0.7, .release = 0.25}, 0.55));
    Synth::mixInto(sound, last, synth.framesFor(3 * spacing));
    return finish("game_over", std::move(sound), 0.5f);
}

namespace {

std::shared_ptr<const AudioClip> makeJackpotNow() {
    Synth synth;
    std::vector<float> sound;
    const int fanfare[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    const double spacing = 0.06;
    for (int i = 0; i < 5; ++i) {
        std::vector<float> note = chipNote(synth, {.startHz = Synth::midiToHz(fanfare[i])}, 0.09, 0.25);
        Synth::applyEnvelope(
            note, synth.adsr({.attack = 0.002, .decay = 0.03, .sustain = 0.6, .release = 0.025}, 0.06));
        Synth::mixInto(sound, note, synth.framesFor(i * spacing));
    }
    // The shower: coin blips on a bright pentatonic, close together, fading as they fall.
    const int blips[] = {91, 88, 93, 86, 91, 96, 88, 93, 84, 91, 88, 86};
    // 0.3 s: the last fanfare note starts at 0.24 s and lasts 0.09 s, so its tail runs into the
    // first blip.
    const double showerStart = 5 * spacing;
    for (int i = 0; i < 12; ++i) {
        std::vector<float> blip = chipNote(synth, {.startHz = Synth::midiToHz(blips[i])}, 0.14, 0.25);
        Synth::applyEnvelope(blip, synth.decay(0.14, 0.04, 0.002));
        // Falls from 0.75 for the first blip to 0.31 for the twelfth. It would drop below zero
        // from i = 19, so a much longer shower needs a smaller step.
        const float gain = 0.75f - 0.04f * static_cast<float>(i);
        Synth::mixInto(sound, blip, synth.framesFor(showerStart + i * 0.085), gain);
    }
    // A soft high shimmer under the shower, so it reads as a pile of coins rather than notes.
    const double shimmerSeconds = 1.2;
    std::vector<float> shimmer = synth.noise(shimmerSeconds, 0x7ACC);
    synth.highPass(shimmer, 6000);
    synth.lowPass(shimmer, 11000);
    Synth::applyEnvelope(shimmer, synth.decay(shimmerSeconds, 0.35, 0.05));
    Synth::mixInto(sound, shimmer, synth.framesFor(showerStart), 0.12f);
    synth.fadeEdges(sound, 0.001, 0.02);
    return finish("jackpot", std::move(sound), 0.5f);
}

}  // namespace

namespace {

// The sounds the first scenes hold, made on worker threads from startArcadeSounds() on so that
// the first frame does not wait for them; each is handed to the first caller that asks for it.
enum Early { BulletFire, BallExplosion, Jackpot, earlyCount };

// A slot is valid only between startArcadeSounds() and the first claim; guard covers every access
// to the array.
struct EarlySounds {
    std::mutex guard;
    std::array<std::future<std::shared_ptr<const AudioClip>>, earlyCount> made;
};

// Built on first use. A future from std::async waits for its thread when destroyed, so a sound
// nobody claimed is still finished at program exit.
EarlySounds& earlySounds() {
    static EarlySounds sounds;
    return sounds;
}

std::shared_ptr<const AudioClip> early(Early which, std::shared_ptr<const AudioClip> (*make)()) {
    std::future<std::shared_ptr<const AudioClip>> started;
    {
        std::lock_guard lock(earlySounds().guard);
        // Moving the future out empties the slot, so only one caller can claim it. The wait
        // happens after the lock is released, so callers asking for the other sounds are not held
        // up.
        started = std::move(earlySounds().made[which]);
    }
    if (started.valid()) {
        try {
            if (auto clip = started.get()) return clip;
        } catch (...) {  // made here instead, where an error reaches the caller
        }
    }
    // Reached when nothing was parked, when the worker threw, or when it returned no clip.
    return make();
}

}  // namespace

void startArcadeSounds() {
    std::lock_guard lock(earlySounds().guard);
    auto start = [](Early which, std::shared_ptr<const AudioClip> (*make)()) {
        // A second call leaves a parked sound alone, but makes one anew if it has been claimed
        // since. The lock can be held here because the recipes never take it.
        if (!earlySounds().made[which].valid())
            earlySounds().made[which] = std::async(std::launch::async, make);
    };
    // Slot and recipe must pair up exactly as in the makers below; a mismatch would hand out the
    // wrong clip.
    start(BulletFire, makeBulletFireNow);
    start(BallExplosion, makeBallExplosionNow);
    start(Jackpot, makeJackpotNow);
}

std::shared_ptr<const AudioClip> makeBulletFire() {
    return early(BulletFire, makeBulletFireNow);
}

std::shared_ptr<const AudioClip> makeBallExplosion() {
    return early(BallExplosion, makeBallExplosionNow);
}

std::shared_ptr<const AudioClip> makeJackpot() {
    return early(Jackpot, makeJackpotNow);
}

}  // namespace px
