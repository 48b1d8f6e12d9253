#pragma once
// Tune: a looping piece of music as a list of notes on a beat grid, written in code or read
// from a small text format. Sequencer renders it to a clip.
//
// Text format, one statement per line, '#' starts a comment:
//   tempo 140                       beats per minute
//   length 64                       loop length in beats (default: last note end, whole bars)
//   note lead C5 0 1.5 [0.8]        instrument, pitch, start beat, length in beats, [velocity]
//   pattern bass start=0 step=0.5 repeat=2 velocity=0.7 : C3 . C3 - G2 . x -
// A pattern lays its tokens on a grid of `step` beats from `start`: a pitch starts a note one
// step long, '-' holds the previous note one step longer, '.' rests, 'x' is a hit at pitch 60
// (for drums). repeat=N plays the token row N times in a row. Pitches are MIDI numbers (0-127)
// or names such as C4 (= 60), F#3, Bb2, C-1.

#include <string>
#include <string_view>
#include <vector>

namespace px {

// The voices Sequencer can play. Lead, Harmony and Bass are pitched; the drums ignore pitch.
enum class Instrument { Lead, Harmony, Bass, Kick, Snare, HiHat };

// One note: MIDI pitch, start and length in beats, velocity (gain) in [0, 1].
struct Note {
    int pitch = 60;
    double startBeat = 0;
    double lengthBeats = 1;
    Instrument instrument = Instrument::Lead;
    float velocity = 1.f;
};

struct Tune {
    double beatsPerMinute = 120;
    double lengthBeats = 0;  // loop length; 0 means the end of the last note rounded up to a bar
    std::vector<Note> notes;

    // Parses the text format above. Throws std::invalid_argument naming the line for an unknown
    // statement, instrument or pitch, a missing field, or a non-positive tempo, length or step.
    static Tune parse(std::string_view text);
    // The loop length in beats: lengthBeats, or when 0 the last note's end rounded up to whole
    // bars of 4 beats (at least one bar).
    double loopBeats() const;
    // Seconds per beat at the tune's tempo.
    double secondsPerBeat() const { return 60.0 / beatsPerMinute; }
};

// MIDI number of a pitch name ("A4" = 69, "C#4" = "Db4" = 61, "C-1" = 0) or decimal MIDI number.
// Throws std::invalid_argument for anything else or a result outside 0-127.
int parsePitch(std::string_view text);
// The instrument named in lower case ("lead", "harmony", "bass", "kick", "snare", "hihat").
// Throws std::invalid_argument for an unknown name.
Instrument parseInstrument(std::string_view text);

}  // namespace px
