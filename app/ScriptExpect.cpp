/*
 * Decides whether one expect command holds. actualValue fetches what the command looks at, partly
 * through the same dumps a script can print, with null standing for an absent value; comparable
 * then brings both sides to one form before they are tested for equality. A mismatch carries the
 * wanted value as the script wrote it, not the rounded one.
 */
#include "app/ScriptExpect.h"

#include "app/JsonDump.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SavedStore.h"

namespace app {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Numbers as the dumps print them, so 0.1 stored as a float meets 0.1 written in the script.
nlohmann::json comparable(const nlohmann::json& v) {
    // Whole numbers meet as well: 1.0 and 1 both become the integer 1. Other types stay as they
    // are, so the text "1" does not equal the number 1.
    return v.is_number() ? nlohmann::json(jsonNumber(v.get<double>())) : v;
}

// The value an expectation looks at, and how the mismatch names it.
std::pair<std::string, nlohmann::json> actualValue(const ScriptCommand& c, px::Engine& engine,
                                                   const px::SavedStore* store) {
    switch (c.subject) {
        case ExpectSubject::Object: {
            nlohmann::ordered_json o = dumpObject(engine.world(), c.name);
            // A field the dump lacks reads as null, so expecting null for "text" holds for an
            // object without text and for a missing object.
            nlohmann::json v = o.contains(c.property) ? nlohmann::json(o[c.property]) : nlohmann::json();
            return {"object " + quoted(c.name) + " " + c.property, v};
        }
        case ExpectSubject::Store: {
            nlohmann::json v;
            // Without a store the value is null, just as for an unknown key.
            if (store) {
                nlohmann::ordered_json values = dumpStore(*store)["values"];
                if (values.contains(c.name)) v = values[c.name];
            }
            return {"store " + quoted(c.name), v};
        }
        case ExpectSubject::Scene:
            return {"scene", engine.scenes().activeName()};
        case ExpectSubject::TimeScale:
            return {"timeScale", nlohmann::json(jsonNumber(engine.time().timeScale))};
        case ExpectSubject::TagCount:
            return {"tag " + quoted(c.name) + " count", engine.world().countWithTag(c.name)};
        case ExpectSubject::Log: {
            const px::LogLevel level = c.property == "error" ? px::LogLevel::Error : px::LogLevel::Info;
            // The parser admits only string values for log expectations; get_ref would throw on
            // another type.
            const std::string& text = c.expected.get_ref<const std::string&>();
            // A hit hands back the wanted text itself, so the comparison succeeds; a miss gives
            // null, which equals no string.
            return {"log " + c.property,
                    engine.log().contains(level, text) ? nlohmann::json(text) : nlohmann::json()};
        }
    }
    return {"", nullptr};
}

}  // namespace

std::optional<ExpectMismatch> checkExpectation(const ScriptCommand& c, px::Engine& engine,
                                               const px::SavedStore* store) {
    auto [what, actual] = actualValue(c, engine, store);
    if (comparable(actual) == comparable(c.expected)) return std::nullopt;
    return ExpectMismatch{std::move(what), c.expected, std::move(actual)};
}

}  // namespace app
