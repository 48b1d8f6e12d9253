// Script parsing: what each line becomes, the finger's state followed across lines, strict
// numbers, and the line number of the first malformed line.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScriptParser.h"

using app::ParsedScript;
using app::parseScript;
using app::ScriptVerb;

namespace {

// Feeds script text to app::parseScript and checks the commands or the error that come back; no
// game is made, so nothing is executed. A good script leaves `error` empty and yields one command
// for each line that is neither blank nor a comment, with its verb, arguments and line number
// counted from 1. A bad script yields an error with a line and a message, and no commands, even if
// the lines before it were fine. Touch lines are judged against the touch lines before them, so
// the order of lines decides whether a script is valid.
TEST(ScriptParserTest, CommandsKeepTheirLineNumbersPastCommentsAndBlankLines) {
    ParsedScript p = parseScript(
        "# a comment\n"
        "\n"
        "   \t\n"
        "  # an indented comment\n"
        "frames 3\r\n"
        "wait 0.5\n"
        "touch down 10.5 -4\n"
        "touch move 1e2 7\n"
        "touch hold\n"
        "touch up\n"
        "back\n"
        "press Play Button\n"
        "scene PlayScene\n"
        "store delete coins\n"
        "dump store\n"
        "dump scene\n"
        "dump object  totalCoins  \n"
        "dump tag Enimy2\n"
        "dump log");
    ASSERT_FALSE(p.error) << p.error->message;
    std::vector<ScriptVerb> verbs;
    std::vector<int> lines;
    for (const auto& c : p.commands) {
        verbs.push_back(c.verb);
        lines.push_back(c.line);
    }
    // `wait` has no verb of its own: it becomes a Frames command with its seconds already turned
    // into a count, so the second verb is Frames too.
    EXPECT_EQ(verbs,
              (std::vector<ScriptVerb>{ScriptVerb::Frames, ScriptVerb::Frames, ScriptVerb::TouchDown,
                                       ScriptVerb::TouchMove, ScriptVerb::TouchHold, ScriptVerb::TouchUp,
                                       ScriptVerb::Back, ScriptVerb::Press, ScriptVerb::Scene,
                                       ScriptVerb::StoreDelete, ScriptVerb::DumpStore, ScriptVerb::DumpScene,
                                       ScriptVerb::DumpObject, ScriptVerb::DumpTag, ScriptVerb::DumpLog}));
    EXPECT_EQ(lines, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(p.commands[0].count, 3);
    // `wait 0.5` at 60 frames a second.
    EXPECT_EQ(p.commands[1].count, 30);
    EXPECT_FLOAT_EQ(p.commands[2].position.x, 10.5f);
    EXPECT_FLOAT_EQ(p.commands[2].position.y, -4.f);
    // Exponent notation is accepted: 1e2 is 100.
    EXPECT_FLOAT_EQ(p.commands[3].position.x, 100.f);
    EXPECT_EQ(p.commands[7].name, "Play Button") << "names run to the end of the line";
    EXPECT_EQ(p.commands[12].name, "totalCoins") << "blanks around a name are not part of it";
}

// Seconds are rounded up to whole frames at 60 a second: 0.001 s is 0.06 of a frame and takes 1,
// and 0.51 s is 30.6 frames and takes 31. Exact multiples such as 1/60 s and 0.1 s must give 1 and
// 6, without an extra frame from floating-point error.
TEST(ScriptParserTest, WaitCoversItsSecondsInWholeFrames) {
    struct Case {
        double seconds;
        long frames;
    };
    for (Case c : {Case{0, 0}, Case{0.001, 1}, Case{1 / 60.0, 1}, Case{0.5, 30}, Case{0.51, 31}, Case{1, 60},
                   Case{0.1, 6}, Case{2.5, 150}}) {
        EXPECT_EQ(app::framesForSeconds(c.seconds), c.frames) << c.seconds << " s";
    }
}

TEST(ScriptParserTest, StoreSetReadsStrictNumbersAndTextToTheEndOfTheLine) {
    ParsedScript p = parseScript(
        "store set a int -2147483648\n"
        "store set b float 0.25\n"
        "store set c text  two  words \"quoted\" # not a comment  \n"
        "store set d text\n");
    ASSERT_FALSE(p.error) << p.error->message;
    ASSERT_EQ(p.commands.size(), 4u);
    EXPECT_EQ(p.commands[0].verb, ScriptVerb::StoreSetInt);
    // The lowest 32-bit value is accepted, while 2147483648, one above the highest, is among the
    // malformed cases below.
    EXPECT_EQ(p.commands[0].intValue, INT32_MIN);
    EXPECT_EQ(p.commands[1].verb, ScriptVerb::StoreSetFloat);
    EXPECT_FLOAT_EQ(p.commands[1].floatValue, 0.25f);
    EXPECT_EQ(p.commands[2].verb, ScriptVerb::StoreSetText);
    EXPECT_EQ(p.commands[2].name, "c");
    // Unlike names, which lose the blanks around them, a text value keeps its trailing blanks. The
    // # does not start a comment here either.
    EXPECT_EQ(p.commands[2].text, "two  words \"quoted\" # not a comment  ")
        << "the blanks after the kind separate; the rest is the value, verbatim";
    // An empty value is allowed for text only; `store set K float` with nothing after it is an
    // error in the next test.
    EXPECT_EQ(p.commands[3].text, "") << "an empty text is a value too";
}

TEST(ScriptParserTest, TheFirstMalformedLineStopsTheWholeScript) {
    struct Case {
        const char* script;
        int line;
    };
    // Verbs are case-sensitive, and a number must use up its whole word, which rules out `12abc`,
    // `1,5` and a fractional int. nan and inf are refused although the C library's number parsing
    // accepts them. Store keys hold no blanks, so `store delete a b` has one word too many.
    const Case cases[] = {
        {"frames 1\nfoo", 2},
        {"Frames 1", 1},
        {"frames x", 1},
        {"frames 1.5", 1},
        {"frames -1", 1},
        {"frames", 1},
        {"frames 1 2", 1},
        {"frames 99999999999", 1},
        {"wait -0.5", 1},
        {"wait soon", 1},
        {"wait nan", 1},
        {"touch down 1", 1},
        {"touch down 1 y", 1},
        {"touch down 1 2 3", 1},
        {"touch tap 1 2", 1},
        {"touch", 1},
        {"touch up", 1},
        {"touch hold", 1},
        {"touch move 1 2", 1},
        {"touch down 1 2\ntouch down 3 4", 2},
        {"touch down 1 2\ntouch up\ntouch up", 3},
        {"back now", 1},
        {"press", 1},
        {"press   ", 1},
        {"scene", 1},
        {"store set K int 1.5", 1},
        {"store set K int 2147483648", 1},
        {"store set K int 12abc", 1},
        {"store set K float abc", 1},
        {"store set K float inf", 1},
        {"store set K float", 1},
        {"store set K bool 1", 1},
        {"store set K", 1},
        {"store set", 1},
        {"store delete", 1},
        {"store delete a b", 1},
        {"store get K", 1},
        {"dump", 1},
        {"dump everything", 1},
        {"dump object", 1},
        {"dump tag", 1},
        {"dump store now", 1},
        {"# fine\n\nframes 2\nwait 1\ndump store\nstore set K float 1,5", 6},
    };
    for (const Case& c : cases) {
        ParsedScript p = parseScript(c.script);
        // ASSERT, since the checks below read through p.error and need it to hold a value.
        ASSERT_TRUE(p.error) << c.script;
        EXPECT_EQ(p.error->line, c.line) << c.script;
        EXPECT_FALSE(p.error->message.empty()) << c.script;
        EXPECT_TRUE(p.commands.empty()) << c.script << ": nothing runs from a malformed script";
    }
}

}  // namespace

namespace {

// `expect` lines: the subject, the name (which may hold blanks), the field and the wanted value
// as JSON; a malformed expectation stops the script like any malformed line.
TEST(ScriptParserTest, ExpectLinesReadTheirSubjectNameAndValue) {
    using app::ExpectSubject;
    struct Case {
        const char* line;
        ExpectSubject subject;
        // Empty for scene, timeScale and log, which have no name to look up.
        const char* name;
        // The field for an object and the level for a log line; empty for the other subjects.
        const char* property;
        // Keeps the JSON kind, so the string "250" and the number 4 stay what they are. A scene
        // name is written without quotes in the script but arrives as a string.
        nlohmann::json expected;
    };
    // Names and values may both hold blanks, so no single blank marks the split. In `Play Button
    // active true` the name ends before `active`, and in `Gold Coin count 3` before `count`.
    const Case cases[] = {
        {"expect object LevelText text \"Level 3\"", ExpectSubject::Object, "LevelText", "text", "Level 3"},
        {"expect object Play Button active true", ExpectSubject::Object, "Play Button", "active", true},
        {"expect object a text \"say \\\"hi\\\" \"", ExpectSubject::Object, "a", "text", "say \"hi\" "},
        {"expect object Cannon_0 x 540.5", ExpectSubject::Object, "Cannon_0", "x", 540.5},
        {"expect object gone found false", ExpectSubject::Object, "gone", "found", false},
        {"expect store Total_Score \"250\"", ExpectSubject::Store, "Total_Score", "", "250"},
        {"expect store Fire_Speed 4", ExpectSubject::Store, "Fire_Speed", "", 4},
        {"expect store Missing null", ExpectSubject::Store, "Missing", "", nullptr},
        {"expect scene  PlayScene ", ExpectSubject::Scene, "", "", "PlayScene"},
        {"expect timeScale 0", ExpectSubject::TimeScale, "", "", 0},
        {"expect tag Gold Coin count 3", ExpectSubject::TagCount, "Gold Coin", "", 3},
        {"expect log error \"Level Complate\"", ExpectSubject::Log, "", "error", "Level Complate"},
    };
    for (const Case& c : cases) {
        ParsedScript p = parseScript(c.line);
        ASSERT_FALSE(p.error) << c.line << ": " << p.error->message;
        ASSERT_EQ(p.commands.size(), 1u);
        const app::ScriptCommand& cmd = p.commands[0];
        EXPECT_EQ(cmd.verb, ScriptVerb::Expect) << c.line;
        EXPECT_EQ(cmd.subject, c.subject) << c.line;
        EXPECT_EQ(cmd.name, c.name) << c.line;
        EXPECT_EQ(cmd.property, c.property) << c.line;
        EXPECT_EQ(cmd.expected, c.expected) << c.line;
    }
    // Refused here are unknown subjects, fields and log levels, missing names or values, a string
    // left open, a bare word that is not JSON, a store key with a blank, a tag count that is
    // negative or quoted, and a log text that is not a string.
    for (const char* bad :
         {"expect", "expect nothing 1", "expect object text \"x\"", "expect object a colour \"red\"",
          "expect object a text \"open", "expect object a text red", "expect store \"x\"",
          "expect store a b 1", "expect scene", "expect timeScale", "expect tag Enimy2 3",
          "expect tag Enimy2 count -1", "expect tag Enimy2 count \"3\"", "expect log warn \"x\"",
          "expect log error 3"}) {
        ParsedScript p = parseScript(std::string("frames 1\n") + bad);
        ASSERT_TRUE(p.error) << bad;
        EXPECT_EQ(p.error->line, 2) << bad;
        EXPECT_TRUE(p.commands.empty()) << bad;
    }
}

}  // namespace
