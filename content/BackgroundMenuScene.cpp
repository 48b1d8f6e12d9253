// "BackgroundMenu": the background shop. Ten slides in a row that scrolls sideways, each a small
// picture of its theme with its name, a tick when chosen and a lock with the unlock level while
// out of reach; the dialog that explains a locked theme; the way home. The scene's own background
// is the chosen theme, so a choice shows at once behind the menu.
#include <string>
#include <tuple>

#include "content/Build.h"
#include "content/Catalog.h"
#include "content/Field.h"
#include "content/Hud.h"
#include "content/SceneBuilders.h"
#include "content/TextureNames.h"
#include "content/Themes.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "shop/BackgroundMenuRoles.h"
#include "shop/BackgroundMenuScript.h"
#include "shop/SlideStrip.h"

namespace content {

namespace {

constexpr int order = 100;
constexpr px::Vec2 slideSize{400, 760}, pictureSize{352, 626};
constexpr float slidePitch = 440;

static_assert(std::tuple_size_v<decltype(BackgroundMenuScript::BGUnlockLevel)> == catalog::themeCount,
              "one unlock level per theme");

// Slide i: a button whose first three children are the choice mark, the spare and the lock mark.
px::Button& slide(px::SceneObject& strip, int i, int unlockLevel) {
    const catalog::ThemeEntry& theme = catalog::themes[static_cast<std::size_t>(i)];
    const float x = (float(i) - float(catalog::themeCount - 1) * 0.5f) * slidePitch;
    px::Button& b = button(strip, "BackgroundSlide_" + std::to_string(i), tex::panel, slideSize, {x, 0},
                           colors::white, "", nullptr, order + 1);
    px::SceneObject& o = b.object();
    b.pressedColor = {0.85f, 0.9f, 1.f, 1};
    // 0: the choice mark, a green frame with a tick badge.
    px::SceneObject& mark =
        image(o, "selectMark", tex::panel, slideSize + px::Vec2{24, 24}, colors::green, {}, order).object();
    px::Image& badge =
        image(mark, "tickBadge", tex::button_round, {110, 110}, colors::green, {150, 330}, order + 6);
    icon(badge.object(), tex::icon_check, 64, order + 7);
    // 1: never shown.
    text(o, "spare", "", 40, {0, 0}, colors::white, order + 6);
    // 2: the lock mark, a dark veil with the lock and the level that opens the theme.
    px::SceneObject& lock = image(o, "lockMark", tex::shade, pictureSize,
                                  px::Color{0.05f, 0.06f, 0.16f, 0.62f}, {0, 30}, order + 4)
                                .object();
    lock.getComponent<px::Image>()->raycastTarget = false;
    image(lock, "lockIcon", tex::icon_lock, {150, 150}, colors::white, {0, 40}, order + 5);
    text(lock, "lockLevel", "Level " + std::to_string(unlockLevel), 52, {0, -80}, colors::gold, order + 5, 4);
    // Then the picture and the name.
    image(o, "picture", thumbnailTexture(theme), pictureSize, colors::white, {0, 30}, order + 2)
        .raycastTarget = false;
    text(o, "themeName", std::string(theme.displayName), 42, {0, -330}, colors::ink, order + 3, 0);
    return b;
}

// "PurchaseDialog": child 0 the close button, child 1 the message, then its panel.
px::SceneObject& purchaseDialog(px::SceneObject& ui) {
    px::SceneObject& dialog = image(ui, "PurchaseDialog", tex::shade, {1600, 3600},
                                    px::Color{0.04f, 0.05f, 0.12f, 0.6f}, {}, order + 20)
                                  .object();
    px::Button& close = button(dialog, "btnDialogClose", tex::button_round, {120, 120}, {380, 210},
                               colors::red, "", nullptr, order + 23);
    icon(close.object(), tex::icon_close, 62, order + 24);
    text(dialog, "message", "", 50, {0, -40}, colors::ink, order + 22, 0);
    image(dialog, "box", tex::panel, {880, 520}, colors::white, {0, 0}, order + 21);
    image(dialog, "lockIcon", tex::icon_lock, {120, 120}, colors::purple, {0, 120}, order + 22);
    dialog.setActive(false);
    return dialog;
}

}  // namespace

void buildBackgroundMenuScene(px::Engine& engine) {
    ensureArt(engine);
    buildBackdrop(engine);
    buildAudioManager(engine);
    UIManagerSript& manager = makeInterfaceManager(engine);
    px::SceneObject& ui = uiRoot(engine);
    buildCoinCounter(engine, ui, manager);
    image(ui, "titleRibbon", tex::title_strip, {820, 140}, colors::purple, {0, 640}, order);
    text(ui, "menuTitle", "Backgrounds", 80, {0, 644}, colors::white, order + 1, 6);
    text(ui, "menuHint", "Tap a background to use it", 46, {0, 520}, colors::white, order + 1, 5);

    auto& menu =
        engine.world().create("BackgroundMenu", px::Space::Screen).addComponent<BackgroundMenuScript>();
    px::SceneObject& strip = engine.world().create("Slider", ui);
    strip.transform().setLocalPosition({0, -20, 0});
    auto& scroll = strip.addComponent<SlideStrip>();
    scroll.contentWidth = float(catalog::themeCount - 1) * slidePitch + slideSize.x + 80;
    for (int i = 0; i < catalog::themeCount; ++i)
        menu.allBGSlide.push_back(&slide(strip, i, menu.BGUnlockLevel[static_cast<std::size_t>(i)]));
    // Open with the chosen theme in view.
    if (auto* store = engine.find<px::SavedStore>()) {
        const int chosen = catalog::clampIndex(keys::get(*store, keys::Selected_Theam), catalog::themeCount);
        scroll.scrollTo(-(float(chosen) - float(catalog::themeCount - 1) * 0.5f) * slidePitch);
    }
    menu.PurchaseDialog = &purchaseDialog(ui);

    px::Button& home = button(
        ui, "btnHome", tex::button_round, {150, 150}, {0, -800}, colors::red, "",
        [ref = px::ComponentRef<BackgroundMenuScript>(&menu)] {
            if (ref) ref->ButtonClick();
        },
        order + 2);
    icon(home.object(), tex::icon_home, 80, order + 3);
    anchorBottom(home.object());
}

}  // namespace content
