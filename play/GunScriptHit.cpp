// GunScript: the hit by a stone, the game-over panel and the end of the revival guard.
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/CannonRoles.h"
#include "play/GameOverPanelRoles.h"
#include "play/GunScript.h"

using px::SceneObject;

namespace {

// The first text element of an object's subtree, active or not.
px::Text* firstText(SceneObject& obj) {
    return obj.getComponentInChildren<px::Text>(true);
}

// A role the panel lacks is skipped, so optional elements need no check by the caller.
void show(SceneObject& panel, GameOverRole role, bool visible) {
    if (panel.hasChild(role)) panel.child(role).setActive(visible);
}

}  // namespace

void GunScript::onCollision(const px::Contact& contact) {
    if (contact.other && tags::isStone(contact.other->tag())) hit();
}

void GunScript::hit() {
    if (SceneObject* p = pouse.get()) world().destroy(*p);
    vibratePhone();
    // Keeps update() from raising the pause overlay when the finger lifts after the hit.
    gameover = true;
    px::SavedStore& store = engine().require<px::SavedStore>("GunScript");
    int used = keys::get(store, keys::getExtralife_Used);
    log().error("Colision false");
    if (CannonAnimetions) CannonAnimetions->setEnabled(false);
    if (player_colider) player_colider->setEnabled(false);
    // Visits direct children only; a wheel nested deeper would keep its collider.
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        SceneObject& child = object().child(i);
        if (child.tag() != tags::Wheel) continue;
        if (auto* collider = child.getComponent<px::Collider>()) collider->setEnabled(false);
    }
    // Stops fire() in update(), while the cannon can still follow the finger.
    gameRunning_status = false;
    // Requested before the panel is filled, since changBtnText() offers the extra life only if a
    // video is ready when it checks.
    if (UIManager) UIManager->requestVideo_Ad();
    if (SceneObject* panel = gameOver_pnl.get(); panel && panel->hasChild(GameOverPanelChild::Content)) {
        // Must be set before the sequence below starts, because changBtnText() finds the content
        // through this handle.
        gameOverPanel_btn = panel->child(GameOverPanelChild::Content).handle();
        panel->child(GameOverPanelChild::Content).setActive(true);
    }
    startSequence(changBtnText(used));
}

px::Sequence GunScript::changBtnText(int getExtralife_Used) {
    SceneObject* content = gameOverPanel_btn.get();
    // Level is the last role, so its presence means the children before it exist too, and Title
    // can be taken unchecked.
    if (content && content->hasChild(GameOverRole::Level)) {
        bool videoReady = UIManager && UIManager->rewardedVideoReady();
        // With the flag at 0 and a video ready, the title reads "Extra Life" and that button
        // replaces Retry; a flag of 1 or no video gives Retry.
        bool offer = getExtralife_Used == 0 && videoReady;
        if (px::Text* label = firstText(content->child(GameOverRole::Title)))
            label->text = offer ? "Extra Life" : "Retry";
        show(*content, GameOverRole::ExtraLife, offer);
        show(*content, GameOverRole::Retry, !offer);
        if (offer) show(*content, GameOverRole::Banner, false);
        px::SavedStore& store = engine().require<px::SavedStore>("GunScript");
        if (px::Text* level = firstText(content->child(GameOverRole::Level)))
            level->text = "Level " + keys::get(store, keys::Current_Level);
    }
    co_await px::waitSeconds(0.5);
}

px::Sequence GunScript::activePlayer_colider() {
    // The wait runs on game time, so a pause, which sets timeScale to 0, also holds the guard.
    co_await px::waitSeconds(5);
    if (player_colider) player_colider->setEnabled(true);
    // The barrel's collider goes off as the main one comes back, so the two swap at the end of the
    // guard.
    if (object().hasChild(CannonChild::Barrel))
        if (auto* collider = object().child(CannonChild::Barrel).getComponent<px::Collider>())
            collider->setEnabled(false);
    image = object().getComponent<px::Image>();
    if (image) image->color.a = 1;
    // Lets the next start() clear getExtralife_Used, making the extra life available again.
    keys::set(engine().require<px::SavedStore>("GunScript"), keys::extraLifePalayer, 0);
}

px::Sequence GunScript::GameOver() {
    co_await px::waitSeconds(1);
    // Activates the panel itself, whereas hit() activates only its content child.
    if (SceneObject* panel = gameOver_pnl.get()) panel->setActive(true);
}
