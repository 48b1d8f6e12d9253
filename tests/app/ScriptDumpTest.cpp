// Dumps of scripted runs: the store round-trip with JSON escaping and sorted keys, objects found
// active or not with their position and text, tags in hierarchy order, log lines read once, and
// numbers printed short.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/JsonDump.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/Tags.h"
#include "tests/app/ScriptFixture.h"

using scripttest::ScriptFixture;

namespace {

using ScriptDumpTest = ScriptFixture;

// Runs short scripts against a headless game and checks the JSON they print, parsed for values and
// as raw text where key order matters. Each script test first puts state in place, through `store
// set` lines, through objects created directly in the world or through the engine's log, and then
// reads it back with `dump` commands. The object and tag tests share objects built in SetUp, which
// runs one frame before it creates them. The number test needs no game and calls app::jsonNumber
// directly.
TEST_F(ScriptDumpTest, StoreSetThenDumpRoundTripsEveryKindAndIsSaved) {
    // The quotes, backslashes and tab need escaping in JSON, and the double blanks must survive
    // the script parser.
    const std::string tricky = "say \"hi\" \\ back\\slash\ttab, ünïcode  and  spaces";
    auto out =
        run("store set zeta int -17\n"
            "store set alpha text " +
            tricky +
            "\n"
            "store set mid float 0.1\n"
            "store set gone int 5\n"
            "store delete gone\n"
            "store set kind int 3\n"
            "store set kind text now a text\n"
            "dump store\n");
    ASSERT_EQ(out.code, 0);
    // The set and delete lines print nothing, so the dump is the only line and lines[0] can be
    // read below.
    ASSERT_EQ(out.lines.size(), 1u);
    const auto& values = out.lines[0]["values"];
    EXPECT_EQ(out.lines[0]["dump"], "store");
    EXPECT_EQ(values["alpha"], tricky);
    EXPECT_EQ(values["zeta"], -17);
    EXPECT_TRUE(values["zeta"].is_number_integer());
    // 0.1f widened to double is about 0.1000000015, which differs from the double 0.1, so this
    // holds only if the dump prints the short form.
    EXPECT_EQ(values["mid"], 0.1) << "floats print short: " << out.raw[0];
    EXPECT_EQ(values["kind"], "now a text") << "a later set of another kind replaces the value";
    EXPECT_FALSE(values.contains("gone"));
    const std::string& raw = out.raw[0];
    // Order is checked on the raw text because nlohmann::json sorts object keys while parsing, so
    // the parsed line would look sorted whatever was printed.
    EXPECT_LT(raw.find("\"alpha\""), raw.find("\"kind\""));
    EXPECT_LT(raw.find("\"mid\""), raw.find("\"zeta\"")) << "keys are sorted: " << raw;
    // Index 0 is the opening brace, so index 1 means the key follows it directly.
    EXPECT_EQ(raw.find("\"dump\""), 1u) << "\"dump\" comes first";

    auto* store = engine().find<px::SavedStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getText("alpha"), tricky);

    // The old game goes first, so the two do not use the save folder at once. makeGame() defaults
    // to the same folder, so the second game can only know these values from disk.
    game.reset();  // the values set by the script outlive the run
    game = makeGame();
    auto reread = run("dump store");
    EXPECT_EQ(reread.lines.at(0)["values"]["alpha"], tricky);
    EXPECT_EQ(reread.lines.at(0)["values"]["zeta"], -17);
}

// GoogleTest builds a new fixture for each test, so every test here gets its own game and its own
// copy of these objects.
class ScriptObjectDumpTest : public ScriptFixture {
protected:
    // After the first frame: a canvas label with its text on a child, an inactive panel with a
    // hidden text and an earlier inactive namesake of an active field object.
    void SetUp() override {
        // The first frame loads the home scene, so the objects below join a scene that is already
        // in place.
        ASSERT_EQ(run("frames 1").code, 0);
        auto& w = engine().world();
        auto& label = w.create("LevelText", px::Space::Screen);
        label.setTag("Hud");
        label.transform().setPosition({120.5f, 300, 0});
        // This child comes before "value", so a search that took the first text without looking at
        // its state would print this one.
        w.create("shadow", label).addComponent<px::Text>("no: inactive").object().setActive(false);
        w.create("value", label).addComponent<px::Text>("Level 3");
        auto& panel = w.create("levelPanel", px::Space::Screen);
        w.create("caption", panel).addComponent<px::Text>("Paused");
        panel.setActive(false);
        auto& early = w.create("Twin", px::Space::Field);
        early.setActive(false);
        w.create("Twin", px::Space::Field).transform().setPosition({-3, 1e-7f, 0});
    }
    // EXPECT is used because ASSERT needs a function returning void. If nothing was printed, at(0)
    // throws and the test fails there.
    nlohmann::json dumpOf(const std::string& name) {
        auto out = run("dump object " + name);
        EXPECT_EQ(out.code, 0);
        return out.lines.at(0);
    }
};

// The label has no text component of its own, so the text shows that the dump also searches the
// named object's children.
TEST_F(ScriptObjectDumpTest, ShowsPlaceTagAndFirstShownText) {
    auto d = dumpOf("LevelText");
    EXPECT_EQ(d["found"], true);
    EXPECT_EQ(d["active"], true);
    EXPECT_EQ(d["tag"], "Hud");
    EXPECT_EQ(d["space"], "screen");
    EXPECT_EQ(d["x"], 120.5);
    EXPECT_EQ(d["y"], 300);
    EXPECT_TRUE(d["y"].is_number_integer()) << "whole positions print as integers";
    EXPECT_EQ(d["text"], "Level 3") << "inactive texts are skipped on a shown object";
}

TEST_F(ScriptObjectDumpTest, FindsInactiveObjectsButPrefersAnActiveNamesake) {
    auto panel = dumpOf("levelPanel");
    EXPECT_EQ(panel["found"], true);
    EXPECT_EQ(panel["active"], false);
    // The caption is active itself but its parent is not. Skipping hidden texts, as happens on a
    // shown object, would leave nothing to print here.
    EXPECT_EQ(panel["text"], "Paused") << "a hidden object shows its hidden text";

    auto twin = dumpOf("Twin");
    EXPECT_EQ(twin["active"], true);
    EXPECT_EQ(twin["space"], "field");
    EXPECT_EQ(twin["x"], -3);
    EXPECT_FALSE(twin.contains("text")) << "no text: no field";

    auto none = dumpOf("Nobody");
    // The whole object is compared, so a name that is not found gives these three fields and no
    // others. The exit code is still 0, as dumpOf checks.
    EXPECT_EQ(none, (nlohmann::json{{"dump", "object"}, {"name", "Nobody"}, {"found", false}}));
}

TEST_F(ScriptObjectDumpTest, TagsListActiveObjectsInHierarchyOrderAndCountInTheScene) {
    auto& w = engine().world();
    auto& a = w.create("stoneA", px::Space::Field);
    a.setTag(tags::Enimy2);
    auto& hiddenStone = w.create("stoneHidden", px::Space::Field);
    hiddenStone.setTag(tags::Enimy2);
    hiddenStone.setActive(false);
    w.create("stoneChild", a).setTag(tags::Enimy2);
    auto& b = w.create("stoneB", px::Space::Field);
    b.setTag(tags::Enimy2);
    b.transform().setPosition({10, 20, 0});
    auto out = run("dump tag Enimy2\ndump scene\ndump tag Nothing");
    ASSERT_EQ(out.code, 0);
    const auto& objects = out.lines.at(0)["objects"];
    // Four stones carry the tag and one is inactive, which leaves 3 here and in the scene's count
    // below. The child is listed right after its parent and before the next root object.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["name"], "stoneA");
    EXPECT_EQ(objects[1]["name"], "stoneChild");
    EXPECT_EQ(objects[2]["name"], "stoneB");
    EXPECT_EQ(objects[2]["x"], 10);
    EXPECT_EQ(objects[2]["y"], 20);
    EXPECT_EQ(objects[2]["active"], true);
    const auto& counts = out.lines.at(1)["tags"];
    EXPECT_EQ(counts[std::string(tags::Enimy2)], 3);
    // This one is the LevelText label from SetUp.
    EXPECT_EQ(counts["Hud"], 1);
    // Objects such as "value" are never given a tag, yet the scene dump has no count for them.
    EXPECT_FALSE(counts.contains(tags::Untagged));
    // A tag that no object has gives an empty list, not an error.
    EXPECT_TRUE(out.lines.at(2)["objects"].empty());
}

// Each `dump log` moves past the lines it prints. The first one in the script takes both lines,
// the second finds none, and the place is kept between scripts on the same game, so "third" later
// comes alone.
TEST_F(ScriptDumpTest, LogLinesAreDumpedOnceInOrder) {
    run("dump log");  // drain whatever the start-up logged
    engine().log().info("first thing");
    engine().log().error("second \"thing\"");
    auto out = run("dump log\ndump log");
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.lines.size(), 2u) << "the second dump has nothing new";
    EXPECT_EQ(out.lines[0], (nlohmann::json{{"dump", "log"}, {"level", "info"}, {"text", "first thing"}}));
    EXPECT_EQ(out.lines[1],
              (nlohmann::json{{"dump", "log"}, {"level", "error"}, {"text", "second \"thing\""}}));
    engine().log().info("third");
    auto later = run("dump log");
    ASSERT_EQ(later.lines.size(), 1u);
    EXPECT_EQ(later.lines[0]["text"], "third");
}

// Compares printed text, since parsing would hide how a number was written. The limit is six
// significant digits, not six decimals: 123.456789 gives 123.457 and a third gives 0.333333.
// Negative zero loses its sign, and NaN and infinity, which JSON cannot express, become null.
TEST(JsonNumberTest, WholeValuesAreIntegersOthersKeepSixDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-540, "-540"},
        {0.1f, "0.1"},
        {120.5, "120.5"},
        {1.0f / 3, "0.333333"},
        {123.456789, "123.457"},
        {2.5e-7, "2.5e-07"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::jsonNumber(c.value).dump(), c.text) << c.value;
}

}  // namespace
