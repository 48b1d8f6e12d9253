#pragma once
// updateDialogEnable_script: tells the first home-screen visit of a launch from later ones, so
// the update dialog is offered at most once a launch. The first instance registers itself and
// lives across scene loads; each later one turns the offer off for its visit and removes itself.
// It works in the early creation stage, before the interface manager's main creation step.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Engine;
}

class UIManagerSript;

class updateDialogEnable_script : public px::BehaviourOf<updateDialogEnable_script> {
public:
    bool updateDialog = false;  // true in an instance that found an earlier one
    // The one registered instance of the launch (of this engine); empty until the first home visit.
    static px::ComponentRef<updateDialogEnable_script>& updateIntence(px::Engine& engine);
    px::ComponentRef<UIManagerSript> _uIManagerSript;  // the scene's interface manager

    void awake() override;
};
