/*
 * Ties each build index and scene name to its builder; the two shop screens share buildMenuScene
 * and differ only in the title passed, which also decides what that builder previews.
 */
#include "content/Scenes.h"

#include "content/SceneBuilders.h"
#include "engine/core/Engine.h"
#include "interface/SceneNames.h"

namespace content {

void registerScenes(px::Engine& engine) {
    auto& manager = engine.scenes();
    manager.add(scenes::HomeIndex, std::string(scenes::HomeScene), buildHomeScene);
    manager.add(scenes::PlayIndex, std::string(scenes::PlayScene), buildPlayScene);
    manager.add(scenes::CannonMenuIndex, std::string(scenes::CannonMenu), [](px::Engine& e) { buildMenuScene(e, "Cannons"); });
    manager.add(scenes::BackgroundMenuIndex, std::string(scenes::BackgroundMenu),
                [](px::Engine& e) { buildMenuScene(e, "Backgrounds"); });
}

}  // namespace content
