#pragma once
// JavaBridge: the engine's bridge to the phone's Java classes: handles to named classes and to
// objects, static fields, constructors, calls and static calls, with plain values passed
// across. Back ends: the desktop one (DesktopJavaBridge) models the few Android classes the
// game uses; the recording one (RecordingJavaBridge) also keeps every call for tests.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace px {

class Engine;

// A handle to a Java object the bridge made or returned; 0 is null.
struct JavaObject {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaObject&) const = default;
};

// A value passed to or returned from Java.
using JavaValue = std::variant<std::monostate, bool, int, double, std::string, JavaObject>;

// A value as text for logs and tests: null, true, 3, "text", object#7.
std::string describe(const JavaValue& value);

class JavaBridge {
public:
    // Registers the bridge as the engine's JavaBridge service.
    explicit JavaBridge(Engine& engine);
    virtual ~JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;
    // The engine's bridge, or nullptr.
    static JavaBridge* of(Engine& engine);

    // The engine's player class, whose static "currentActivity" is the running activity.
    static constexpr const char* playerClass = "com.pellarix.engine.PlayerActivity";

    // A static field of a class (null when unknown).
    virtual JavaValue getStatic(const std::string& className, const std::string& field) = 0;
    // A new object of a class (null when the class is unknown).
    virtual JavaObject construct(const std::string& className, const std::vector<JavaValue>& args) = 0;
    // A method call on an object; its result (null for void or unknown methods).
    virtual JavaValue call(JavaObject target, const std::string& method,
                           const std::vector<JavaValue>& args) = 0;
    // A static method call on a class; its result.
    virtual JavaValue callStatic(const std::string& className, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;

protected:
    Engine& engine_;
};

// A handle to one named class, for readable call sites.
class JavaClass {
public:
    JavaClass(JavaBridge& bridge, std::string name) : bridge_(bridge), name_(std::move(name)) {}
    JavaObject newObject(const std::vector<JavaValue>& args = {}) { return bridge_.construct(name_, args); }
    JavaValue getStatic(const std::string& field) { return bridge_.getStatic(name_, field); }
    JavaValue callStatic(const std::string& method, const std::vector<JavaValue>& args) {
        return bridge_.callStatic(name_, method, args);
    }
    const std::string& name() const { return name_; }

private:
    JavaBridge& bridge_;
    std::string name_;
};

}  // namespace px
