// The play scene's interface.
#include "content/Hud.h"

#include "content/Bindings.h"
#include "content/Build.h"
#include "content/Templates.h"
#include "content/TextureNames.h"
#include "engine/ui/Animator.h"
#include "interface/UIManagerSript.h"
#include "play/EnimyGenScript.h"
#include "play/GameOverPanelRoles.h"
#include "play/LevelPanelRoles.h"
#include "play/ProcessBarScript.h"

namespace content {

namespace {

// HUD widgets use 100 to 103, the level-up effect 150 and 151, and dialogs start at 200, so each
// group covers the one before it.
constexpr int hudOrder = 100;
constexpr int dialogOrder = 200;

// Pops in from nothing with a little overshoot, for dialogs.
void popIn(px::SceneObject& target, const std::string& child) {
    px::AnimationClip clip(0.35f);
    // Scales only the named child, from 0.6 to full size. The level dialog names its box, so the
    // shade behind it keeps covering the screen while the box pops.
    clip.track(px::TrackProperty::Scale, child)
        .key(0, px::Vec2{0.6f, 0.6f})
        .key(0.35f, px::Vec2{1, 1}, px::Ease::OutBack);
    animate(target, "Show", std::move(clip), true);
}

// Builds the dialog inactive and gives the generator its handle. Both buttons report back to that
// same generator, told apart by the name they pass.
void buildLevelDialog(px::Engine& engine, px::SceneObject& ui, EnimyGenScript& generator) {
    px::SceneObject& dialog = engine.world().create("leveComplateDialog", ui);
    screenShade(dialog, dialogOrder, 0.55f);
    px::SceneObject& box =
        image(dialog, "box", tex::panel, {880, 760}, colors::white, {0, 40}, dialogOrder + 1).object();
    image(box, "ribbon", tex::title_strip, {760, 120}, colors::green, {0, 330}, dialogOrder + 2);
    text(box, "title", "Level Complete!", 64, {0, 334}, colors::white, dialogOrder + 3, 5);
    // i * i is 0 for the middle star and 1 for the outer two, so the middle one is 150 wide at y
    // 150 and the others are 120 wide at y 120, 170 to either side.
    for (int i = -1; i <= 1; ++i)
        image(box, "star", tex::icon_star,
              {150.f - static_cast<float>(i * i) * 30, 150.f - static_cast<float>(i * i) * 30}, colors::gold,
              {static_cast<float>(i) * 170, 150 - static_cast<float>(i * i) * 30}, dialogOrder + 2);
    text(box, "hint", "Great shooting! Ready for more?", 40, {0, -10}, colors::ink, dialogOrder + 2, 0);
    // Makes one click action per button name. It stores the bare pointer, not a copy of the text,
    // so pass string literals only; a temporary string's characters would be gone by the click.
    // The generator is tested on each click.
    auto go = [ref = px::ComponentRef<EnimyGenScript>(&generator)](const char* b) {
        return [ref, b] {
            if (ref) ref->levelComplateDialog_Buttons(b);
        };
    };
    button(box, "Continue", tex::button, {520, 140}, {0, -170}, colors::green, "Continue", go("Continue"),
           dialogOrder + 2);
    button(box, "Home", tex::button, {360, 110}, {0, -310}, colors::blue, "Home", go("Home"),
           dialogOrder + 2);
    popIn(dialog, "box");
    dialog.setActive(false);
    generator.leveComplateDialog = dialog.handle();
}

// Only the inner content is switched off at the end; the outer panel stays active. The parts carry
// roles instead of being stored in the manager, so role order matters when adding children.
void buildGameOver(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager) {
    px::SceneObject& panel = engine.world().create("gameOver_panel", ui);
    px::SceneObject& content =
        asRole(engine.world().create("gameOverPanel_btn", panel), GameOverPanelChild::Content);
    // The dimming picture sits on the content object itself, not on a child, so it appears and
    // vanishes with it and takes no place among the children with roles.
    auto& dim = content.addComponent<px::Image>();
    dim.texture = texture(engine, tex::shade, pathOf(content));
    dim.size = {1080, 1920};
    dim.color = px::Color{0.04f, 0.05f, 0.12f, 0.62f};
    dim.sortingOrder = dialogOrder;
    // Leaves room beneath for the dim picture (200) and the box (201); the ribbon shares 202 and
    // the title is drawn over it at 203.
    const int o = dialogOrder + 2;
    // The children with roles come first, in role order; the rest of the art follows.
    asRole(text(content, "gameover_title", "Retry", 84, {0, 420}, colors::white, o + 1, 6),
           GameOverRole::Title);
    px::Button& extra =
        asRole(button(content, "btnExtraLife_gameoverPanel", tex::button, {600, 150}, {0, -40}, colors::green,
                      "Extra Life", clicks(manager, "btnExtra_life"), o),
               GameOverRole::ExtraLife);
    image(extra.object(), "video", tex::icon_video, {70, 70}, colors::white, {-220, 4}, o + 1);
    // Has the same place and size as the extra-life button, so only one of the two should be shown
    // at a time. It sends the same click name as the round close button, so both end in the same
    // handler call.
    asRole(button(content, "btnClose_gameoverPanel_noAD", tex::button, {600, 150}, {0, -40}, colors::orange,
                  "Retry", clicks(manager, "btnClose_gameoverPanel"), o),
           GameOverRole::Retry);
    asRole(text(content, "gameover_face", "GAME OVER", 96, {0, 170}, colors::red, o, 6),
           GameOverRole::Banner);
    asRole(text(content, "gameover_level", "Level 1", 56, {0, 320}, colors::gold, o, 4), GameOverRole::Level);
    px::Button& close = button(content, "btnClose_gameoverPanel", tex::button_round, {110, 110}, {370, 530},
                               colors::red, "", clicks(manager, "btnClose_gameoverPanel"), o + 1);
    icon(close.object(), tex::icon_close, 56, o + 2);
    // Created after the texts and buttons yet drawn behind them: the sorting layer, o - 1, decides
    // what covers what, which leaves child order free for the roles.
    image(content, "gameover_box", tex::panel, {880, 860}, colors::white, {0, 170}, o - 1);
    image(content, "gameover_ribbon", tex::title_strip, {780, 130}, colors::red, {0, 420}, o);
    popIn(content, "");
    content.setActive(false);
}

}  // namespace

// Shared by the home and play scenes; each call points manager.totalCoins at the new text. The
// box's left edge is -355 - 165 = -520, which is 20 inside the 1080 canvas.
void buildCoinCounter(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager) {
    px::SceneObject& box = anchorTop(
        image(ui, "coinBox", tex::panel_dark, {330, 96}, px::Color{1, 1, 1, 0.8f}, {-355, 870}, hudOrder)
            .object());
    image(box, "coinIcon", tex::coin_small_icon, {72, 72}, colors::white, {-118, 0}, hudOrder + 1);
    px::Text& total = text(box, "totalCoins", "10", 50, {20, 0}, colors::gold, hudOrder + 1, 4);
    manager.totalCoins = &total;
    (void)engine;
}

// Fills in both the manager's text pointers and the generator's panel and dialog handles, so both
// components must already exist.
void buildPlayHud(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager,
                  EnimyGenScript& generator) {
    buildCoinCounter(engine, ui, manager);
    px::SceneObject& levelPanel = engine.world().create("LevelPanel", ui);
    levelPanel.transform().setLocalPosition({90, 880, 0});
    anchorTop(levelPanel);
    manager.LevelText =
        &asRole(text(levelPanel, "LevelText", "Level 1", 58, {}, colors::white, hudOrder + 1, 5),
                LevelPanelRole::LevelText);
    generator.levelPanel = levelPanel.handle();
    // A child of the UI root and not of LevelPanel, so switching that panel off leaves the score
    // visible. It therefore needs its own anchoring.
    manager.myScore_text = &text(ui, "myScore_text", "0", 44, {90, 815}, colors::white, hudOrder + 1, 4);
    anchorTop(manager.myScore_text->object());

    px::SceneObject& bar =
        anchorTop(image(ui, "barBack", tex::bar_back, {640, 46}, colors::white, {0, 740}, hudOrder).object());
    // Smaller than its back by 16 and 14, which leaves a rim of 8 at the ends and 7 above and
    // below. It starts empty, and the script that goes with it sits on the same object.
    px::Image& fill = image(bar, "ProcessBar", tex::bar_fill, {624, 32}, colors::green, {}, hudOrder + 1);
    fill.fillAmount = 0;
    fill.object().addComponent<ProcessBarScript>();
    // The badges at -370 and 370 are 96 wide, so their inner edges at 322 stop just short of the
    // bar's ends at 320.
    px::SceneObject& cur = anchorTop(
        image(ui, "curLevelBadge", tex::button_round, {96, 96}, colors::orange, {-370, 740}, hudOrder + 2)
            .object());
    manager.proc_cur_level = &text(cur, "proc_cur_level", "1", 44, {}, colors::white, hudOrder + 3, 3);
    px::SceneObject& next = anchorTop(
        image(ui, "nextLevelBadge", tex::button_round, {96, 96}, colors::blue, {370, 740}, hudOrder + 2)
            .object());
    manager.proc_next_level = &text(next, "proc_next_level", "2", 44, {}, colors::white, hudOrder + 3, 3);

    buildLevelDialog(engine, ui, generator);
    buildGameOver(engine, ui, manager);
}

// Builds the level-up effect as a template and returns it for the caller to use. The generator's
// label pointer refers to the template's own text, not to that of a copy.
const px::SceneObject* makeLevelChange(px::Engine& engine, EnimyGenScript& generator) {
    px::SceneObject& fx = engine.world().createTemplate("levelChange", px::Space::Screen);
    // Offsets that suit LevelPanel as parent: from its position (90, 880) they lead to (0, 240),
    // centred across the canvas.
    fx.transform().setLocalPosition({-90, -640, 0});
    image(fx, "burst", tex::ring_flash, {520, 520}, colors::gold.withAlpha(0.8f), {}, 150);
    px::Text& label = text(fx, "level_enim_txt", "Level 2", 120, {}, colors::gold, 151, 8);
    generator.level_enim_txt = &label;
    px::AnimationClip clip(1.5f);
    // The label overshoots to 1.15 at 0.35 and settles to 1 by the end; it stays opaque until 1.1
    // and then fades out over the last 0.4.
    clip.track(px::TrackProperty::Scale, "level_enim_txt")
        .key(0, px::Vec2{0.2f, 0.2f})
        .key(0.35f, px::Vec2{1.15f, 1.15f}, px::Ease::OutBack)
        .key(1.5f, px::Vec2{1, 1});
    clip.track(px::TrackProperty::Alpha, "level_enim_txt").key(0, 1.f).key(1.1f, 1.f).key(1.5f, 0.f);
    // The burst grows and fades within 0.6, leaving the label alone for the rest of the clip.
    clip.track(px::TrackProperty::Scale, "burst")
        .key(0, px::Vec2{0.2f, 0.2f})
        .key(0.6f, px::Vec2{1.6f, 1.6f}, px::Ease::OutCubic);
    clip.track(px::TrackProperty::Alpha, "burst").key(0, 0.9f).key(0.6f, 0.f);
    animate(fx, "Show", std::move(clip));
    return &fx;
}

}  // namespace content
