// The earned-coins panel with its jackpot, and the update dialog, of the home scene.
#include "content/OfflinePanels.h"

#include "content/ArcadeSounds.h"
#include "content/Bindings.h"
#include "content/Build.h"
#include "content/TextureNames.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/ParticleEffect.h"
#include "interface/GameScript.h"
#include "interface/UIManagerSript.h"
#include "interface/updateDialogEnable_script.h"

namespace content {

namespace {

constexpr int earnedOrder = 170;  // above the home interface, below the exit panel
// The earned panel reaches order 170 + 1 + 2 = 173, so starting at 180 puts the whole update
// dialog, shade included, above it.
constexpr int updateOrder = 180;

// The dialog box pops in with a little overshoot each time it is shown.
void popIn(px::SceneObject& dialog, const std::string& box) {
    // The track names only the box, so the shade behind it covers the screen at full size from the
    // first frame. The name passed in must match the child's object name.
    px::AnimationClip clip(0.35f);
    clip.track(px::TrackProperty::Scale, box)
        .key(0, px::Vec2{0.6f, 0.6f})
        .key(0.35f, px::Vec2{1, 1}, px::Ease::OutBack);
    // The last argument is the one the pause overlay also passes for a clip that must run while
    // the game clock stands still.
    animate(dialog, "Show", std::move(clip), true);
}

// Adds an emitter with the settings the three jackpot layers share. Order 60 is the coins' level;
// the sparkles then raise theirs to 61 and the flash lowers its own to 59, which gives flash,
// coins, sparkles from back to front.
px::ParticleEffect& emitter(px::SceneObject& o, px::Engine& engine, std::string_view name) {
    auto& p = o.addComponent<px::ParticleEffect>();
    p.texture = texture(engine, name, o.name());
    p.sortingOrder = 60;
    return p;
}

// The jackpot: a looping fountain of coins with twinkling sparkles and an opening flash, plus
// its fanfare. GameScript clones it 2.5 units right of and 7 units above the marker's world
// point, so the emitters sit that far back and the burst shows at the marker itself.
const px::SceneObject* makeJackpot(px::Engine& engine) {
    px::SceneObject& fx = engine.world().createTemplate("JeckPot_Particle", px::Space::World);
    // Static, so the sound is generated on the first call and reused each time the scene is built
    // again. The px:: qualifier selects the sound generator rather than this function of the same
    // name.
    static const auto fanfare = px::makeJackpot();
    fx.addComponent<px::AudioSource>(fanfare, 0.8f);
    // The emitters hang under this child because the offset has to survive cloning: a position set
    // on the template's root would be replaced when the clone is placed, while a child's local
    // offset moves along with it.
    px::SceneObject& origin = engine.world().create("burst", fx);
    origin.transform().setLocalPosition({-2.5f, -7, 0});

    // With downward gravity of 8, the fastest coin sent straight up at 7 climbs 7 * 7 / (2 * 8),
    // about 3.1 units, and is back at its starting height after 1.75 seconds. Lifetimes of 1.6 to
    // 2.4 seconds therefore let coins be seen falling as well as rising.
    auto& coins = emitter(origin, engine, tex::coin);
    coins.looping = true;
    coins.duration = 1;
    coins.burstCount = 26;
    coins.rate = 16;
    coins.lifetime = {1.6f, 2.4f};
    coins.speed = {3.5f, 7.f};
    coins.direction = 90;
    coins.spread = 120;
    coins.radius = 0.4f;
    coins.gravity = {0, -8};
    coins.startSize = 0.62f;
    coins.endSize = 0.5f;
    coins.startColor = colors::white;
    coins.endColor = colors::white.withAlpha(0.85f);

    // The sparkles start across a radius of 2.6, against 0.4 for the coins, so they surround the
    // fountain. Their gravity is positive, which makes them drift upwards, and they shrink and
    // fade to nothing instead of vanishing at full size.
    px::SceneObject& sparkleObject = engine.world().create("sparkles", origin);
    auto& sparkles = emitter(sparkleObject, engine, tex::star_particle);
    sparkles.looping = true;
    sparkles.duration = 1;
    sparkles.burstCount = 14;
    sparkles.rate = 22;
    sparkles.lifetime = {0.5f, 1.1f};
    sparkles.speed = {0.4f, 2.2f};
    sparkles.radius = 2.6f;
    sparkles.gravity = {0, 0.6f};
    sparkles.startSize = 0.7f;
    sparkles.endSize = 0.08f;
    sparkles.startColor = colors::white;
    sparkles.endColor = colors::gold.withAlpha(0);
    sparkles.sortingOrder = 61;

    // One motionless ring: the rate is 0, the burst is a single particle and both lifetime bounds
    // are equal. It grows from 1.2 to 7 in half a second while its alpha falls from 0.95 to 0.
    px::SceneObject& flashObject = engine.world().create("flash", origin);
    auto& flash = emitter(flashObject, engine, tex::ring_flash);
    flash.duration = 0.1f;
    flash.rate = 0;
    flash.burstCount = 1;
    flash.lifetime = {0.5f, 0.5f};
    flash.speed = {0, 0};
    flash.startSize = 1.2f;
    flash.endSize = 7.f;
    flash.startColor = colors::gold.withAlpha(0.95f);
    flash.endColor = colors::white.withAlpha(0);
    flash.sortingOrder = 59;
    return &fx;
}

}  // namespace

// The script's panel, label, marker and effect fields are not set here; buildEarnedPanel fills
// them once the interface root and the manager exist.
GameScript& makeGameScript(px::Engine& engine) {
    return engine.world().create("GameScript", px::Space::Screen).addComponent<GameScript>();
}

// Builds the panel visible, attaches its animation, then hides it and gives the script a handle to
// show it by. The manager's handeffectEnimation is copied at the end, so it must already be set
// when this is called.
void buildEarnedPanel(px::Engine& engine, px::SceneObject& ui, GameScript& script,
                      const UIManagerSript& manager) {
    px::SceneObject& panel = engine.world().create("Earned_cointPanel", ui);
    screenShade(panel, earnedOrder, 0.5f);
    // Orders inside the box are relative to o = 171: the box itself at 171, ribbon, glow and
    // buttons from 172, and the title, coin and amount at 173 so they lie over what is behind
    // them.
    const int o = earnedOrder + 1;
    px::SceneObject& box =
        image(panel, "earnedBox", tex::panel, {820, 860}, colors::white, {0, -150}, o).object();
    image(box, "ribbon", tex::title_strip, {740, 120}, colors::orange, {0, 380}, o + 1);
    text(box, "title", "Welcome Back!", 64, {0, 384}, colors::white, o + 2, 5);
    text(box, "caption", "While you were away you earned", 40, {0, 265}, colors::ink, o + 1, 0);
    image(box, "glow", tex::coin_flash, {330, 330}, colors::gold.withAlpha(0.85f), {0, 115}, o + 1);
    image(box, "coin", tex::coin, {180, 180}, colors::white, {0, 115}, o + 2);
    // The script keeps a plain pointer to this label, which belongs to the box, so the label must
    // live as long as the script uses it.
    script.Earned_coin = &text(box, "Earned_coin", "0", 128, {0, -45}, colors::gold, o + 2, 8);
    // Makes one callback per button. The component reference is tested at each press, so a press
    // after the script is gone does nothing. The name is held as a bare pointer, so pass string
    // literals or other text that outlives the button.
    auto click = [ref = px::ComponentRef<GameScript>(&script)](const char* name) {
        return [ref, name] {
            if (ref) ref->btnClick(name);
        };
    };
    button(box, "offline_coin_ok", tex::button, {520, 150}, {0, -200}, colors::green, "Collect",
           click("offline_coin_ok"), o + 1);
    button(box, "offlinePnl_getMore", tex::button, {280, 90}, {0, -320}, colors::blue, "Skip",
           click("offlinePnl_getMore"), o + 1);
    popIn(panel, "earnedBox");
    panel.setActive(false);
    script.Earned_cointPanel = panel.handle();

    // Where the jackpot bursts: just above the box, so the fountain rises clear of it and the
    // falling coins pass beside it.
    px::SceneObject& marker = engine.world().create("JeckPotSpwnPoint", ui);
    // The box is centred at -150 and 860 high, so its top edge is at 280 and the marker sits 20
    // units above it. The marker hangs under ui rather than the panel, so hiding the panel does
    // not deactivate it.
    marker.transform().setLocalPosition({0, 300, 0});
    script.JeckPotSpwnPoint = marker.handle();
    script.Jeckpot_Effect_particle = makeJackpot(engine);
    script.handeffect_panel = manager.handeffectEnimation;
}

// Creates the object that carries the update check, then the dialog, which starts hidden and is
// reached through the manager's gameUpdate_panel handle. The button's press goes to the manager
// under the name "GameUpdate".
void buildUpdateDialog(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager) {
    engine.world().create("updateDialogEnable", px::Space::Screen).addComponent<updateDialogEnable_script>();

    px::SceneObject& dialog = engine.world().create("gameUpdate_panel", ui);
    screenShade(dialog, updateOrder, 0.6f);
    const int o = updateOrder + 1;
    px::SceneObject& box =
        image(dialog, "updateBox", tex::panel, {820, 720}, colors::white, {0, -40}, o).object();
    image(box, "ribbon", tex::title_strip, {740, 120}, colors::blue, {0, 310}, o + 1);
    text(box, "title", "Update Available", 64, {0, 314}, colors::white, o + 2, 5);
    px::SceneObject& badge =
        image(box, "badge", tex::button_round, {200, 200}, colors::green, {0, 140}, o + 1).object();
    icon(badge, tex::icon_upgrade, 120, o + 2);
    text(box, "line1", "A new version of Pellarix", 46, {0, -5}, colors::ink, o + 1, 0);
    text(box, "line2", "is available.", 46, {0, -60}, colors::ink, o + 1, 0);
    text(box, "line3", "Get it now from the store.", 34, {0, -115}, colors::ink.withAlpha(0.7f), o + 1, 0);
    button(box, "GameUpdate", tex::button, {480, 140}, {0, -240}, colors::green, "Update",
           clicks(manager, "GameUpdate"), o + 1);
    // The animation is attached before the dialog is hidden, and its track refers to the box by
    // the name "updateBox", so the two strings have to stay equal.
    popIn(dialog, "updateBox");
    dialog.setActive(false);
    manager.gameUpdate_panel = dialog.handle();
}

}  // namespace content
