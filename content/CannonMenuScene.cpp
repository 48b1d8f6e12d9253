// "CannonMenu": the cannon shop. Ten slides in a row that scrolls sideways, each the cannon as it
// looks in play with its name, and below it the price with a coin (or the level that unlocks it)
// while it is not owned, and a tick while it is chosen; the OK button, the dialog that explains a
// cannon out of reach, the coin total and the way home.
#include <string>

#include "content/Build.h"
#include "content/Catalog.h"
#include "content/Field.h"
#include "content/SceneBuilders.h"
#include "content/TextureNames.h"
#include "engine/core/Log.h"
#include "engine/store/SavedStore.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "services/ADManager.h"
#include "shop/CannonMenuRoles.h"
#include "shop/CannonMenuScript.h"
#include "shop/SlideStrip.h"

namespace content {

namespace {

constexpr int order = 100;
constexpr px::Vec2 slideSize{440, 700};
constexpr float slidePitch = 480, pictureY = 30;
constexpr px::Color plainSlide{1, 1, 1, 0.94f};
constexpr px::Color highlightedSlide = px::Color::hex(0xffe27a);
constexpr px::Color lockedTint{0.5f, 0.53f, 0.66f, 1};

static_assert(CannonMenuScript::cannonCount == catalog::cannonCount, "one shop slide per cannon");

// 12345678 as "12,345,678": prices on the tags read at a glance.
std::string grouped(int value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The cannon's name across the top of a slide.
void nameLabel(px::SceneObject& parent, int i) {
    text(parent, "cannonName", std::string(catalog::cannons[static_cast<std::size_t>(i)].displayName), 44,
         {0, 272}, colors::ink, order + 4, 0);
}

// Slide i: a button whose five children are the choice mark, the locked look, the picture, the
// spare and the price tag, in that order.
px::Button& slide(px::SceneObject& strip, int i, int unlockLevel, int price, bool levelReached) {
    const float x = (float(i) - float(catalog::cannonCount - 1) * 0.5f) * slidePitch;
    px::Button& b = button(strip, "CannonSlide_" + std::to_string(i), tex::panel, slideSize, {x, 0},
                           plainSlide, "", nullptr, order + 1);
    px::SceneObject& o = b.object();
    b.pressedColor = {0.85f, 0.9f, 1.f, 1};
    const std::string picture = catalog::cannonShopTexture(i);

    // 0: the choice mark, a green frame with a tick badge.
    px::SceneObject& mark = asRole(
        image(o, "choiceMark", tex::panel, slideSize + px::Vec2{28, 28}, colors::green, {}, order).object(),
        CannonSlideChild::ChoiceMark);
    px::Image& tick =
        image(mark, "tickBadge", tex::button_round, {100, 100}, colors::green, {205, 345}, order + 6);
    icon(tick.object(), tex::icon_check, 60, order + 7);

    // 1: the cannon not yet owned, with its name; dimmed under a lock while its level is ahead.
    px::SceneObject& locked =
        asRole(image(o, "lockedLook", picture, {360, 360}, levelReached ? colors::white : lockedTint,
                     {0, pictureY}, order + 2)
                   .object(),
               CannonSlideChild::LockedLook);
    nameLabel(locked, i);

    // 2: the cannon owned, in full colour, with its name; the dialog shows this picture too.
    px::SceneObject& owned =
        asRole(image(o, "picture", picture, {360, 360}, colors::white, {0, pictureY}, order + 2).object(),
               CannonSlideChild::Picture);
    nameLabel(owned, i);
    text(owned, "ownedCaption", "Owned", 40, {0, -300}, colors::green, order + 4, 0);

    // 3: never shown.
    asRole(text(o, "spare", "", 40, {}, colors::white, order + 4), CannonSlideChild::Spare);

    // 4: the price with a coin once the level is reached, else the level that unlocks it.
    px::SceneObject& tag = asRole(image(o, "priceTag", tex::button, {340, 104},
                                        levelReached ? colors::orange : colors::purple, {0, -288}, order + 3)
                                      .object(),
                                  CannonSlideChild::PriceTag);
    if (levelReached) {
        image(tag, "coin", tex::coin_small_icon, {62, 62}, colors::white, {-118, 4}, order + 4);
        text(tag, "price", grouped(price), 46, {30, 4}, colors::white, order + 4, 4);
    } else {
        image(tag, "lock", tex::icon_lock, {60, 60}, colors::white, {-112, 4}, order + 4);
        text(tag, "unlockLevel", "Level " + std::to_string(unlockLevel), 46, {28, 4}, colors::white,
             order + 4, 4);
        image(locked, "lockBadge", tex::icon_lock, {120, 120}, colors::white.withAlpha(0.9f), {0, 10},
              order + 3);
    }
    return b;
}

// "PurchaseDialog": child 0 the close button, child 1 the message, child 2 the picture, then its box.
// Its shade is larger than the canvas, so the bands beside a letterboxed canvas are dimmed too.
px::SceneObject& purchaseDialog(px::SceneObject& ui) {
    px::SceneObject& dialog = image(ui, "PurchaseDialog", tex::shade, {1080 * 3, 1920 * 3},
                                    px::Color{0.04f, 0.05f, 0.12f, 0.62f}, {}, order + 20)
                                  .object();
    px::Button& close = asRole(button(dialog, "btnDialogClose", tex::button_round, {124, 124}, {360, 380},
                                      colors::red, "", nullptr, order + 24),
                               CannonDialogChild::Close);
    icon(close.object(), tex::icon_close, 64, order + 25);
    asRole(text(dialog, "message", "", 52, {0, -170}, colors::ink, order + 23, 0),
           CannonDialogChild::Message);
    asRole(image(dialog, "picture", catalog::cannonShopTexture(0), {330, 330}, colors::white, {0, 120},
                 order + 23),
           CannonDialogChild::Picture);
    image(dialog, "box", tex::panel, {820, 860}, colors::white, {0, 20}, order + 21);
    image(dialog, "ribbon", tex::title_strip, {700, 120}, colors::orange, {0, 420}, order + 22);
    text(dialog, "title", "Not yet!", 62, {0, 424}, colors::white, order + 23, 5);
    dialog.setActive(false);
    return dialog;
}

// The coin total in the top-left corner, as the other screens show it; the text grows rightwards
// from the coin, so the longest total ("1000.00 K") stays inside the box.
px::Text& coinBox(px::SceneObject& ui) {
    px::SceneObject& box = anchorTop(
        image(ui, "coinBox", tex::panel_dark, {370, 96}, px::Color{1, 1, 1, 0.8f}, {-335, 870}, order)
            .object());
    image(box, "coinIcon", tex::coin_small_icon, {72, 72}, colors::white, {-138, 0}, order + 1);
    px::Text& total = text(box, "TotalCoin", "10", 46, {-92, 0}, colors::gold, order + 1, 4);
    total.alignment = px::TextAlign::Left;
    return total;
}

}  // namespace

void buildCannonMenuScene(px::Engine& engine) {
    ensureArt(engine);
    buildBackdrop(engine);
    buildAudioManager(engine);
    // The interface manager takes the back key home, as on every screen but the home screen.
    makeInterfaceManager(engine);
    px::SceneObject& ui = uiRoot(engine);
    image(ui, "shade", tex::shade, {1080 * 3, 1920 * 3}, px::Color{0.04f, 0.05f, 0.14f, 0.3f}, {}, 90)
        .raycastTarget = false;
    image(ui, "titleRibbon", tex::title_strip, {820, 140}, colors::purple, {0, 660}, order);
    text(ui, "menuTitle", "Cannons", 80, {0, 664}, colors::white, order + 1, 6);
    text(ui, "menuHint", "Tap a cannon, then OK", 46, {0, 540}, colors::white, order + 1, 5);

    px::SceneObject& holder = engine.world().create("CannonMenu", px::Space::Screen);
    auto& menu = holder.addComponent<CannonMenuScript>();
    menu.clr = {plainSlide, highlightedSlide};
    menu.TotalCoin = &coinBox(ui);

    const px::SavedStore* store = engine.find<px::SavedStore>();
    const int level =
        store ? px::numbers::parseWholeNumber32(keys::get(*store, keys::Current_Level)).value_or(1) : 1;
    px::SceneObject& strip = engine.world().create("Slider", ui);
    strip.transform().setLocalPosition({0, 40, 0});
    auto& scroll = strip.addComponent<SlideStrip>();
    scroll.contentWidth = float(catalog::cannonCount - 1) * slidePitch + slideSize.x + 80;
    for (int i = 0; i < catalog::cannonCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        slide(strip, i, menu.cannonUnloacLevel[at], menu.CannonPrice[at],
              level >= menu.cannonUnloacLevel[at]);
    }
    menu.Slider = strip.handle();
    // Open with the chosen cannon in the middle.
    const int chosen =
        catalog::clampIndex(store ? keys::get(*store, keys::Selected_cannon) : 0, catalog::cannonCount);
    scroll.scrollTo(-(float(chosen) - float(catalog::cannonCount - 1) * 0.5f) * slidePitch);

    menu.btnOk =
        &button(ui, "btnOk", tex::button, {440, 150}, {0, -500}, colors::green, "OK", nullptr, order + 2);
    menu.PurchaseDialog = purchaseDialog(ui).handle();

    // The home button leaves the menu as every way out of it does: the banner goes, and an
    // interstitial shows when one is loaded. The back key goes through the interface manager.
    px::Button& home = button(
        ui, "btnBack", tex::button_round, {130, 130}, {430, 870}, colors::red, "",
        [&engine] {
            engine.scenes().load(scenes::HomeIndex);
            if (auto* ads = engine.world().findObjectOfType<ADManager>()) {
                ads->destroyBanner();
                ads->Show_interstitial();
            }
        },
        order + 2);
    icon(home.object(), tex::icon_home, 70, order + 3);
    anchorTop(home.object());
}

}  // namespace content
