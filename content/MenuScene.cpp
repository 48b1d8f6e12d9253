// "CannonMenu" and "BackgroundMenu": the shop screens' frame (title, coins, way home).
#include "content/Build.h"
#include "content/Field.h"
#include "content/Hud.h"
#include "content/SceneBuilders.h"
#include "interface/UIManagerSript.h"

namespace content {

void buildMenuScene(px::Engine& engine, const std::string& title) {
    ensureArt(engine);
    buildBackdrop(engine);
    buildAudioManager(engine);
    UIManagerSript& manager = makeInterfaceManager(engine);
    px::SceneObject& ui = uiRoot(engine);
    image(ui, "shade", "shade", {1080, 1920}, px::Color{0.04f, 0.05f, 0.14f, 0.35f}, {}, 90);
    buildCoinCounter(engine, ui, manager);
    image(ui, "titleRibbon", "title_strip", {820, 140}, colors::purple, {0, 640}, 100);
    text(ui, "menuTitle", title, 80, {0, 644}, colors::white, 101, 6);
    image(ui, "menuBox", "panel", {940, 1060}, px::Color{1, 1, 1, 0.92f}, {0, -20}, 100);
    auto home = [&engine] { engine.scenes().load(0); };
    px::Button& back = button(ui, "btnBack", "button_round", {130, 130}, {430, 870}, colors::red, "", home, 110);
    icon(back.object(), "icon_home", 70, 111);
}

}  // namespace content
