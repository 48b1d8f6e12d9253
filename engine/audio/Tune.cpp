/*
 * Turns tune text into a list of notes and works out how long the tune loops. Tune::parse walks
 * the text line by line, sets tempo and length itself, and passes note and pattern statements to
 * helpers that append to the same Tune, so notes end up in text order rather than beat order.
 * Words are views into the caller's text. The first bad statement throws std::invalid_argument, so
 * a half-read tune is not returned; the helpers carry the line number for that message.
 */
#include "engine/audio/Tune.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace px {

namespace {

// The views point into text, so its characters must outlive the result. '\r' counts as a blank so
// that lines ending in "\r\n" parse like the others.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
        // Trailing blanks leave end equal to at, which would otherwise add an empty word.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

[[noreturn]] void fail(int line, const std::string& message) {
    throw std::invalid_argument("tune line " + std::to_string(line) + ": " + message);
}

// The whole word must be a number: from_chars stops at the first character it can't use, so "1.5x"
// fails on the end check. It also accepts "inf" and "nan", which the isfinite test turns away.
double parseNumber(std::string_view text, int line, const char* what) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        fail(line, std::string("bad ") + what + " '" + std::string(text) + "'");
    return value;
}

double parsePositive(std::string_view text, int line, const char* what) {
    double value = parseNumber(text, line, what);
    if (value <= 0) fail(line, std::string(what) + " must be positive");
    return value;
}

// parsePitch knows nothing of lines, so its message is thrown again with the line number in front.
// Since fail doesn't return, the catch block needs no return value.
int parsePitchOnLine(std::string_view text, int line) {
    try {
        return parsePitch(text);
    } catch (const std::invalid_argument& error) {
        fail(line, error.what());
    }
}

Instrument parseInstrumentOnLine(std::string_view text, int line) {
    try {
        return parseInstrument(text);
    } catch (const std::invalid_argument& error) {
        fail(line, error.what());
    }
}

float parseVelocity(std::string_view text, int line) {
    double value = parseNumber(text, line, "velocity");
    if (value < 0 || value > 1) fail(line, "velocity must be within [0, 1]");
    return static_cast<float>(value);
}

// words[0] is the keyword, so five words make a note without velocity, which then keeps the
// default of 1 from Note.
void parseNote(const std::vector<std::string_view>& words, int line, Tune& tune) {
    if (words.size() != 5 && words.size() != 6)
        fail(line, "note needs: instrument pitch start length [velocity]");
    Note note;
    note.instrument = parseInstrumentOnLine(words[1], line);
    note.pitch = parsePitchOnLine(words[2], line);
    note.startBeat = parseNumber(words[3], line, "start beat");
    if (note.startBeat < 0) fail(line, "start beat must not be negative");
    note.lengthBeats = parsePositive(words[4], line, "length");
    if (words.size() == 6) note.velocity = parseVelocity(words[5], line);
    tune.notes.push_back(note);
}

struct PatternSettings {
    Instrument instrument = Instrument::Lead;
    double start = 0;
    double step = 0.5;
    int repeat = 1;
    float velocity = 1.f;
};

// Takes the words before the colon. Settings may come in any order, and a repeated key overrides
// the earlier one.
PatternSettings parsePatternHead(const std::vector<std::string_view>& words, int line) {
    if (words.size() < 2) fail(line, "pattern needs an instrument");
    PatternSettings settings;
    settings.instrument = parseInstrumentOnLine(words[1], line);
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::size_t equals = words[i].find('=');
        if (equals == std::string_view::npos)
            fail(line, "expected key=value, got '" + std::string(words[i]) + "'");
        std::string_view key = words[i].substr(0, equals), value = words[i].substr(equals + 1);
        if (key == "start")
            settings.start = parseNumber(value, line, "start");
        else if (key == "step")
            settings.step = parsePositive(value, line, "step");
        else if (key == "velocity")
            settings.velocity = parseVelocity(value, line);
        else if (key == "repeat") {
            double count = parsePositive(value, line, "repeat");
            // The upper bound is tested before the cast, as converting a double that doesn't fit
            // an int is undefined.
            if (count != std::floor(count) || count > 10000) fail(line, "repeat must be a whole count");
            settings.repeat = static_cast<int>(count);
        } else
            fail(line, "unknown pattern setting '" + std::string(key) + "'");
    }
    if (settings.start < 0) fail(line, "start must not be negative");
    return settings;
}

// Walks a beat cursor over the tokens, moving it one step for every token, rests and holds
// included. With start 0 and step 0.5, "C3 . C3 -" gives a note at beat 0 lasting 0.5 and one at
// beat 1 lasting 1, and a repeat begins at beat 2.
void parsePattern(std::string_view statement, int line, Tune& tune) {
    std::size_t colon = statement.find(':');
    if (colon == std::string_view::npos) fail(line, "pattern needs ':' before its steps");
    PatternSettings settings = parsePatternHead(splitWords(statement.substr(0, colon)), line);
    std::vector<std::string_view> steps = splitWords(statement.substr(colon + 1));
    double beat = settings.start;
    // Kept outside the repeat loop, so a row that opens with '-' can extend the note that ended
    // the previous round. Starting at false stops a '-' from stretching a note of an earlier
    // statement.
    bool holding = false;  // true while the last step was a note or a hold of this pattern
    for (int round = 0; round < settings.repeat; ++round) {
        for (std::string_view step : steps) {
            if (step == "-") {
                if (!holding) fail(line, "'-' with no note to hold");
                tune.notes.back().lengthBeats += settings.step;
            } else if (step == ".") {
                holding = false;
            } else {
                int pitch = step == "x" ? 60 : parsePitchOnLine(step, line);
                tune.notes.push_back({pitch, beat, settings.step, settings.instrument, settings.velocity});
                holding = true;
            }
            beat += settings.step;
        }
    }
}

}  // namespace

int parsePitch(std::string_view text) {
    auto bad = [&]() { return std::invalid_argument("bad pitch '" + std::string(text) + "'"); };
    if (text.empty()) throw bad();
    int value = 0;
    // A leading digit means a MIDI number. The cast matters because isdigit is undefined for
    // negative char values.
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) throw bad();
    } else {
        static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (letter < 'A' || letter > 'G') throw bad();
        std::size_t at = 1;
        int shift = 0;
        // Looked for only after the letter, so "bb2" reads as the note B, flat, octave 2.
        if (at < text.size() && (text[at] == '#' || text[at] == 'b')) shift = text[at++] == '#' ? 1 : -1;
        int octave = 0;
        std::string_view rest = text.substr(at);
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) throw bad();
        // Octave -1 starts at 0, hence the + 1: A4 is 5 * 12 + 9 = 69 and Bb2 is 3 * 12 + 11 - 1 =
        // 46. The shift may cross an octave: Cb4 is 59, one below C4.
        value = (octave + 1) * 12 + semitones[letter - 'A'] + shift;
    }
    // Covers both spellings: G9 is 127 and passes, G#9 is 128 and fails.
    if (value < 0 || value > 127)
        throw std::invalid_argument("pitch '" + std::string(text) + "' outside MIDI 0-127");
    return value;
}

Instrument parseInstrument(std::string_view text) {
    if (text == "lead") return Instrument::Lead;
    if (text == "harmony") return Instrument::Harmony;
    if (text == "bass") return Instrument::Bass;
    if (text == "kick") return Instrument::Kick;
    if (text == "snare") return Instrument::Snare;
    if (text == "hihat") return Instrument::HiHat;
    throw std::invalid_argument("unknown instrument '" + std::string(text) + "'");
}

Tune Tune::parse(std::string_view text) {
    Tune tune;
    int line = 0;
    std::size_t at = 0;
    // Using <= lets at equal the text size for one last empty line, which is skipped; at then
    // becomes size + 1 and ends the loop.
    while (at <= text.size()) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view statement = text.substr(at, end - at);
        at = end + 1;
        ++line;
        statement = statement.substr(0, statement.find('#'));
        std::vector<std::string_view> words = splitWords(statement);
        if (words.empty()) continue;
        // A tempo or length with the wrong number of words falls through to the unknown statement
        // error.
        if (words[0] == "tempo" && words.size() == 2)
            tune.beatsPerMinute = parsePositive(words[1], line, "tempo");
        else if (words[0] == "length" && words.size() == 2)
            tune.lengthBeats = parsePositive(words[1], line, "length");
        else if (words[0] == "note")
            parseNote(words, line, tune);
        else if (words[0] == "pattern")
            parsePattern(statement, line, tune);
        else
            fail(line, "unknown statement '" + std::string(statement) + "'");
    }
    return tune;
}

double Tune::loopBeats() const {
    // An explicit length wins even when notes run past it.
    if (lengthBeats > 0) return lengthBeats;
    double end = 0;
    for (const Note& note : notes) end = std::max(end, note.startBeat + note.lengthBeats);
    // The 1e-9 absorbs rounding error from summed steps: an end of 8.000000001 stays at 8 beats
    // instead of growing to 12, while 9 does give 12. With no notes the result is 4.
    return std::max(4.0, std::ceil(end / 4.0 - 1e-9) * 4.0);
}

}  // namespace px
