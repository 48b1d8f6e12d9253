// The background tune: the melody is written out in the tune text format; bass, harmony and
// drums are laid out from the chord chart, one chord per bar.
#include <array>

#include "content/ArcadeSounds.h"
#include "engine/audio/Sequencer.h"

namespace px {

namespace {

constexpr const char* melody = R"(
tempo 140
length 64
# bars 1-4: C G Am F
pattern lead start=0 step=0.5 velocity=0.9 : E5 . E5 G5 - E5 C5 -  D5 - - B4 D5 - G5 -  A5 - G5 E5 - C5 E5 -  F5 - E5 D5 - C5 A4 -
# bars 5-8: C G F G
pattern lead start=16 step=0.5 velocity=0.9 : E5 . E5 G5 - E5 C5 -  D5 - - B4 D5 - G5 -  A5 - G5 F5 E5 - D5 -  D5 - G5 - A5 - B5 -
# bars 9-12: F G Em Am
pattern lead start=32 step=0.5 velocity=0.85 : C6 - - A5 F5 - A5 -  B5 - - G5 D5 - G5 -  G5 - - E5 B4 - E5 G5  A5 - - - E5 - C5 -
# bars 13-16: F G C G, stepping back up to the opening E5
pattern lead start=48 step=0.5 velocity=0.85 : F5 - A5 - C6 - A5 F5  G5 - B5 - D6 - B5 G5  C6 - - G5 E5 - G5 -  D5 - - B4 C5 - D5 -
)";

struct Chord {
    int bassRoot;                // MIDI, kept within E2..D#3 so the bass sits under the harmony
    std::array<int, 3> voicing;  // close voicing around C4..A4
};

constexpr Chord chordC{48, {60, 64, 67}};
constexpr Chord chordG{43, {59, 62, 67}};
constexpr Chord chordAm{45, {60, 64, 69}};
constexpr Chord chordF{41, {60, 65, 69}};
constexpr Chord chordEm{40, {59, 64, 67}};

constexpr std::array<Chord, 16> chart = {chordC, chordG, chordAm, chordF,  chordC, chordG, chordF, chordG,
                                         chordF, chordG, chordEm, chordAm, chordF, chordG, chordC, chordG};

void addBass(Tune& tune, const Chord& chord, double bar) {
    // Octave-bouncing eighths with a fifth on the "and" of three.
    const int steps[8] = {0, 12, 0, 12, 0, 7, 0, 12};
    for (int i = 0; i < 8; ++i)
        tune.notes.push_back(
            {chord.bassRoot + steps[i], bar + i * 0.5, 0.5, Instrument::Bass, i % 2 == 0 ? 1.f : 0.8f});
}

void addHarmony(Tune& tune, const Chord& chord, double bar, bool sixteenths) {
    // Broken chord going up and back down: eighths in the first half of the tune, sixteenths
    // (up an octave every other beat) in the second.
    const int order[4] = {0, 1, 2, 1};
    double step = sixteenths ? 0.25 : 0.5;
    int count = static_cast<int>(4 / step);
    for (int i = 0; i < count; ++i) {
        int pitch = chord.voicing[static_cast<std::size_t>(order[i % 4])];
        if (sixteenths && i % 8 >= 4) pitch += 12;
        tune.notes.push_back({pitch, bar + i * step, step, Instrument::Harmony, i % 2 == 0 ? 1.f : 0.75f});
    }
}

void addDrums(Tune& tune, double bar, bool fill) {
    tune.notes.push_back({36, bar, 0.5, Instrument::Kick, 1.f});
    tune.notes.push_back({36, bar + 2, 0.5, Instrument::Kick, 1.f});
    tune.notes.push_back({36, bar + 2.5, 0.5, Instrument::Kick, 0.6f});
    tune.notes.push_back({38, bar + 1, 0.5, Instrument::Snare, 1.f});
    if (fill) {
        for (double beat : {3.0, 3.25, 3.5, 3.75})
            tune.notes.push_back({38, bar + beat, 0.25, Instrument::Snare, beat == 3.0 ? 1.f : 0.7f});
    } else {
        tune.notes.push_back({38, bar + 3, 0.5, Instrument::Snare, 1.f});
    }
    for (int i = 0; i < 8; ++i)
        tune.notes.push_back({42, bar + i * 0.5, 0.5, Instrument::HiHat, i % 2 == 1 ? 1.f : 0.55f});
}

}  // namespace

Tune backgroundTune() {
    Tune tune = Tune::parse(melody);
    for (std::size_t index = 0; index < chart.size(); ++index) {
        double bar = 4.0 * static_cast<double>(index);
        addBass(tune, chart[index], bar);
        addHarmony(tune, chart[index], bar, index >= 8);
        addDrums(tune, bar, index == 7 || index == 15);
    }
    return tune;
}

std::shared_ptr<const AudioClip> makeBackgroundMusic() {
    // Made as it plays, as the mixer's 16-bit samples at the device rate: the loop is never kept.
    return Sequencer().stream(backgroundTune(), "background_music", 0.6f);
}

}  // namespace px
