#pragma once
// Templates: the authored prototypes of the home and play scenes, built into the world as
// detached templates each time a scene is built.

#include <vector>

#include "engine/core/Engine.h"

class UIManagerSript;

namespace content {

// What the scene builders hand to the behaviours that clone things.
struct FieldTemplates {
    std::vector<const px::SceneObject*> cannons;  // ten cannon looks, by "Selected_cannon"
    std::vector<const px::SceneObject*>
        stones;  // the generator's release list: the big stone, then the small
    const px::SceneObject* authoredSpeedStone = nullptr;  // "Enimy0": kept for later content, never released
    const px::SceneObject* smallStone = nullptr;          // split child
    const px::SceneObject* coin = nullptr;
    px::SceneObject* coinEffect = nullptr;  // pickup effect (its text changes at run time)
    const px::SceneObject* hitEffect = nullptr;
    const px::SceneObject* dust = nullptr;
    const px::SceneObject* pauseOverlay = nullptr;
    const px::SceneObject* levelChange = nullptr;
};

// The bullet templates every cannon draws from.
std::vector<const px::SceneObject*> makeBullets(px::Engine& engine);
// The ten cannons, each with its own look, sharing the bullets and the pause overlay.
std::vector<const px::SceneObject*> makeCannons(px::Engine& engine,
                                                const std::vector<const px::SceneObject*>& bullets,
                                                const px::SceneObject* pauseOverlay);
// Stones, coin, effects; fills everything of t except cannons, pause overlay and level change.
void makeStoneTemplates(px::Engine& engine, FieldTemplates& t);
// The pause overlay shown while the finger is lifted during play; each clone shows `menu` (the
// screen-space exit button, none on the home screen) while it lives.
const px::SceneObject* makePauseOverlay(px::Engine& engine, px::ObjectHandle menu = {});
// The pause overlay's screen-space part under ui: the "PouseExit" button, hidden until a pause.
px::SceneObject& buildPauseMenu(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager);

}  // namespace content
