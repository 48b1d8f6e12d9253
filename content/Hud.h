#pragma once
// Hud: the interface of the play scene (top bar, level panel, progress bar, level-complete
// dialog, game-over panel) and the templates the play field shows over itself.

#include "engine/core/Engine.h"

class UIManagerSript;
class EnimyGenScript;

namespace content {

// Builds the play scene's interface under ui and wires it to the two managers.
void buildPlayHud(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager,
                  EnimyGenScript& generator);
// The coin counter in the top-left corner (both scenes).
void buildCoinCounter(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager);
// The level-change animation cloned under the level panel at each level-up.
const px::SceneObject* makeLevelChange(px::Engine& engine, EnimyGenScript& generator);

}  // namespace content
