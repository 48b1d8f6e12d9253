// The pause overlay, cloned over the field while the finger is lifted during play, and its
// screen-space exit button.
#include "content/Bindings.h"
#include "content/Build.h"
#include "content/Templates.h"
#include "content/TextureNames.h"
#include "engine/ui/ActiveLink.h"
#include "engine/ui/Animator.h"

namespace content {

px::SceneObject& buildPauseMenu(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager) {
    px::SceneObject& menu = engine.world().create("pauseMenu", ui);
    px::Button& exit = button(menu, "PouseExit", tex::button, {440, 140}, {0, -500}, colors::red, "Home",
                              clicks(manager, "PouseExit"), 95);
    image(exit.object(), "homeIcon", "icon_home", {70, 70}, colors::white, {-150, 4}, 96);
    if (px::SceneObject* label = exit.object().findChild("label"))
        label->transform().setLocalPosition({30, 140 * 0.04f, 0});
    menu.setActive(false);
    return menu;
}

const px::SceneObject* makePauseOverlay(px::Engine& engine, px::ObjectHandle menu) {
    const px::Screen s = engine.screen();
    const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
    px::SceneObject& o = engine.world().createTemplate("pauseOverlay", px::Space::Field);
    // Cloned under the cannon's parent, whose origin is the field's corner.
    o.transform().setLocalPosition({W / 2, H / 2, 0});
    constexpr int order = 90;
    image(o, "shade", tex::shade, {W, H}, px::Color{0.04f, 0.05f, 0.14f, 0.55f}, {}, order);
    image(o, "pauseIcon", tex::icon_pause, {170, 170}, colors::white, {0, H * 0.16f}, order + 1);
    text(o, "pausedTitle", "PAUSED", 110, {0, H * 0.05f}, colors::white, order + 1, 7);
    text(o, "resumeHint", "Move your finger to resume", 46, {0, -H * 0.03f}, colors::gold, order + 1, 4);
    image(o, "hand", tex::hand, {150, 185}, colors::white, {0, -H * 0.16f}, order + 1);
    px::AnimationClip idle(1.6f, true);
    idle.track(px::TrackProperty::Alpha, "resumeHint")
        .key(0, 1.f)
        .key(0.8f, 0.45f, px::Ease::InOutSine)
        .key(1.6f, 1.f, px::Ease::InOutSine);
    idle.track(px::TrackProperty::Position, "hand")
        .key(0, px::Vec2{-120, 0})
        .key(0.8f, px::Vec2{120, 0}, px::Ease::InOutSine)
        .key(1.6f, px::Vec2{-120, 0}, px::Ease::InOutSine);
    animate(o, "Idle", std::move(idle), true);       // the game clock stands still while paused
    if (menu) o.addComponent<px::ActiveLink>(menu);  // the exit button shows with each clone
    return &o;
}

}  // namespace content
