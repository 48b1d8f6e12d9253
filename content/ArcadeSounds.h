#pragma once
// Ready-made arcade sounds and music, synthesised at start-up (no sound files). Each call
// builds the same samples every time; build once and share the clip. All are mono at 44.1 kHz
// except the music, which is stereo. Every sound starts and ends at silence, so starting or
// stopping one never clicks.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Tune.h"

namespace px {

// A bright ~80 ms "pew": a fast downward square/triangle sweep with a breath of noise and a
// soft 3 ms attack; quiet enough (peak 0.35) to fire 60 times a second.
std::shared_ptr<const AudioClip> makeBulletFire();
// A ~0.5 s crunchy burst: gritty noise closing from bright to dull over a low thump and a quick
// falling tone. Peak 0.75.
std::shared_ptr<const AudioClip> makeBallExplosion();
// A bright two-note blip (B5 then E6), ~0.3 s. Peak 0.4.
std::shared_ptr<const AudioClip> makeCoinPickup();
// A short soft tick for interface buttons, ~30 ms. Peak 0.3.
std::shared_ptr<const AudioClip> makeButtonClick();
// A quick rising major arpeggio ending on a ringing high note, ~0.6 s. Peak 0.45.
std::shared_ptr<const AudioClip> makeLevelUp();
// Four falling tones, the last one drooping and wobbling, ~1.7 s. Peak 0.5.
std::shared_ptr<const AudioClip> makeGameOver();
// A jackpot: a fast rising fanfare, then a shower of bright coin blips over a soft shimmer,
// ~1.6 s. Peak 0.5.
std::shared_ptr<const AudioClip> makeJackpot();

// Starts making the bullet, explosion and jackpot sounds on worker threads; the next call of
// each maker returns that clip (waiting for it if need be), so start-up need not wait for them.
void startArcadeSounds();

// The background tune as notes: 16 bars of 4 beats at 140 beats per minute in C major, with
// lead melody, arpeggiated harmony, bouncing bass and light noise drums.
Tune backgroundTune();
// backgroundTune() as a seamless stereo loop (~27.4 s), peak 0.6, streamed as it plays.
std::shared_ptr<const AudioClip> makeBackgroundMusic();

}  // namespace px
