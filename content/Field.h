#pragma once
// Field: what the home and play scenes share: the cameras, the theme background, the play
// field with its ground, walls, boundaries and markers, the audio manager.

#include "engine/core/Engine.h"

namespace content {

// Scale of the stones' parent on the reference screen (stone templates are authored at 1:1).
inline constexpr float canvasScale = 0.74f;

struct FieldObjects {
    px::SceneObject* canvas = nullptr;        // "Canvas": field root at the screen centre
    px::SceneObject* cannonParent = nullptr;  // "perent": the placed cannon's parent, at the field origin
    px::SceneObject* spawn = nullptr;         // "PlayerSpawnPos"
    px::SceneObject* mainCamera = nullptr;
    px::SceneObject* ground = nullptr;
};

// Builds the field for a scene; `cannonLine` is the cannon's height line in field pixels.
FieldObjects buildField(px::Engine& engine, float cannonLine, const px::SceneObject* dust);
// The theme background and the main camera (World space).
px::SceneObject& buildBackdrop(px::Engine& engine);
// The one audio manager (a second one removes itself when it starts).
void buildAudioManager(px::Engine& engine);
// The UI root (Screen space): "UICanvas".
px::SceneObject& uiRoot(px::Engine& engine);

}  // namespace content
