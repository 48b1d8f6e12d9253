// "HomeScene": the cannon on its stand, the logo, the upgrade panel and the menus.
#include "content/Bindings.h"
#include "content/Build.h"
#include "content/Field.h"
#include "content/Hud.h"
#include "content/OfflinePanels.h"
#include "content/SceneBuilders.h"
#include "content/Templates.h"
#include "content/TextureNames.h"
#include "engine/render/CanvasView.h"
#include "engine/ui/Animator.h"
#include "interface/UIManagerSript.h"
#include "services/ADManager.h"
#include "services/SocialShare.h"

namespace content {

namespace {

// Base sorting layer of the home widgets: panels sit on it, captions one above, buttons two above
// and their icons three above. The drop-down (160) and the exit panel (200 to 202) have their own
// numbers, so keep this range below them.
constexpr int order = 100;

// Makes a button with no caption and puts the glyph on it as a child, one layer up and at 52
// percent of the size, so a 130 button carries an icon of about 68. The button is returned so that
// callers can add a second action or anchor it.
px::Button& roundButton(px::SceneObject& parent, const char* name, std::string_view glyph, px::Vec2 at,
                        px::Color tint, std::function<void()> action, float size = 130,
                        int layer = order + 2) {
    px::Button& b =
        button(parent, name, tex::button_round, {size, size}, at, tint, "", std::move(action), layer);
    icon(b.object(), glyph, size * 0.52f, layer + 1);
    return b;
}

// Builds the panel and hands the manager the title strip, its colours and the buy button. The four
// selectors differ only in name, glyph and tint, so they come from one table.
void buildUpgradePanel(px::SceneObject& ui, UIManagerSript& m) {
    px::SceneObject& panel =
        image(ui, "upgradePanel", tex::panel, {1000, 360}, px::Color{1, 1, 1, 0.95f}, {0, 440}, order)
            .object();
    px::Image& strip =
        image(panel, "Tital_panel", tex::title_strip, {940, 96}, colors::orange, {0, 120}, order + 1);
    m.Tital_panel = strip.object().handle();
    // The same four colours, in the same order, as the selectors' tints below; keep both lists in
    // step. The strip itself starts in the first one, orange.
    m.titalLineColor = {colors::orange, colors::red, colors::gold, colors::purple};
    text(strip.object(), "btntital_text", "Fire Speed", 54, {0, 2}, colors::white, order + 2, 4);
    struct Selector {
        const char* name;
        std::string_view glyph;
        px::Color tint;
    };
    // Each selector is named as the upgrade it passes to the handler.
    const Selector selectors[] = {{"FireSpeed", tex::icon_lightning, colors::orange},
                                  {"FirePower", tex::icon_power, colors::red},
                                  {"Coins", tex::coin_small_icon, colors::gold},
                                  {"OfflineEarning", tex::icon_clock, colors::purple}};
    // Centre of the first selector. Steps of 122 with buttons 112 wide leave gaps of 10: the
    // centres are -410, -288, -166 and -44, so the row ends at 12, left of the amount at 112 and
    // the buy button, which starts at 205.
    float x = -410;
    for (const Selector& s : selectors) {
        roundButton(panel, s.name, s.glyph, {x, -40}, s.tint, clicks(m, s.name), 112);
        x += 122;
    }
    text(panel, "amtCaption", "Now", 34, {112, 20}, colors::ink, order + 1, 0);
    text(panel, "amt_text", "3", 54, {112, -40}, colors::ink, order + 1, 0);
    // The caption is empty because the coin and the price are separate children, placed left and
    // right of the centre. Its right edge, 350 + 145 = 495, just fits the panel's half width of
    // 500.
    px::Button& buy = button(panel, "btnUpgrade", tex::button, {290, 130}, {350, -40}, colors::green, "",
                             clicks(m, "btnUpgrade"), order + 2);
    image(buy.object(), "coin", tex::coin_small_icon, {56, 56}, colors::white, {-88, 6}, order + 3);
    text(buy.object(), "UpgradeValue_text", "10", 46, {42, 6}, colors::white, order + 3, 4);
    m.btn_Upgrade = &buy;
}

// Builds the drop-down: three buttons under one parent whose animator shows or hides them by the
// "isHidden" flag. The manager receives that animator, and the settings button, which stays
// outside the parent, asks the manager to toggle it.
void buildSlideMenu(px::Engine& engine, px::SceneObject& ui, UIManagerSript& m) {
    px::SceneObject& menu = engine.world().create("contentPanel", ui);
    menu.transform().setLocalPosition({440, 750, 0});
    anchorTop(menu);
    constexpr int above = 160;  // a drop-down over the upgrade panel
    px::Button& sound = roundButton(menu, "btnSoundOff", tex::icon_sound_on, {0, 0}, colors::blue,
                                    clicks(m, "btnSoundOff"), 110, above);
    m.soundButton = &sound;
    // Index 0 is the "off" picture and index 1 the "on" picture, so a sound flag can serve as the
    // index. The button is created with the "on" icon.
    m.soundBtn = {texture(engine, tex::icon_sound_off, "soundBtn"),
                  texture(engine, tex::icon_sound_on, "soundBtn")};
    roundButton(menu, "Rate_Us", tex::icon_star, {0, -125}, colors::gold, clicks(m, "Rate_Us"), 110, above);
    px::Button& share = roundButton(menu, "btnShare", tex::icon_share, {0, -250}, colors::green,
                                    clicks(m, "btnShare"), 110, above);
    auto& social = engine.world().create("SocialShare").addComponent<SocialShare>();
    // Added beside the handler from clicks(). The reference is tested at click time, so a press
    // does nothing if the share component has gone by then.
    share.addAction([ref = px::ComponentRef<SocialShare>(&social)] {
        if (ref) ref->onShareBtn_Clicked();
    });
    auto& anim = menu.addComponent<px::Animator>();
    // Starts true to agree with the default state "Hidden"; a false start would open the menu at
    // once.
    anim.addBool("isHidden", true);
    anim.unscaledTime = true;
    px::AnimationClip shown(0.25f), hidden(0.25f);
    for (const char* child : {"btnSoundOff", "Rate_Us", "btnShare"}) {
        // Activates the child at time 0, before it grows, because the hiding clip leaves it
        // inactive and a scale alone would not bring it back.
        shown.track(px::TrackProperty::Active, child).key(0, 1.f);
        shown.track(px::TrackProperty::Scale, child)
            .key(0, px::Vec2{0.2f, 0.2f})
            .key(0.25f, px::Vec2{1, 1}, px::Ease::OutBack);
        hidden.track(px::TrackProperty::Scale, child)
            .key(0, px::Vec2{1, 1})
            .key(0.2f, px::Vec2{0.2f, 0.2f}, px::Ease::InQuad);
        // Switches the child off at 0.2, the moment its shrinking ends. Earlier would cut the
        // movement short; without this key a button at a fifth of its size would remain.
        hidden.track(px::TrackProperty::Active, child).key(0, 1.f).key(0.2f, 0.f);
    }
    anim.addState("Hidden", hidden);
    anim.addState("Shown", shown);
    anim.setDefaultState("Hidden");
    anim.addTransition("", "Shown").whenBool("isHidden", false);
    anim.addTransition("", "Hidden").whenBool("isHidden", true);
    m.contentPanel = &anim;
    // A child of the UI root and not of the menu, since it must stay usable while the menu is
    // hidden. At y 875 it continues the menu's spacing of 125: 875, 750, 625, 500.
    px::Button& settings = roundButton(ui, "btnSetting", tex::icon_menu, {440, 875}, colors::purple,
                                       clicks(m, "btnSetting"), 110);
    anchorTop(settings.object());
    settings.addAction([ref = px::ComponentRef<UIManagerSript>(&m)] {
        if (ref) ref->ToggleMenu();
    });
}

// Builds the leave question above all the home layers, starts it inactive and gives the manager
// its handle to open it with. "Exit" is left to the manager's handler, while "Stay" also closes
// the panel here.
void buildExitPanel(px::Engine& engine, px::SceneObject& ui, UIManagerSript& m) {
    px::SceneObject& exit = engine.world().create("Exitgame_panel", ui);
    screenShade(exit, 200, 0.6f);
    px::SceneObject& box = image(exit, "box", tex::panel, {820, 560}, colors::white, {0, 0}, 201).object();
    text(box, "question", "Leave Pellarix?", 64, {0, 150}, colors::ink, 202, 0);
    text(box, "sub", "Your coins are saved.", 40, {0, 70}, colors::ink.withAlpha(0.7f), 202, 0);
    button(box, "Exit", tex::button, {320, 130}, {-170, -120}, colors::red, "Exit", clicks(m, "Exit"), 202);
    px::Button& stay = button(box, "btnStay", tex::button, {320, 130}, {170, -120}, colors::green, "Stay",
                              clicks(m, "btnStay"), 202);
    // Capturing the panel by reference holds because this button is its descendant. The hand hint
    // is looked up at the click, so it does not matter which of the two is built first, and a
    // missing hint is skipped.
    stay.addAction([&exit, ref = px::ComponentRef<UIManagerSript>(&m)] {
        exit.setActive(false);
        if (ref)
            if (px::SceneObject* hand = ref->handeffectEnimation.get()) hand->setActive(true);
    });
    exit.setActive(false);
    m.Exitgame_panel = exit.handle();
}

// Takes the cannon's height in screen pixels; the caller can pass its field height because field
// and screen pixels match one to one.
void buildHandHint(px::Engine& engine, px::SceneObject& ui, UIManagerSript& m, float cannonScreenY) {
    px::SceneObject& hint = engine.world().create("handeffectEnimation", ui);
    // Above the cannon wherever the canvas sits on the screen (tall screens leave a margin below it).
    const float cannonCanvasY = px::CanvasView(engine.screen()).screenToCanvas({0, cannonScreenY}).y;
    // Lifts the hint 330 above the cannon, then subtracts 960 because the UI root sits at that
    // canvas height. With a 1080 x 1920 screen and a canvas of the same size, 490 + 330 - 960
    // gives -140.
    hint.transform().setLocalPosition({0, cannonCanvasY + 330 - 960, 0});
    text(hint, "dragHint", "Drag to play", 52, {0, 150}, colors::white, order + 1, 5);
    image(hint, "hand", tex::hand, {170, 208}, colors::white, {0, 0}, order + 1);
    // First and last keys are equal on both tracks, so a repeat shows no jump. The tracks move the
    // children, leaving the position computed above untouched.
    px::AnimationClip sway(1.8f, true);
    sway.track(px::TrackProperty::Position, "hand")
        .key(0, px::Vec2{-180, 0})
        .key(0.9f, px::Vec2{180, 0}, px::Ease::InOutSine)
        .key(1.8f, px::Vec2{-180, 0}, px::Ease::InOutSine);
    sway.track(px::TrackProperty::Scale, "dragHint")
        .key(0, px::Vec2{1, 1})
        .key(0.9f, px::Vec2{1.08f, 1.08f}, px::Ease::InOutSine)
        .key(1.8f, px::Vec2{1, 1}, px::Ease::InOutSine);
    animate(hint, "Sway", std::move(sway));
    m.handeffectEnimation = hint.handle();
}

}  // namespace

// Builds the scene from back to front: art and templates, field and stand, services and managers,
// then the UI. The managers must exist before the UI because the builders write their widgets into
// them.
void buildHomeScene(px::Engine& engine) {
    ensureArt(engine);
    FieldTemplates t;
    // Must run before buildField, which hands t.dust to the ground's script.
    makeStoneTemplates(engine, t);
    buildBackdrop(engine);
    const float W = static_cast<float>(engine.screen().width), H = static_cast<float>(engine.screen().height);
    // The cannon's height: a part that scales with the screen plus a fixed 250, so 490 at a height
    // of 1920 and 550 at 2400. Field, stand and hand hint all use this one value.
    const float line = 240.f * H / 1920.f + 250.f;
    FieldObjects field = buildField(engine, line, t.dust);
    // The stand the cannon waits on, from the ground up to its wheels, in field pixels (the
    // stones' scaled parent would shrink it off the ground); as wide as the cannon is scaled.
    const float groundTop = 160 * H / 1920, standTop = line - 80 * W / 1080, wide = W / 1080;
    px::SceneObject& stand = engine.world().create("standBase", px::Space::Field);
    stand.transform().setPosition({W / 2, 0, 0});
    // Reaches 30 below the ground's surface so no gap shows. At 1080 x 1920 the ground is at 160
    // and the top at 410: the height is 280 around 270, which spans 130 to 410. The ground formula
    // repeats buildField's, so change both together.
    image(stand, "stand", tex::button, {300 * wide, standTop - groundTop + 30}, px::Color::hex(0x9c6b3f),
          {0, (standTop + groundTop) / 2 - 15}, 12);
    image(stand, "standTop", tex::title_strip, {340 * wide, 46 * wide}, px::Color::hex(0xc98f55),
          {0, standTop}, 13);
    buildAudioManager(engine);
    // One ad manager for the whole run, made on the first home-screen visit; the interface
    // manager keeps it across scene loads.
    if (!engine.world().findObjectOfType<ADManager>())
        engine.world().create("ADManager").addComponent<ADManager>();

    GameScript& offline = makeGameScript(engine);
    UIManagerSript& manager = makeInterfaceManager(engine);
    auto bullets = makeBullets(engine);
    manager.Cannon = makeCannons(engine, bullets, makePauseOverlay(engine));
    manager.PlayerSpawnPos = field.spawn->handle();
    manager.perent = field.cannonParent->handle();

    px::SceneObject& ui = uiRoot(engine);
    buildCoinCounter(engine, ui, manager);
    px::SceneObject& best =
        anchorTop(image(ui, "bestBox", tex::panel_dark, {300, 96}, px::Color{1, 1, 1, 0.8f}, {85, 870}, order)
                      .object());
    image(best, "trophy", tex::icon_star, {60, 60}, colors::gold, {-104, 0}, order + 1);
    manager.highscore_text = &text(best, "highscore_text", "0", 44, {20, 0}, colors::white, order + 1, 4);
    text(ui, "logo", "PELLARIX", 136, {0, 718}, colors::gold, order + 1, 10);
    buildUpgradePanel(ui, manager);
    buildSlideMenu(engine, ui, manager);
    // Above the house-ad banner strip (150 px along the bottom), so an ad never covers them.
    anchorBottom(roundButton(ui, "Cannon", tex::icon_cannon, {-420, -690}, colors::orange,
                             clicks(manager, "Cannon"), 140)
                     .object());
    // Mirrors the cannon button. Its lower edge is -690 - 70 = -760, which is 50 above the banner
    // strip's top at -810 on the reference canvas.
    anchorBottom(
        roundButton(ui, "Skin", tex::icon_skin, {420, -690}, colors::blue, clicks(manager, "Skin"), 140)
            .object());
    buildHandHint(engine, ui, manager, line);
    buildEarnedPanel(engine, ui, offline, manager);
    buildUpdateDialog(engine, ui, manager);
    buildExitPanel(engine, ui, manager);
}

}  // namespace content
