// "CannonMenu" and "BackgroundMenu": the shop screens' frame (title, coins, way home) around a
// preview of what is chosen now.
#include "content/Build.h"
#include "content/Catalog.h"
#include "content/TextureNames.h"
#include "content/Field.h"
#include "content/Hud.h"
#include "content/SceneBuilders.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/UIManagerSript.h"
#include "services/ADManager.h"

namespace content {

namespace {

constexpr int order = 100;

// Reads the saved index for the key, or the key's own default when the engine has no SavedStore.
// Either value goes through clampIndex with count before it is used to pick a texture.
int chosen(px::Engine& engine, keys::IntKey key, int count) {
    auto* store = engine.find<px::SavedStore>();
    return catalog::clampIndex(store ? keys::get(*store, key) : key.def, count);
}

// The sorting orders stack barrel, body, then wheels. The barrel reaches down to 50 - 117 = -67
// and the body up to -80 + 125 = 45, so the body covers the barrel's lowest 112 units.
void previewCannon(px::Engine& engine, px::SceneObject& card) {
    const int n = chosen(engine, keys::Selected_cannon, catalog::cannonCount);
    image(card, "previewBarrel", tex::cannon_barrel(n), {150, 234}, colors::white, {0, 50}, order + 2);
    image(card, "previewBody", tex::cannon_body(n), {400, 250}, colors::white, {0, -80}, order + 3);
    // Runs twice, placing wheels at x = -130 and x = 130.
    for (float side : {-1.f, 1.f})
        image(card, "previewWheel", tex::cannon_wheel(n), {134, 134}, colors::white, {side * 130, -165}, order + 4);
}

void previewTheme(px::Engine& engine, px::SceneObject& card) {
    const int n = chosen(engine, keys::Selected_Theam, catalog::themeCount);
    image(card, "previewTheme", tex::theme(n), {420, 746}, colors::white, {0, -30}, order + 2);
}

}  // namespace

void buildMenuScene(px::Engine& engine, const std::string& title) {
    ensureArt(engine);
    buildBackdrop(engine);
    buildAudioManager(engine);
    UIManagerSript& manager = makeInterfaceManager(engine);
    px::SceneObject& ui = uiRoot(engine);
    // The shade spans the whole reference screen, so it must not be a raycast target or it could
    // take presses meant for other elements. Order 90 keeps it under the frame, which starts at
    // 100.
    image(ui, "shade", tex::shade, {1080, 1920}, px::Color{0.04f, 0.05f, 0.14f, 0.35f}, {}, 90).raycastTarget = false;
    buildCoinCounter(engine, ui, manager);
    image(ui, "titleRibbon", tex::title_strip, {820, 140}, colors::purple, {0, 640}, order);
    text(ui, "menuTitle", title, 80, {0, 644}, colors::white, order + 1, 6);
    // The title also selects the preview: exactly "Cannons" gives the cannon card, and any other
    // title gives the theme card. Changing that caption in registerScenes means changing it here
    // too.
    const bool cannons = title == "Cannons";
    px::SceneObject& card =
        image(ui, "previewCard", tex::panel, cannons ? px::Vec2{620, 680} : px::Vec2{580, 1000}, px::Color{1, 1, 1, 0.92f},
              {0, cannons ? 120.f : 0.f}, order)
            .object();
    text(card, "previewCaption", cannons ? "Your cannon" : "Your background", 50, {0, cannons ? 270.f : 420.f},
         colors::ink, order + 5, 0);
    cannons ? previewCannon(engine, card) : previewTheme(engine, card);
    // Captures only the engine, by reference, because the button keeps this callback after the
    // builder has returned. Without an ADManager in the world, a press just loads the home scene.
    auto home = [&engine] {
        engine.scenes().load(scenes::HomeIndex);
        if (auto* ads = engine.world().findObjectOfType<ADManager>()) {
            ads->destroyBanner();
            ads->Show_interstitial();
        }
    };
    px::Button& back = button(ui, "btnBack", tex::button_round, {130, 130}, {430, 870}, colors::red, "", home, 110);
    icon(back.object(), tex::icon_home, 70, 111);
}

}  // namespace content
