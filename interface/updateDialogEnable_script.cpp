/*
 * Keeps one registered instance in the engine's own state and lets awake() branch on whether that
 * slot is already filled. The result goes to the scene's UIManagerSript as checkupdate, true from
 * the first instance and false from a later one.
 */
#include "interface/updateDialogEnable_script.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "interface/UIManagerSript.h"

namespace {
struct UpdateInstance {
    px::ComponentRef<updateDialogEnable_script> one;
};
}  // namespace

px::ComponentRef<updateDialogEnable_script>& updateDialogEnable_script::updateIntence(px::Engine& engine) {
    return engine.state<UpdateInstance>().one;
}

void updateDialogEnable_script::awake() {
    // Held as a reference, so the assignment below fills the engine's slot and not a local copy.
    px::ComponentRef<updateDialogEnable_script>& registered = updateIntence(engine());
    _uIManagerSript = world().findObjectOfType<UIManagerSript>();
    UIManagerSript* manager = _uIManagerSript.get();
    if (!registered) {
        if (manager) manager->checkupdate = true;
        updateDialog = false;
        registered = this;
        object().setKeepAcrossLoads(true);
    } else {
        if (manager) manager->checkupdate = false;
        updateDialog = true;
        log().info("UpdateCalled2 = True");
        world().destroy(object());
    }
}
