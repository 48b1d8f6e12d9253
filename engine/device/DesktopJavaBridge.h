#pragma once
// DesktopJavaBridge: the Java bridge on the desktop. It models android.content.Intent (action,
// type, extras, createChooser) and the running activity of the engine's player class. When the
// activity starts a chooser around a plain-text ACTION_SEND intent, the shared text goes to the
// clipboard (the Device's hook), a short notice "Link copied" shows for 2 s of real time as the
// screen object "ShareNotice", and one information line logs the text. Anything else it does
// not know is logged as an error and answers null.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/device/JavaBridge.h"

namespace px {

class DesktopJavaBridge : public JavaBridge, public System {
public:
    explicit DesktopJavaBridge(Engine& engine);
    ~DesktopJavaBridge() override;

    JavaValue getStatic(const std::string& className, const std::string& field) override;
    JavaObject construct(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue call(JavaObject target, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue callStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;

    // The class an object was made as ("" for null or unknown handles).
    std::string classOf(JavaObject handle) const;
    // The text shared last ("" before any share).
    const std::string& lastShared() const { return lastShared_; }
    // Seconds of real time the notice stays.
    static constexpr double noticeSeconds = 2;
    // Removes the notice when its time is up.
    void lateUpdate() override;

protected:
    // What a share does on this back end: clipboard, notice and log line.
    virtual void share(const std::string& subject, const std::string& text);

private:
    struct Object {
        std::string className;
        std::map<std::string, JavaValue> fields;  // "action", "type", extras by their key
    };
    Object* find(JavaObject handle);
    JavaObject make(std::string className);
    JavaValue unknown(const std::string& what);
    JavaValue startActivity(const std::vector<JavaValue>& args);

    std::map<std::uint32_t, Object> objects_;
    std::uint32_t nextId_ = 1;
    JavaObject activity_;
    std::string lastShared_;
    ObjectHandle notice_;
    double noticeUntil_ = 0;
};

}  // namespace px
