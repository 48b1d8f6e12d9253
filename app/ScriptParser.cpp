/*
 * Turns the text of a script into a list of commands, or into the first error with its line
 * number. parseScript cuts the text into lines and hands each one that is neither blank nor a
 * comment to a single Parser, which picks a handler by the first word; the handlers draw their
 * arguments from a Words reader. Problems are thrown as LineError and caught in the line loop, so
 * handlers need no error returns. Lines must be parsed in script order, because touch commands are
 * checked against the finger state left by earlier ones.
 */
#include "app/ScriptParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

namespace app {

namespace {

// A malformed line; caught by the line loop and turned into a ScriptError.
struct LineError {
    std::string message;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The words of one line, read left to right.
class Words {
public:
    // Only views the line: the words handed out point into the caller's text and are valid as long
    // as it is. What a command keeps is copied into its own strings.
    explicit Words(std::string_view line) : rest_(line) {}
    // The next blank-separated word, or "" at the end of the line.
    std::string_view next() {
        skipBlanks();
        std::size_t n = 0;
        while (n < rest_.size() && !isBlank(rest_[n])) ++n;
        // At the end of the line n is 0 and the word is empty. Since a real word has at least one
        // character, callers can take "" as the end.
        std::string_view word = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return word;
    }
    // The next word, which must be there.
    std::string_view need(std::string_view what) {
        std::string_view word = next();
        if (word.empty()) throw LineError{"missing " + std::string(what)};
        return word;
    }
    // Everything left after the blanks that follow the last word, verbatim.
    std::string_view rest() {
        // Trailing blanks stay, and the text is not consumed, so a later next() would read it
        // again.
        skipBlanks();
        return rest_;
    }
    // What is left with blanks trimmed at both ends; must not be empty.
    std::string_view needName(std::string_view what) {
        std::string_view s = rest();
        while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
        if (s.empty()) throw LineError{"missing " + std::string(what)};
        // Marks the line as used up. Names may contain blanks, so a command that ends in a name
        // takes the whole remainder and has no need of end().
        rest_ = {};
        return s;
    }
    // Fails when anything is left on the line.
    void end(std::string_view command) {
        std::string_view extra = next();
        if (!extra.empty()) throw LineError{"unexpected " + quoted(extra) + " after " + std::string(command)};
    }

private:
    void skipBlanks() {
        while (!rest_.empty() && isBlank(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

template <class T>
std::optional<T> parseNumber(std::string_view s) {
    T value{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole word must be used, so "12x" fails, as does "1.5" read as an integer. Values
    // outside the range of T are reported through ec.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" as floating-point text; neither is a usable script
        // value.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

float needFloat(Words& words, std::string_view what) {
    std::string_view word = words.need(what);
    auto v = parseNumber<float>(word);
    if (!v) throw LineError{std::string(what) + " must be a number, got " + quoted(word)};
    return *v;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits "HEAD VALUE" where VALUE, at the end, is a JSON string in double quotes (escapes as in
// JSON), a number, true, false or null.
std::pair<std::string_view, nlohmann::json> splitValue(std::string_view rest, std::string_view what) {
    rest = trimmed(rest);
    // A closing quote at the end means a quoted value, which may hold blanks, so the last blank
    // cannot be used as the split.
    if (!rest.empty() && rest.back() == '"') {
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // A value can start only at a quote that opens the text or follows a blank. Each such
            // quote is tried from the left until everything from there to the end parses as one
            // JSON string. In `My "A" text "b c"` the first try fails because more follows "A";
            // the quote before b succeeds and leaves `My "A" text` as the head.
            if (rest[i] != '"' || (i > 0 && !isBlank(rest[i - 1]))) continue;
            // With exceptions switched off, bad JSON gives a discarded value, which is not a
            // string, and the search goes on.
            nlohmann::json v = nlohmann::json::parse(rest.substr(i), nullptr, false);
            if (v.is_string()) return {trimmed(rest.substr(0, i)), std::move(v)};
        }
        throw LineError{"the value of " + std::string(what) + " is not a well-formed quoted text"};
    }
    // An unquoted value is the last word. With no blank at all the line holds just the value, as
    // in `expect timeScale 0`, and the head comes back empty.
    std::size_t cut = rest.find_last_of(" \t");
    std::string_view word = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    // The text was trimmed above, so an empty word means that nothing was left at all.
    if (word.empty()) throw LineError{"missing value after " + std::string(what)};
    nlohmann::json v = nlohmann::json::parse(word, nullptr, false);
    // Arrays and objects are valid JSON too, so the type is checked as well as the syntax.
    if (v.is_discarded() || !(v.is_number() || v.is_boolean() || v.is_null()))
        throw LineError{std::string(what) + " wants a \"text\", a number, true, false or null, got " +
                        quoted(word)};
    return {trimmed(cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut)), std::move(v)};
}

// Splits "NAME WORD" at its last blank; both must be there.
std::pair<std::string_view, std::string_view> splitLastWord(std::string_view head, std::string_view what) {
    // Cutting at the last blank lets the name contain blanks: "Level Text text" splits into "Level
    // Text" and "text".
    std::size_t cut = head.find_last_of(" \t");
    if (cut == std::string_view::npos) throw LineError{"missing " + std::string(what)};
    return {trimmed(head.substr(0, cut)), head.substr(cut + 1)};
}

class Parser {
public:
    ScriptCommand parseLine(int line, std::string_view text);

private:
    void frames(Words& words, ScriptCommand& c);
    void wait(Words& words, ScriptCommand& c);
    void touch(Words& words, ScriptCommand& c);
    void store(Words& words, ScriptCommand& c);
    void storeSet(Words& words, ScriptCommand& c);
    void dump(Words& words, ScriptCommand& c);
    void expect(Words& words, ScriptCommand& c);

    // Whether the finger is down after the lines parsed so far. It is the one thing carried from
    // line to line, so one Parser must read a whole script.
    bool fingerDown_ = false;
};

// Each handler has to account for the entire line, through end(), needName(), rest() or
// splitValue(), so that stray words are reported and not silently dropped.
ScriptCommand Parser::parseLine(int line, std::string_view text) {
    ScriptCommand c;
    c.line = line;
    Words words(text);
    std::string_view command = words.next();
    if (command == "frames") {
        frames(words, c);
    } else if (command == "wait") {
        wait(words, c);
    } else if (command == "touch") {
        touch(words, c);
    } else if (command == "back") {
        c.verb = ScriptVerb::Back;
        words.end("back");
    } else if (command == "press") {
        c.verb = ScriptVerb::Press;
        c.name = words.needName("object name after press");
    } else if (command == "store") {
        store(words, c);
    } else if (command == "scene") {
        c.verb = ScriptVerb::Scene;
        c.name = words.needName("scene name after scene");
    } else if (command == "dump") {
        dump(words, c);
    } else if (command == "expect") {
        expect(words, c);
    } else {
        throw LineError{"unknown command " + quoted(command)};
    }
    return c;
}

void Parser::frames(Words& words, ScriptCommand& c) {
    std::string_view word = words.need("frame count after frames");
    // Parsed as signed, so a negative count reaches the range check below. 0 is allowed.
    auto n = parseNumber<long>(word);
    if (!n || *n < 0 || *n > maxScriptFrames)
        throw LineError{"frames wants a whole number from 0 to " + std::to_string(maxScriptFrames) +
                        ", got " + quoted(word)};
    words.end("frames N");
    c.verb = ScriptVerb::Frames;
    c.count = *n;
}

void Parser::wait(Words& words, ScriptCommand& c) {
    std::string_view word = words.need("seconds after wait");
    auto s = parseNumber<double>(word);
    // Derived from the frame limit, so that wait and frames share one cap. The error message shows
    // it cut to whole seconds.
    constexpr double maxSeconds = maxScriptFrames / 60.0;
    if (!s || *s < 0 || *s > maxSeconds)
        throw LineError{"wait wants seconds from 0 to " + std::to_string(static_cast<long>(maxSeconds)) +
                        ", got " + quoted(word)};
    words.end("wait S");
    c.verb = ScriptVerb::Frames;
    // From here on a wait is an ordinary Frames command; the seconds themselves are not kept.
    c.count = framesForSeconds(*s);
}

void Parser::touch(Words& words, ScriptCommand& c) {
    std::string_view what = words.need("down, move, hold or up after touch");
    if (what == "down" || what == "move") {
        c.verb = what == "down" ? ScriptVerb::TouchDown : ScriptVerb::TouchMove;
        c.position.x = needFloat(words, "touch " + std::string(what) + " X");
        c.position.y = needFloat(words, "touch " + std::string(what) + " Y");
    } else if (what == "hold") {
        c.verb = ScriptVerb::TouchHold;
    } else if (what == "up") {
        c.verb = ScriptVerb::TouchUp;
    } else {
        throw LineError{"touch wants down, move, hold or up, got " + quoted(what)};
    }
    words.end("touch " + std::string(what));
    // Down is the one touch that needs the finger up; move, hold and up need it down. After `touch
    // down` and `touch up` the state is false again, so a following `touch move` wants true, finds
    // false and is refused.
    bool wantsDown = c.verb != ScriptVerb::TouchDown;
    if (fingerDown_ != wantsDown)
        throw LineError{wantsDown
                            ? "touch " + std::string(what) + " without a finger down (touch down first)"
                            : std::string("touch down while the finger is already down (touch up first)")};
    // Move and hold leave the finger down; up alone lifts it.
    fingerDown_ = c.verb != ScriptVerb::TouchUp;
}

void Parser::store(Words& words, ScriptCommand& c) {
    std::string_view what = words.need("set or delete after store");
    if (what == "set") {
        storeSet(words, c);
    } else if (what == "delete") {
        c.verb = ScriptVerb::StoreDelete;
        c.name = words.need("key after store delete");
        words.end("store delete KEY");
    } else {
        throw LineError{"store wants set or delete, got " + quoted(what)};
    }
}

void Parser::storeSet(Words& words, ScriptCommand& c) {
    // The key is a single word because the kind follows it, so a script cannot name a key that
    // contains blanks.
    c.name = words.need("key after store set");
    std::string_view kind = words.need("int, float or text after the key");
    if (kind == "text") {
        c.verb = ScriptVerb::StoreSetText;
        // Everything after the kind belongs to the text, trailing blanks included, so there is no
        // end() check. Nothing after "text" stores an empty string.
        c.text = words.rest();
        return;
    }
    // Read before the kind is checked, so an unknown kind without a value is reported as a missing
    // value.
    std::string_view word = words.need("value after " + std::string(kind));
    if (kind == "int") {
        auto v = parseNumber<std::int32_t>(word);
        if (!v) throw LineError{"store set int wants a 32-bit whole number, got " + quoted(word)};
        c.verb = ScriptVerb::StoreSetInt;
        c.intValue = *v;
    } else if (kind == "float") {
        auto v = parseNumber<float>(word);
        if (!v) throw LineError{"store set float wants a finite number, got " + quoted(word)};
        c.verb = ScriptVerb::StoreSetFloat;
        c.floatValue = *v;
    } else {
        throw LineError{"store set wants int, float or text, got " + quoted(kind)};
    }
    words.end("store set KEY " + std::string(kind) + " VALUE");
}

void Parser::dump(Words& words, ScriptCommand& c) {
    std::string_view what = words.need("store, scene, object, tag or log after dump");
    if (what == "store" || what == "scene" || what == "log") {
        c.verb = what == "store"   ? ScriptVerb::DumpStore
                 : what == "scene" ? ScriptVerb::DumpScene
                                   : ScriptVerb::DumpLog;
        words.end("dump " + std::string(what));
    } else if (what == "object") {
        c.verb = ScriptVerb::DumpObject;
        // Takes the rest of the line, so object names with blanks need no quotes.
        c.name = words.needName("object name after dump object");
    } else if (what == "tag") {
        c.verb = ScriptVerb::DumpTag;
        c.name = words.needName("tag after dump tag");
    } else {
        throw LineError{"dump wants store, scene, object, tag or log, got " + quoted(what)};
    }
}

void Parser::expect(Words& words, ScriptCommand& c) {
    c.verb = ScriptVerb::Expect;
    std::string_view what = words.need("object, store, scene, timeScale, tag or log after expect");
    // Handled before splitValue because a scene name is written without quotes, which splitValue
    // would refuse.
    if (what == "scene") {
        c.subject = ExpectSubject::Scene;
        c.expected = std::string(words.needName("scene name after expect scene"));
        return;
    }
    // The value is split off before the subject is looked at, so an unknown subject gets its own
    // message only if a well-formed value follows it.
    auto [head, value] = splitValue(words.rest(), "expect " + std::string(what));
    c.expected = std::move(value);
    if (what == "object") {
        c.subject = ExpectSubject::Object;
        auto [name, property] = splitLastWord(head, "object name and field after expect object");
        // These must match the keys dumpObject writes. Without the check a misspelt field would
        // read as null in checkExpectation, and expecting null would then pass.
        static constexpr std::string_view fields[] = {"found", "active", "tag", "space", "x", "y", "text"};
        if (std::find(std::begin(fields), std::end(fields), property) == std::end(fields))
            throw LineError{"expect object wants found, active, tag, space, x, y or text, got " +
                            quoted(property)};
        if (name.empty()) throw LineError{"missing object name after expect object"};
        c.name = name;
        c.property = property;
    } else if (what == "store") {
        c.subject = ExpectSubject::Store;
        // The head must be exactly one word, in line with the single-word keys of store set.
        if (head.empty() || head.find_first_of(" \t") != std::string_view::npos)
            throw LineError{"expect store wants one key and a value"};
        c.name = head;
    } else if (what == "timeScale") {
        c.subject = ExpectSubject::TimeScale;
        if (!head.empty()) throw LineError{"unexpected " + quoted(head) + " after expect timeScale"};
    } else if (what == "tag") {
        c.subject = ExpectSubject::TagCount;
        // For `expect tag Stone count 3` the value is 3 and the head "Stone count", which splits
        // into the tag "Stone" and the fixed word "count".
        auto [tag, word] = splitLastWord(head, "tag and count after expect tag");
        if (word != "count" || tag.empty()) throw LineError{"expect tag wants TAG count N"};
        // The JSON parser marks only whole numbers without a minus sign as unsigned, so -1 and 3.0
        // are both refused.
        if (!c.expected.is_number_unsigned()) throw LineError{"expect tag TAG count wants a whole number"};
        c.name = tag;
    } else if (what == "log") {
        c.subject = ExpectSubject::Log;
        if (head != "info" && head != "error")
            throw LineError{"expect log wants info or error and a \"text\""};
        // actualValue reads this value as a string without checking, so other types must stop
        // here.
        if (!c.expected.is_string()) throw LineError{"expect log wants a \"text\""};
        c.property = head;
    } else {
        throw LineError{"expect wants object, store, scene, timeScale, tag or log, got " + quoted(what)};
    }
}

}  // namespace

long framesForSeconds(double seconds) {
    // A started frame counts as a whole one: 0.5 s gives 30 frames, 0.51 s gives 30.6 and so 31.
    // The small subtraction keeps a product that lands a hair above a whole number from costing an
    // extra frame; 0 still gives 0.
    return static_cast<long>(std::ceil(seconds * 60.0 - 1e-9));
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    Parser parser;
    int line = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // Steps over the newline as well. A last line without one uses up the rest, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so reported numbers match the script
        // as an editor shows it.
        ++line;
        // Drops the carriage return of Windows line ends, which would otherwise stick to the last
        // word or stored text.
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        std::size_t first = row.find_first_not_of(" \t");
        // '#' starts a comment only as the first non-blank character; later in a line it is part
        // of the command.
        if (first == std::string_view::npos || row[first] == '#') continue;
        try {
            out.commands.push_back(parser.parseLine(line, row));
        } catch (const LineError& e) {
            // All or nothing: after an error the caller gets no commands, not the ones parsed so
            // far, and later lines are not examined.
            out.commands.clear();
            out.error = ScriptError{line, e.message};
            break;
        }
    }
    return out;
}

}  // namespace app
