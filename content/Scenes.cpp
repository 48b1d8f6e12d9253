#include "content/Scenes.h"

#include "content/SceneBuilders.h"
#include "engine/core/Engine.h"

namespace content {

void registerScenes(px::Engine& engine) {
    auto& scenes = engine.scenes();
    scenes.add(0, "HomeScene", buildHomeScene);
    scenes.add(1, "PlayScene", buildPlayScene);
    scenes.add(2, "CannonMenu", buildCannonMenuScene);
    scenes.add(3, "BackgroundMenu", [](px::Engine& e) { buildMenuScene(e, "Backgrounds"); });
}

}  // namespace content
