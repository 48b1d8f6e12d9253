#pragma once
// The game's four scenes by build index: 0 "HomeScene", 1 "PlayScene", 2 "CannonMenu",
// 3 "BackgroundMenu".

namespace px {
class Engine;
}

namespace content {

// Registers the four scenes with the engine's scene manager.
void registerScenes(px::Engine& engine);

}  // namespace content
