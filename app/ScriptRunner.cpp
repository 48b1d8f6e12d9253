/*
 * Plays a script against a live game: the text is parsed as a whole, then each command becomes
 * pointer input, frames, a scene load, a store write, a button click, a check or printed JSON. A
 * step reports trouble by returning a reason, and the first one ends the run with an error line
 * and an exit code. Commands share the game's engine, input and store, so each works on the state
 * the earlier ones left.
 */
#include "app/ScriptRunner.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "app/JsonDump.h"
#include "app/ScriptExpect.h"
#include "app/ScriptParser.h"
#include "engine/platform/EngineServices.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Button.h"

namespace app {

namespace {

constexpr float frameDelta = 1.f / 60.f;
constexpr int finger = 0;  // the script's single finger, as the mouse is finger 0

}  // namespace

int runScriptText(Game& game, std::string_view text, std::ostream& out) {
    // Errors reach the script's reader through its own error lines and `dump log`.
    game.engine().log().setQuiet(true);
    ScriptRunner runner(game, out);
    ParsedScript parsed = parseScript(text);
    if (parsed.error) return runner.fail(parsed.error->line, parsed.error->message);
    return runner.run(parsed.commands);
}

int runScript(Game& game, const std::filesystem::path& file, std::ostream& out) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the failbit of text, not of in, so it passes this check and goes on as an
    // empty script.
    if (!in || in.bad()) return ScriptRunner(game, out).fail(0, "cannot read the script " + file.string());
    return runScriptText(game, text.str(), out);
}

ScriptRunner::ScriptRunner(Game& game, std::ostream& out)
    : engine_(game.engine()),
      input_(game.services().input()),
      store_(game.engine().find<px::SavedStore>()),
      out_(out) {}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        if (c.verb == ScriptVerb::Expect) {
            // Handled here rather than in execute because a miss has to report two values and a
            // different exit code; the runner steps no frame for a check.
            if (auto miss = checkExpectation(c, engine_, store_)) {
                print({{"error", "expected " + miss->what},
                       {"line", c.line},
                       {"expected", miss->expected},
                       {"actual", miss->actual}});
                return scriptExpectExit;
            }
            continue;
        }
        if (auto problem = execute(c)) return fail(c.line, *problem);
        // A quit requested partway through a long frame count is noticed here, so the event
        // carries the line of that command.
        if (engine_.quitRequested()) {
            print({{"event", "quit"}, {"line", c.line}});
            return 0;
        }
    }
    return 0;
}

int ScriptRunner::fail(int line, const std::string& message) {
    print({{"error", message}, {"line", line}});
    return scriptErrorExit;
}

std::optional<std::string> ScriptRunner::execute(const ScriptCommand& c) {
    switch (c.verb) {
        case ScriptVerb::Frames:
            frames(c.count);
            break;
        // Each touch command is followed by one frame, so a down, a move and an up reach the game
        // in three separate frames.
        case ScriptVerb::TouchDown:
            finger_ = c.position;
            input_.pointerDown(finger, finger_);
            frames(1);
            break;
        case ScriptVerb::TouchMove:
            finger_ = c.position;
            input_.pointerMove(finger, finger_);
            frames(1);
            break;
        case ScriptVerb::TouchHold:
            frames(1);
            break;
        case ScriptVerb::TouchUp:
            // The command's own position is not used: the finger lifts where the last down or move
            // left it.
            input_.pointerUp(finger, finger_);
            frames(1);
            break;
        case ScriptVerb::Back:
            input_.backKey();
            frames(1);
            break;
        case ScriptVerb::Press:
            return press(c.name);
        case ScriptVerb::Scene:
            if (!engine_.scenes().load(c.name)) return "unknown scene \"" + c.name + "\"";
            frames(1);
            break;
        case ScriptVerb::StoreSetInt:
        case ScriptVerb::StoreSetFloat:
        case ScriptVerb::StoreSetText:
        case ScriptVerb::StoreDelete:
            return executeStore(c);
        // Takes the dump verbs; a verb added without its own case would land here too, and then
        // print the log.
        default:
            dump(c);
            break;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::executeStore(const ScriptCommand& c) {
    if (!store_) return std::string("this run has no saved store");
    if (c.verb == ScriptVerb::StoreSetInt) store_->setInt(c.name, c.intValue);
    if (c.verb == ScriptVerb::StoreSetFloat) store_->setFloat(c.name, c.floatValue);
    if (c.verb == ScriptVerb::StoreSetText) store_->setText(c.name, c.text);
    if (c.verb == ScriptVerb::StoreDelete) store_->deleteKey(c.name);
    return std::nullopt;
}

void ScriptRunner::dump(const ScriptCommand& c) {
    switch (c.verb) {
        case ScriptVerb::DumpStore:
            // Unlike the store commands, a dump without a store is no error: it prints an empty
            // object.
            if (store_)
                print(dumpStore(*store_));
            else
                print({{"dump", "store"}, {"values", nlohmann::ordered_json::object()}});
            break;
        case ScriptVerb::DumpScene:
            print(dumpScene(engine_));
            break;
        case ScriptVerb::DumpObject:
            print(dumpObject(engine_.world(), c.name));
            break;
        case ScriptVerb::DumpTag:
            print(dumpTag(engine_.world(), c.name));
            break;
        default:
            for (const px::LogLine& line : engine_.log().takeNew()) print(dumpLogLine(line));
            break;
    }
}

void ScriptRunner::frames(long n) {
    // Quit is tested before each frame, so if it is requested in the third of 100 frames, that one
    // finishes and the other 97 are skipped.
    for (long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.frame(frameDelta);
}

std::optional<std::string> ScriptRunner::press(const std::string& name) {
    px::SceneObject* obj = engine_.world().findByName(name);
    if (!obj) {
        // The second lookup only picks the message: an object found here but not above exists but
        // is inactive.
        if (findAnyByName(engine_.world(), name)) return "press: \"" + name + "\" is not active";
        return "press: no object named \"" + name + "\"";
    }
    auto* button = obj->getComponent<px::Button>();
    if (!button) return "press: \"" + name + "\" has no button";
    if (!button->isLive()) return "press: the button on \"" + name + "\" is disabled";
    if (!button->interactable()) return "press: the button on \"" + name + "\" is not interactable";
    button->click();
    return std::nullopt;
}

void ScriptRunner::print(const nlohmann::ordered_json& line) {
    // Indent -1 keeps each value on one line, and replace puts U+FFFD in place of invalid UTF-8,
    // which would otherwise throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace app
