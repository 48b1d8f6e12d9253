#pragma once
// ScriptCommand: one parsed line of a scripted run, with the script line it came from.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Math.h"

namespace app {

// What a script line asks for; `wait S` is parsed into Frames.
enum class ScriptVerb {
    Frames,         // run `count` frames
    TouchDown,      // press the finger at `position`, run one frame
    TouchMove,      // move the finger to `position`, run one frame
    TouchHold,      // run one frame with the finger still
    TouchUp,        // lift the finger where it is, run one frame
    Back,           // press and release the back key, run one frame
    Press,          // click the button on the object named `name` (no frame)
    StoreSetInt,    // store `intValue` under `name` (no frame)
    StoreSetFloat,  // store `floatValue` under `name` (no frame)
    StoreSetText,   // store `text` under `name` (no frame)
    StoreDelete,    // remove the key `name` (no frame)
    Scene,          // ask for the scene `name`, run the frame that loads it
    DumpStore,      // print every stored key
    DumpScene,      // print the scene name, time scale and active objects per tag
    DumpObject,     // print the object named `name`
    DumpTag,        // print the active objects tagged `name`
    DumpLog,        // print the log lines since the previous DumpLog
    Expect,         // compare a value of the game with `expected` (no frame)
};

// What an `expect` line looks at.
enum class ExpectSubject {
    Object,     // a field of `dump object name`: property is found, active, tag, space, x, y or text
    Store,      // the stored value of the key `name` (null: no such key)
    Scene,      // the active scene's name
    TimeScale,  // the game's time scale
    TagCount,   // the number of active objects tagged `name`
    Log,        // some kept log line of level `property` reads exactly `expected`
};

struct ScriptCommand {  // NOLINT(bugprone-exception-escape): only its json member may throw, while copying
    int line = 0;       // 1-based line of the script
    ScriptVerb verb = ScriptVerb::Frames;
    long count = 0;             // frames to run (Frames)
    px::Vec2 position{};        // logical screen pixels, y from the bottom (TouchDown/TouchMove)
    std::string name;           // object, scene, tag or store key
    std::string text;           // stored text (StoreSetText)
    std::int32_t intValue = 0;  // stored integer (StoreSetInt)
    float floatValue = 0;       // stored float (StoreSetFloat)
    ExpectSubject subject = ExpectSubject::Object;  // Expect
    std::string property;                           // Expect: object field or log level
    nlohmann::json expected;                        // Expect: the value wanted
};

}  // namespace app
