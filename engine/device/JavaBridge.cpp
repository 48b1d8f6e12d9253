/*
 * Turns bridge values into text and keeps the engine's bridge registration in step with the
 * object's lifetime.
 */
#include "engine/device/JavaBridge.h"

#include "engine/core/Engine.h"

namespace px {

std::string describe(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // std::to_string prints six decimals, so 0.5 becomes "0.500000".
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        // A handle with id 0 prints the same as an empty value, so the text cannot tell them
        // apart.
        std::string operator()(JavaObject o) const { return o ? "object#" + std::to_string(o.id) : "null"; }
    };
    return std::visit(Visitor{}, value);
}

JavaBridge::JavaBridge(Engine& engine) : engine_(engine) {
    engine_.provide<JavaBridge>(this);
}

JavaBridge::~JavaBridge() {
    // Leaves the slot alone if another bridge has since registered.
    if (engine_.find<JavaBridge>() == this) engine_.provide<JavaBridge>(nullptr);
}

JavaBridge* JavaBridge::of(Engine& engine) {
    return engine.find<JavaBridge>();
}

}  // namespace px
