#pragma once
// RecordingJavaBridge: the desktop bridge's model of the Android classes, keeping every call in
// order for tests instead of touching the clipboard or the screen.

#include <string>
#include <vector>

#include "engine/device/DesktopJavaBridge.h"

namespace px {

// One bridge call: its kind ("getStatic", "construct", "call", "callStatic"), the class name or
// the object's class and handle ("android.content.Intent#3"), the member and the arguments.
struct JavaCall {
    std::string kind;
    std::string target;
    std::string member;
    std::vector<JavaValue> args;
};

class RecordingJavaBridge : public DesktopJavaBridge {
public:
    using DesktopJavaBridge::DesktopJavaBridge;

    JavaValue getStatic(const std::string& className, const std::string& field) override;
    JavaObject construct(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue call(JavaObject target, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue callStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;

    // Every call so far, in order.
    std::vector<JavaCall> calls;
    // Subject and text of each share the activity started, in order.
    std::vector<std::pair<std::string, std::string>> shares;

protected:
    void share(const std::string& subject, const std::string& text) override;
};

}  // namespace px
