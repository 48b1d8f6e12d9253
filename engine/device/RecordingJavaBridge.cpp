/*
 * Each overridden entry point appends a JavaCall and then returns whatever the desktop bridge
 * answers, so recording does not change results. Entries go in before forwarding, so a call stands
 * ahead of anything recorded while it is handled.
 */
#include "engine/device/RecordingJavaBridge.h"

namespace px {

JavaValue RecordingJavaBridge::getStatic(const std::string& className, const std::string& field) {
    calls.push_back({"getStatic", className, field, {}});
    return DesktopJavaBridge::getStatic(className, field);
}

JavaObject RecordingJavaBridge::construct(const std::string& className, const std::vector<JavaValue>& args) {
    // "<init>" is the JVM's own name for a constructor.
    calls.push_back({"construct", className, "<init>", args});
    return DesktopJavaBridge::construct(className, args);
}

JavaValue RecordingJavaBridge::call(JavaObject target, const std::string& method,
                                    const std::vector<JavaValue>& args) {
    // Adding the handle's id tells two objects of one class apart.
    calls.push_back({"call", classOf(target) + "#" + std::to_string(target.id), method, args});
    return DesktopJavaBridge::call(target, method, args);
}

JavaValue RecordingJavaBridge::callStatic(const std::string& className, const std::string& method,
                                          const std::vector<JavaValue>& args) {
    calls.push_back({"callStatic", className, method, args});
    return DesktopJavaBridge::callStatic(className, method, args);
}

// Stores the pair without calling the base version.
void RecordingJavaBridge::share(const std::string& subject, const std::string& text) {
    shares.emplace_back(subject, text);
}

}  // namespace px
