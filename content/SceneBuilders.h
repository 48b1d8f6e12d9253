#pragma once
// The builders of the four scenes.

#include <string>

namespace px {
class Engine;
}
class UIManagerSript;

namespace content {

void buildHomeScene(px::Engine& engine);
void buildPlayScene(px::Engine& engine);
void buildBackgroundMenuScene(px::Engine& engine);
void buildCannonMenuScene(px::Engine& engine);

// The interface manager object shared by every scene, with the cannon templates wired in.
UIManagerSript& makeInterfaceManager(px::Engine& engine);

}  // namespace content
