#include "interface/updateDialogEnable_script.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "interface/UIManagerSript.h"

void updateDialogEnable_script::awake() {
    _uIManagerSript = world().findObjectOfType<UIManagerSript>();
    UIManagerSript* manager = _uIManagerSript.get();
    if (!updateIntence) {
        if (manager) manager->checkupdate = true;
        updateDialog = false;
        updateIntence = this;
        object().setKeepAcrossLoads(true);
    } else {
        if (manager) manager->checkupdate = false;
        updateDialog = true;
        log().info("UpdateCalled2 = True");
        world().destroy(object());
    }
}
