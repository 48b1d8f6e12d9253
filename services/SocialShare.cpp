/*
 * Opens Android's share chooser with a text invitation to the game. The button handler stores the
 * subject and starts a sequence, which builds a send intent through the Java bridge at the end of
 * the frame.
 */
#include "services/SocialShare.h"

#include "engine/core/Engine.h"
#include "engine/device/JavaBridge.h"
#include "services/ServiceSettings.h"

void SocialShare::onShareBtn_Clicked() {
    shareSubject = storePageUrl(engine());
    startSequence(ShareButton());
}

px::Sequence SocialShare::ShareButton() {
    co_await px::endOfFrame();
    px::JavaBridge* bridge = px::JavaBridge::of(engine());
    // Where the engine offers no bridge, the press ends here with a log entry.
    if (!bridge) {
        log().error("Share: no Java bridge on this platform");
        co_return;
    }
    px::JavaClass intentClass(*bridge, "android.content.Intent");
    px::JavaObject intentObject = intentClass.newObject();
    bridge->call(intentObject, "setAction", {intentClass.getStatic("ACTION_SEND")});
    bridge->call(intentObject, "setType", {std::string("text/plain")});
    bridge->call(intentObject, "putExtra", {intentClass.getStatic("EXTRA_SUBJECT"), shareSubject});
    // The message ends in a line break, which puts the address on a line of its own.
    bridge->call(intentObject, "putExtra",
                 {intentClass.getStatic("EXTRA_TEXT"), shareMessage + storePageUrl(engine())});
    px::JavaClass player(*bridge, px::JavaBridge::playerClass);
    px::JavaValue activity = player.getStatic("currentActivity");
    px::JavaValue chooser =
        intentClass.callStatic("createChooser", {intentObject, std::string("Share your high score")});
    // The static field comes back as a variant; unless it holds an object there is no activity to
    // start the chooser from, and nothing is shown.
    if (const auto* a = std::get_if<px::JavaObject>(&activity)) bridge->call(*a, "startActivity", {chooser});
}
