/*
 * Turns live engine state into JSON for scripted runs. The scene dump and the name search share
 * one depth-first walk over the world's roots, which a visitor can stop early; the object and tag
 * dumps ask the World for their objects first. Stored floats, the time scale and positions pass
 * through jsonNumber, so the same value reads the same wherever it is dumped.
 */
#include "app/JsonDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/Tags.h"

namespace app {

namespace {

const char* spaceName(px::Space space) {
    switch (space) {
        case px::Space::Field:
            return "field";
        case px::Space::Screen:
            return "screen";
        default:
            return "world";
    }
}

// Visits obj and its subtree in hierarchy order until visit returns true; true when it did.
bool walk(px::SceneObject& obj, const std::function<bool(px::SceneObject&)>& visit) {
    // The parent is tested before its children, and true travels up through every level, so
    // nothing after the first hit is visited.
    if (visit(obj)) return true;
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        if (walk(obj.child(i), visit)) return true;
    return false;
}

bool walkWorld(const px::World& world, const std::function<bool(px::SceneObject&)>& visit) {
    for (const auto& root : world.roots())
        if (walk(*root, visit)) return true;
    return false;
}

}  // namespace

// Prints to six significant digits and reads the text back, which drops float noise: 0.1f widened
// to double is about 0.1000000015, prints as "0.1" and returns as 0.1. 1234567 prints as
// "1.23457e+06" and becomes the integer 1234570.
nlohmann::ordered_json jsonNumber(double value) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    double rounded = std::strtod(text, nullptr);
    // Below 9.0e15 a double holds whole numbers exactly and they fit a long long, so the cast
    // loses nothing; larger ones stay floating point. Negative zero comes out as 0.
    if (std::trunc(rounded) == rounded && std::fabs(rounded) < 9.0e15) return static_cast<long long>(rounded);
    return rounded;
}

nlohmann::ordered_json dumpStore(const px::SavedStore& store) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const px::StoredEntry& e : store.entries()) {
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) {
            values[e.key] = *i;
        } else if (const auto* f = std::get_if<float>(&e.value)) {
            values[e.key] = jsonNumber(*f);
        } else {
            // Text is the remaining case; std::get would throw if the variant held yet another
            // type.
            values[e.key] = std::get<std::string>(e.value);
        }
    }
    return {{"dump", "store"}, {"values", std::move(values)}};
}

nlohmann::ordered_json dumpScene(px::Engine& engine) {
    std::map<std::string, int> counts;
    walkWorld(engine.world(), [&](px::SceneObject& obj) {
        if (obj.activeInHierarchy() && obj.tag() != tags::Untagged) ++counts[obj.tag()];
        // Returning false keeps the walk going, so the entire world is counted.
        return false;
    });
    // ordered_json keeps insertion order, so the map's sorting carries over to the output.
    nlohmann::ordered_json tags = nlohmann::ordered_json::object();
    for (const auto& [tag, n] : counts) tags[tag] = n;
    return {{"dump", "scene"},
            {"name", engine.scenes().activeName()},
            {"timeScale", jsonNumber(engine.time().timeScale)},
            {"tags", std::move(tags)}};
}

px::SceneObject* findAnyByName(const px::World& world, std::string_view name) {
    px::SceneObject* found = nullptr;
    walkWorld(world, [&](px::SceneObject& obj) {
        if (obj.name() != name) return false;
        found = &obj;
        return true;
    });
    return found;
}

nlohmann::ordered_json dumpObject(const px::World& world, std::string_view name) {
    px::SceneObject* obj = world.findByName(name);
    // The second try accepts inactive objects too, so an active object wins even when an inactive
    // one of that name comes earlier in the hierarchy.
    if (!obj) obj = findAnyByName(world, name);
    nlohmann::ordered_json out = {{"dump", "object"}, {"name", name}, {"found", obj != nullptr}};
    // A miss ends after these three fields; checkExpectation then reads the others as null.
    if (!obj) return out;
    bool active = obj->activeInHierarchy();
    px::Vec3 p = obj->transform().position();
    out["active"] = active;
    out["tag"] = obj->tag();
    out["space"] = spaceName(obj->space());
    out["x"] = jsonNumber(p.x);
    out["y"] = jsonNumber(p.y);
    // A hidden object shows what its hidden texts say; a shown one what is shown.
    if (const px::Text* text = px::Text::firstInSubtree(*obj, !active)) out["text"] = text->text;
    return out;
}

nlohmann::ordered_json dumpTag(const px::World& world, std::string_view tag) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (px::SceneObject* obj : world.findAllWithTag(tag)) {
        px::Vec3 p = obj->transform().position();
        objects.push_back({{"name", obj->name()},
                           {"x", jsonNumber(p.x)},
                           {"y", jsonNumber(p.y)},
                           {"active", obj->activeInHierarchy()}});
    }
    return {{"dump", "tag"}, {"tag", tag}, {"objects", std::move(objects)}};
}

nlohmann::ordered_json dumpLogLine(const px::LogLine& line) {
    return {{"dump", "log"},
            {"level", line.level == px::LogLevel::Error ? "error" : "info"},
            {"text", line.text}};
}

}  // namespace app
