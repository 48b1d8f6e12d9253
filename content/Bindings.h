#pragma once
// Bindings: the click actions authored on the interface buttons.

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "interface/UIManagerSript.h"

namespace content {

// Calls the interface manager's button handler with the button's name, while the manager lives.
inline std::function<void()> clicks(UIManagerSript& manager, std::string name) {
    return [ref = px::ComponentRef<UIManagerSript>(&manager), name = std::move(name)] {
        if (ref) ref->buttonClicks(name);
    };
}

}  // namespace content
