// Scripted runs on the real game: how many frames each command runs, touches and the back key
// as the game's Input sees them, button presses, scene loads, the quit request, and errors that
// name their line on stdout with exit code 3.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "interface/SceneNames.h"
#include "tests/app/ScriptFixture.h"

using scripttest::ScriptFixture;

namespace {

// What touch 0 and the back key looked like in one frame.
struct Seen {
    // The engine's frame number, which shows whether the probe missed a frame or saw one twice.
    std::uint64_t frame;
    std::size_t touches;
    // Cancelled with a zero position is only a filler for frames without a touch; read these two
    // fields only when touches is above 0.
    px::TouchPhase phase;
    px::Vec2 position;
    bool back;
};

// Placed on an object in the world, it appends one Seen in each update, so a test can compare,
// frame by frame, what a scripted touch looks like from inside the game.
class InputProbe : public px::BehaviourOf<InputProbe> {
public:
    // Borrowed from the test. Set it before the next frame runs, since update() writes through it,
    // and keep the vector alive as long as frames run with the probe in the world.
    std::vector<Seen>* seen = nullptr;
    void update() override {
        px::Input& in = *px::Input::of(engine());
        Seen s{time().frameCount, in.touchCount(), px::TouchPhase::Cancelled, {}, in.backReleased()};
        if (in.touchCount() > 0) {
            s.phase = in.touch(0).phase;
            s.position = in.touch(0).position;
        }
        seen->push_back(s);
    }
};

// Asks the game to quit in the frame it reaches `frame`.
class QuitAt : public px::BehaviourOf<QuitAt> {
public:
    // Set it before running a frame: left at 0, the condition below holds in the first update.
    std::uint64_t frame = 0;
    void update() override {
        // With >= instead of ==, a component added after its frame has passed still asks to quit.
        if (time().frameCount >= frame) engine().requestQuit();
    }
};

using ScriptRunnerTest = ScriptFixture;

// `dump scene` runs no frame itself, so the first dump shows the game as it was made and the
// second shows it after exactly one frame.
TEST_F(ScriptRunnerTest, TheFirstFrameLoadsHomeScene) {
    auto out = run("dump scene\nframes 1\ndump scene");
    ASSERT_EQ(out.code, 0);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0]["name"], "") << "before any frame no scene is loaded yet";
    EXPECT_EQ(out.lines[1]["name"], scenes::HomeScene);
    EXPECT_EQ(out.lines[1]["timeScale"], 1);
}

TEST_F(ScriptRunnerTest, EachCommandRunsItsDocumentedFrames) {
    struct Case {
        const char* script;
        std::uint64_t frames;
    };
    // `wait 0.01` is 0.6 of a frame and rounds up to 1. Each touch line costs one frame, so down,
    // three frames and up make 5. The last script shows that store and dump lines cost none.
    const Case cases[] = {
        {"frames 0", 0},
        {"frames 5", 5},
        {"wait 0.5", 30},
        {"wait 0.01", 1},
        {"wait 0", 0},
        {"touch down 10 10", 1},
        {"touch down 10 10\ntouch move 20 20\ntouch hold\ntouch up", 4},
        {"touch down 10 10\nframes 3\ntouch up", 5},
        {"back", 1},
        {"scene CannonMenu", 1},
        {"store set k int 1\nstore delete k\ndump store\ndump scene\ndump log\ndump tag x\ndump object y", 0},
    };
    for (const Case& c : cases) {
        // A new game starts its count at 0, so frameCount() afterwards is exactly what this script
        // ran.
        restart();
        auto out = run(c.script);
        EXPECT_EQ(out.code, 0) << c.script;
        EXPECT_EQ(frameCount(), c.frames) << c.script;
    }
}

TEST_F(ScriptRunnerTest, TouchesAndTheBackKeyReachTheGameInput) {
    ASSERT_EQ(run("frames 1").code, 0);
    std::vector<Seen> seen;
    // The probe joins after frame 1, so its first record is frame 2; hence the `i + 2` below.
    engine().world().create("probe").addComponent<InputProbe>().seen = &seen;
    auto out =
        run("touch down 100 150\n"  // below the home screen's corner button
            "touch move 150 250.5\n"
            "touch hold\n"
            "frames 2\n"
            "touch up\n"
            "back\n");
    ASSERT_EQ(out.code, 0);
    using P = px::TouchPhase;
    struct Want {
        std::size_t touches;
        P phase;
        px::Vec2 position;
        bool back;
    };
    // Six lines give seven frames, because `frames 2` runs two. A finger left down is Stationary
    // at its last position while other commands run, and `touch up`, which takes no position, ends
    // it there.
    const std::vector<Want> want = {
        {1, P::Began, {100, 150}, false},
        {1, P::Moved, {150, 250.5f}, false},
        {1, P::Stationary, {150, 250.5f}, false},
        {1, P::Stationary, {150, 250.5f}, false},
        {1, P::Stationary, {150, 250.5f}, false},
        {1, P::Ended, {150, 250.5f}, false},
        {0, P::Cancelled, {}, true},
    };
    // ASSERT, because the loop indexes `seen` by the size of `want`.
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(seen[i].frame));
        EXPECT_EQ(seen[i].frame, i + 2);
        EXPECT_EQ(seen[i].touches, want[i].touches);
        // Without a touch there is no phase or position to compare. This also passes over the back
        // key in the last frame, which is why it is checked after the loop.
        if (want[i].touches == 0) continue;
        EXPECT_EQ(seen[i].phase, want[i].phase);
        EXPECT_FLOAT_EQ(seen[i].position.x, want[i].position.x);
        EXPECT_FLOAT_EQ(seen[i].position.y, want[i].position.y);
        EXPECT_EQ(seen[i].back, want[i].back);
    }
    EXPECT_TRUE(seen.back().back) << "the back key shows in the frame `back` runs";
}

// Gives `press` one button it can click and four targets it must refuse. Every action adds to the
// same counter, so a click that gets through to a refused button shows in `clicks`.
class ScriptPressTest : public ScriptFixture {
protected:
    // After the first frame: a working button, a locked one, a disabled one, a hidden one and a
    // plain object, all on the canvas.
    void SetUp() override {
        ASSERT_EQ(run("frames 1").code, 0);
        auto& w = engine().world();
        w.create("Counter", px::Space::Screen).addComponent<px::Button>().addAction([this] { ++clicks; });
        // Three separate switches are tried from here on: the button's interactable flag, the
        // component's enabled flag and the object's active flag. Any one of them alone must stop a
        // press.
        auto& locked = w.create("Locked", px::Space::Screen).addComponent<px::Button>();
        locked.addAction([this] { ++clicks; });
        locked.setInteractable(false);
        auto& off = w.create("Off", px::Space::Screen).addComponent<px::Button>();
        off.addAction([this] { ++clicks; });
        off.setEnabled(false);
        auto& hidden = w.create("Hidden", px::Space::Screen);
        hidden.addComponent<px::Button>().addAction([this] { ++clicks; });
        hidden.setActive(false);
        w.create("Plain", px::Space::Screen);
    }
    int clicks = 0;
};

// Two presses with no frame between them count twice, so each click takes effect at once and is
// neither merged with the next nor left for a later frame.
TEST_F(ScriptPressTest, PressClicksTheButtonBetweenFrames) {
    auto before = frameCount();
    auto out = run("press Counter\npress Counter\n");
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(frameCount(), before) << "press runs no frame";
}

TEST_F(ScriptPressTest, PressOnWhatCannotBeClickedFailsAtItsLine) {
    for (const char* name : {"Locked", "Off", "Hidden", "Plain", "Nobody"}) {
        auto out = run(std::string("dump scene\nframes 1\npress ") + name + "\ndump store\npress Counter");
        EXPECT_EQ(out.code, 3) << name;
        ASSERT_EQ(out.lines.size(), 2u) << name << ": the dump before runs, nothing after";
        EXPECT_EQ(out.lines[0]["dump"], "scene");
        EXPECT_EQ(out.lines[1]["line"], 3) << name;
        EXPECT_NE(out.lines[1]["error"].get<std::string>().find(name), std::string::npos)
            << "the error names the object: " << out.raw[1];
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, SceneLoadsByNameInTheFrameItRuns) {
    for (std::string_view name :
         {scenes::PlayScene, scenes::CannonMenu, scenes::BackgroundMenu, scenes::HomeScene}) {
        // The load is complete within the one frame that `scene` runs, so the dump right after it
        // already shows the new name.
        auto out = run("scene " + std::string(name) + "\ndump scene");
        ASSERT_EQ(out.code, 0) << name;
        EXPECT_EQ(out.lines.at(0)["name"], std::string(name));
    }
    auto before = frameCount();
    // An unknown scene passes the parser and fails when its line is reached. That line runs no
    // frame, so only the frame of `scene PlayScene` is added and that scene stays active.
    auto out = run("scene PlayScene\nscene Nowhere\ndump scene");
    EXPECT_EQ(out.code, 3);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0]["line"], 2);
    EXPECT_EQ(frameCount(), before + 1);
    EXPECT_EQ(engine().scenes().activeName(), scenes::PlayScene);
}

TEST_F(ScriptRunnerTest, MalformedScriptsFailBeforeAnyFrameWithQuietStderr) {
    struct Case {
        const char* script;
        int line;
    };
    // Several scripts open with lines that would run frames or print a dump on their own. One
    // output line and a frame count of 0 show that they did not run.
    const Case cases[] = {
        {"frames 1\nfoo", 2},
        {"frames x", 1},
        {"frames 3\ntouch down 1", 2},
        {"dump store\nstore set K int 1.5", 2},
        {"# set up\n\nwait 1\ntouch up", 4},
    };
    for (const Case& c : cases) {
        restart();
        // Capturing starts after restart(), so anything written while the game is made does not
        // count. GetCapturedStderr() ends the capture, so each case starts its own.
        testing::internal::CaptureStderr();
        auto out = run(c.script);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.script;
        EXPECT_EQ(out.code, 3) << c.script;
        ASSERT_EQ(out.lines.size(), 1u) << c.script;
        EXPECT_EQ(out.lines[0]["line"], c.line) << c.script;
        EXPECT_TRUE(out.lines[0]["error"].is_string()) << c.script;
        EXPECT_EQ(frameCount(), 0u) << c.script << ": the script is checked whole before it runs";
    }
}

TEST_F(ScriptRunnerTest, AQuitRequestEndsTheScriptAfterThatFrame) {
    ASSERT_EQ(run("frames 1").code, 0);
    engine().world().create("quitter").addComponent<QuitAt>().frame = 4;
    auto out = run("frames 2\ndump scene\nframes 10\ndump scene\nframes 5");
    EXPECT_EQ(out.code, 0);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0]["dump"], "scene");
    EXPECT_EQ(out.lines[1]["event"], "quit");
    EXPECT_EQ(out.lines[1]["line"], 3);
    EXPECT_EQ(frameCount(), 4u) << "no frame runs after the one that asked to quit";
}

TEST_F(ScriptRunnerTest, RunsAScriptFileAndReportsAnUnreadableOne) {
    auto file = dataDir / "flow.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // runScript reads it.
    std::ofstream(file) << "wait 0.25\nstore set from_file text yes\ndump store\n";
    std::ostringstream out;
    EXPECT_EQ(app::runScript(*game, file, out), 0);
    // 0.25 s at 60 frames a second.
    EXPECT_EQ(frameCount(), 15u);
    // parse() takes a single JSON value and throws on anything after it, so this also shows that
    // the script printed just one line.
    EXPECT_EQ(nlohmann::json::parse(out.str())["values"]["from_file"], "yes");

    std::ostringstream missing;
    EXPECT_EQ(app::runScript(*game, dataDir / "absent.txt", missing), 3);
    auto line = nlohmann::json::parse(missing.str());
    // Script lines count from 1; 0 stands for a failure before any line was read.
    EXPECT_EQ(line["line"], 0);
    EXPECT_NE(line["error"].get<std::string>().find("absent.txt"), std::string::npos);
}

// Both games use makeGame's default seed but separate save folders, so the second does not start
// from what the first one saved. The waits alone add 150 frames, in which a step that depends on
// something besides seed and script could show. Raw lines are compared, so key order and number
// format must match too.
TEST_F(ScriptRunnerTest, TheSameSeedAndScriptReplayTheSameOutput) {
    const char* script =
        "scene PlayScene\n"
        "touch down 540 400\ntouch move 300 420\nwait 1\ntouch move 800 420\nwait 1\ntouch up\n"
        "wait 0.5\ndump scene\ndump store\n";
    auto first = run(script);
    auto again = makeGame("again");
    auto second = runOn(*again, script);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.raw, second.raw);
}

}  // namespace

namespace scripttest {

// Met expectations print nothing and run no frame; the first unmet one prints both values as
// JSON at its line and ends the run with exit code 4, before the lines after it.
TEST_F(ScriptRunnerTest, AnUnmetExpectationEndsTheRunWithBothValues) {
    // Absence can be expected too: a missing key equals null, and a missing object has `found`
    // false. The score is stored as text, so it has to be quoted, while the float 0.1 meets the
    // plain JSON number. A frame runs between storing the score and reading it from the totalCoins
    // object.
    auto met =
        run("frames 1\n"
            "store set Total_Score text 250\n"
            "store set Fire_Speed float 0.1\n"
            "expect scene HomeScene\n"
            "expect timeScale 1\n"
            "expect store Total_Score \"250\"\n"
            "expect store Fire_Speed 0.1\n"
            "expect store Nothing null\n"
            "expect tag Player count 1\n"
            "expect object Nobody found false\n"
            "frames 1\n"
            "expect object totalCoins text \"250\"\n"
            "expect object totalCoins active true");
    EXPECT_EQ(met.code, 0);
    // GoogleTest evaluates the message only when the check fails, and then there is a first line,
    // so at(0) does not throw on success.
    EXPECT_TRUE(met.raw.empty()) << met.raw.at(0);

    struct Case {
        const char* line;
        nlohmann::json expected, actual;
    };
    // Kinds must match as well as values: the number 250 does not meet the text "250". A field of
    // an object that does not exist reads as null and is reported like any other difference.
    const Case cases[] = {
        {"expect scene PlayScene", "PlayScene", "HomeScene"},
        {"expect store Total_Score \"251\"", "251", "250"},
        {"expect store Total_Score 250", 250, "250"},
        {"expect tag Player count 2", 2, 1},
        {"expect object Nobody text \"x\"", "x", nullptr},
        {"expect object totalCoins active false", false, true},
    };
    // All cases reuse the game left by the block above. Since a failing script runs no frame and
    // changes nothing, each case starts from the same store and scene.
    for (const Case& c : cases) {
        const auto before = frameCount();
        auto out = run(std::string("expect scene HomeScene\n") + c.line + "\nframes 1\ndump scene");
        // Kept apart from 3, the code for a script that is malformed or has a line that cannot
        // run.
        EXPECT_EQ(out.code, 4) << c.line;
        ASSERT_EQ(out.lines.size(), 1u) << c.line;
        const nlohmann::json& e = out.lines[0];
        EXPECT_TRUE(e["error"].is_string()) << c.line;
        EXPECT_EQ(e["line"], 2) << c.line;
        EXPECT_EQ(e["expected"], c.expected) << c.line;
        EXPECT_EQ(e["actual"], c.actual) << c.line;
        EXPECT_EQ(frameCount(), before) << c.line << ": nothing after it ran";
    }
}

}  // namespace scripttest
