#pragma once
// JSON dumps of a scripted run: the saved store, the scene, one object, the objects of a tag and
// log lines, each as one JSON object whose fields keep the order shown here, "dump" first.

#include <nlohmann/json.hpp>
#include <string_view>

namespace px {
class Engine;
class SavedStore;
class SceneObject;
class World;
struct LogLine;
}  // namespace px

namespace app {

// A JSON number: whole values as integers, others rounded to 6 significant digits; null when
// not finite.
nlohmann::ordered_json jsonNumber(double value);

// {"dump":"store","values":{KEY:value,...}}: ints and floats as numbers, texts as strings, keys
// sorted by their bytes.
nlohmann::ordered_json dumpStore(const px::SavedStore& store);

// {"dump":"scene","name":...,"timeScale":...,"tags":{TAG:count,...}}: active objects of the
// whole world counted by tag, "Untagged" left out, tags sorted.
nlohmann::ordered_json dumpScene(px::Engine& engine);

// {"dump":"object","name":...,"found":true,"active":...,"tag":...,"space":...,"x":...,"y":...,
// "text":...}, or {"dump":"object","name":...,"found":false}. The object is the active one
// findByName finds, else the first inactive one in hierarchy order; x and y are its world
// position in the units of its space; "text" is its first text (see objectText), left out
// when there is none.
nlohmann::ordered_json dumpObject(const px::World& world, std::string_view name);

// {"dump":"tag","tag":...,"objects":[{"name":...,"x":...,"y":...,"active":true},...]}: the
// active objects with the tag in hierarchy order.
nlohmann::ordered_json dumpTag(const px::World& world, std::string_view tag);

// {"dump":"log","level":"info"|"error","text":...}.
nlohmann::ordered_json dumpLogLine(const px::LogLine& line);

// The first object named `name` in hierarchy order, active or not, or nullptr.
px::SceneObject* findAnyByName(const px::World& world, std::string_view name);

}  // namespace app
