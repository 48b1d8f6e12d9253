#include "content/Scenes.h"

#include "engine/core/Engine.h"

namespace content {

void registerScenes(px::Engine& engine) {
    auto& scenes = engine.scenes();
    scenes.add(0, "HomeScene", [](px::Engine&) {});
    scenes.add(1, "PlayScene", [](px::Engine&) {});
    scenes.add(2, "CannonMenu", [](px::Engine&) {});
    scenes.add(3, "BackgroundMenu", [](px::Engine&) {});
}

}  // namespace content
