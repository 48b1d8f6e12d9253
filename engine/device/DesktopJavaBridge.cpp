/*
 * Imitates a small part of Android's Java side by keeping each made object as a class name plus a
 * map of named fields, reached through a numeric handle. A share builds an intent with construct()
 * and call(), may wrap it with callStatic(), and passes it to startActivity on the activity
 * handle. That step unwraps and checks the intent before share() acts on it. share() leaves a
 * notice and a deadline, which lateUpdate() watches as an engine system. Requests outside this
 * path end in unknown().
 */
#include "engine/device/DesktopJavaBridge.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace px {

namespace {

constexpr const char* intentClass = "android.content.Intent";
constexpr const char* actionSend = "android.intent.action.SEND";
constexpr const char* actionChooser = "android.intent.action.CHOOSER";
// The extra names are both what getStatic() hands out and the keys startActivity() reads, so a
// value put under EXTRA_TEXT is found again.
constexpr const char* extraSubject = "android.intent.extra.SUBJECT";
constexpr const char* extraText = "android.intent.extra.TEXT";
constexpr const char* extraIntent = "android.intent.extra.INTENT";
constexpr const char* extraTitle = "android.intent.extra.TITLE";

// Gives nullptr when the value holds something other than text; the pointer lasts only as long as
// v keeps its string.
const std::string* textOf(const JavaValue& v) {
    return std::get_if<std::string>(&v);
}

}  // namespace

// Registration is what gets lateUpdate() called; the destructor must undo it so the engine keeps
// no pointer to a dead bridge.
DesktopJavaBridge::DesktopJavaBridge(Engine& engine) : JavaBridge(engine) {
    engine_.addSystem(this);
    activity_ = make("android.app.Activity");
}

DesktopJavaBridge::~DesktopJavaBridge() {
    engine_.removeSystem(this);
}

// Ids count up from 1, so the activity made in the constructor gets 1. Records are not erased
// while the bridge lives, and std::map keeps them in place, so an Object* stays valid while others
// are made.
JavaObject DesktopJavaBridge::make(std::string className) {
    JavaObject handle{nextId_++};
    objects_[handle.id] = Object{std::move(className), {}};
    return handle;
}

DesktopJavaBridge::Object* DesktopJavaBridge::find(JavaObject handle) {
    auto it = objects_.find(handle.id);
    return it == objects_.end() ? nullptr : &it->second;
}

std::string DesktopJavaBridge::classOf(JavaObject handle) const {
    auto it = objects_.find(handle.id);
    return it == objects_.end() ? std::string() : it->second.className;
}

JavaValue DesktopJavaBridge::unknown(const std::string& what) {
    engine_.log().error("JavaBridge: " + what + " is not available on the desktop");
    return {};
}

JavaValue DesktopJavaBridge::getStatic(const std::string& className, const std::string& field) {
    if (className == intentClass) {
        if (field == "ACTION_SEND") return std::string(actionSend);
        if (field == "ACTION_CHOOSER") return std::string(actionChooser);
        if (field == "EXTRA_SUBJECT") return std::string(extraSubject);
        if (field == "EXTRA_TEXT") return std::string(extraText);
    }
    if (className == playerClass && field == "currentActivity") return activity_;
    return unknown(className + "." + field);
}

JavaObject DesktopJavaBridge::construct(const std::string& className, const std::vector<JavaValue>& args) {
    if (className == intentClass && args.empty()) return make(className);
    unknown("new " + className);
    return {};
}

JavaValue DesktopJavaBridge::call(JavaObject target, const std::string& method,
                                  const std::vector<JavaValue>& args) {
    Object* o = find(target);
    if (!o) return unknown(method + " on a null object");
    if (o->className == intentClass) {
        // The setters return the target so that calls can be chained. A wrong argument count or
        // type falls through to unknown() at the end.
        if (method == "setAction" && args.size() == 1 && textOf(args[0])) {
            o->fields["action"] = args[0];
            return target;
        }
        if (method == "setType" && args.size() == 1 && textOf(args[0])) {
            o->fields["type"] = args[0];
            return target;
        }
        if (method == "putExtra" && args.size() == 2 && textOf(args[0])) {
            o->fields[*textOf(args[0])] = args[1];
            return target;
        }
    }
    if (target == activity_ && method == "startActivity" && args.size() == 1) return startActivity(args);
    return unknown(o->className + "." + method);
}

JavaValue DesktopJavaBridge::callStatic(const std::string& className, const std::string& method,
                                        const std::vector<JavaValue>& args) {
    if (className == intentClass && method == "createChooser" && args.size() == 2 &&
        std::holds_alternative<JavaObject>(args[0]) && find(std::get<JavaObject>(args[0]))) {
        JavaObject chooser = make(intentClass);
        Object& c = objects_[chooser.id];
        c.fields["action"] = std::string(actionChooser);
        // The chooser stores the intent's handle, not a copy, so extras added to the intent
        // afterwards still count when the activity starts.
        c.fields[extraIntent] = args[0];
        c.fields[extraTitle] = args[1];
        return chooser;
    }
    return unknown(className + "." + method);
}

// Relies on call() having checked that there is exactly one argument.
JavaValue DesktopJavaBridge::startActivity(const std::vector<JavaValue>& args) {
    const JavaObject* handle = std::get_if<JavaObject>(&args[0]);
    Object* chooser = handle ? find(*handle) : nullptr;
    if (!chooser) return unknown("startActivity without an intent");
    Object* intent = chooser;
    // An intent passed without a chooser has no inner handle and is used itself. Only one level of
    // wrapping is undone.
    if (const JavaValue* inner = &chooser->fields[extraIntent]; std::holds_alternative<JavaObject>(*inner))
        if (Object* wrapped = find(std::get<JavaObject>(*inner))) intent = wrapped;
    // Indexing adds an empty value for a missing field, which textOf() reports as nullptr;
    // pointers taken earlier survive such inserts in a std::map.
    const std::string* action = textOf(intent->fields["action"]);
    const std::string* type = textOf(intent->fields["type"]);
    const std::string* text = textOf(intent->fields[extraText]);
    if (!action || *action != actionSend || !type || *type != "text/plain" || !text)
        return unknown("an activity for this intent");
    const std::string* subject = textOf(intent->fields[extraSubject]);
    share(subject ? *subject : std::string(), *text);
    return {};
}

void DesktopJavaBridge::share(const std::string&, const std::string& text) {
    lastShared_ = text;
    if (Device* device = Device::of(engine_); device && device->clipboard) device->clipboard(text);
    engine_.log().info("Shared: " + text);
    // A share made while a notice still shows replaces it, and the new one gets its full time.
    if (SceneObject* old = notice_.get()) engine_.world().destroy(*old);
    SceneObject& notice = engine_.world().create("ShareNotice", Space::Screen);
    notice.transform().setPosition({540, 330, 0});
    // Lets the notice outlive a scene unload, since destroyScene() skips such roots.
    notice.setKeepAcrossLoads(true);
    auto& box = notice.addComponent<Image>(Vec2{460, 110}, 0, Color{0.11f, 0.13f, 0.25f, 0.9f});
    box.sortingOrder = 10500;
    box.raycastTarget = false;
    SceneObject& label = engine_.world().create("ShareNoticeText", notice);
    auto& t = label.addComponent<Text>("Link copied");
    t.fontSize = 52;
    t.bold = true;
    t.color = Color{1, 1, 1, 1};
    t.sortingOrder = 10501;
    notice_ = notice.handle();
    // A share at real time 10 sets the deadline to 12.
    noticeUntil_ = engine_.time().realTime + noticeSeconds;
}

void DesktopJavaBridge::lateUpdate() {
    // The handle gives nullptr if the notice was destroyed elsewhere, and then there is nothing to
    // do. The label is its child and goes with it.
    SceneObject* notice = notice_.get();
    if (notice && engine_.time().realTime >= noticeUntil_) {
        engine_.world().destroy(*notice);
        notice_ = {};
    }
}

}  // namespace px
