// GunScript: the hit by a stone, the game-over panel and the end of the revival guard.
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "play/GunScript.h"

using px::SceneObject;

namespace {

bool isStone(const std::string& tag) { return tag == "Enimy2" || tag == "Enimy1" || tag == "Enimy0"; }

// The first text element of an object's subtree, active or not.
px::Text* firstText(SceneObject& obj) { return obj.getComponentInChildren<px::Text>(true); }

void show(SceneObject& panel, std::size_t child, bool visible) {
    if (child < panel.childCount()) panel.child(child).setActive(visible);
}

}  // namespace

void GunScript::onCollision(const px::Contact& contact) {
    if (contact.other && isStone(contact.other->tag())) hit();
}

void GunScript::hit() {
    if (SceneObject* p = pouse.get()) world().destroy(*p);
    vibratePhone();
    gameover = true;
    px::SavedStore& store = engine().require<px::SavedStore>("GunScript");
    int used = keys::get(store, keys::getExtralife_Used);
    log().error("Colision false");
    if (CannonAnimetions) CannonAnimetions->setEnabled(false);
    if (player_colider) player_colider->setEnabled(false);
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        SceneObject& child = object().child(i);
        if (child.tag() != "Wheel") continue;
        if (auto* collider = child.getComponent<px::Collider>()) collider->setEnabled(false);
    }
    gameRunning_status = false;
    if (UIManager) UIManager->requestVideo_Ad();
    if (SceneObject* panel = gameOver_pnl.get(); panel && panel->childCount() > 0) {
        gameOverPanel_btn = panel->child(0).handle();
        panel->child(0).setActive(true);
    }
    startSequence(changBtnText(used));
}

px::Sequence GunScript::changBtnText(int getExtralife_Used) {
    SceneObject* content = gameOverPanel_btn.get();
    if (content && content->childCount() >= 5) {
        bool videoReady = UIManager && UIManager->rewardedVideoReady();
        bool offer = getExtralife_Used == 0 && videoReady;
        if (px::Text* label = firstText(content->child(0))) label->text = offer ? "Extra Life" : "Retry";
        show(*content, 1, offer);
        show(*content, 2, !offer);
        if (offer) show(*content, 3, false);
        px::SavedStore& store = engine().require<px::SavedStore>("GunScript");
        if (px::Text* level = firstText(content->child(4)))
            level->text = "Level " + keys::get(store, keys::Current_Level);
    }
    co_await px::waitSeconds(0.5);
}

px::Sequence GunScript::activePlayer_colider() {
    co_await px::waitSeconds(5);
    if (player_colider) player_colider->setEnabled(true);
    if (object().childCount() > 1)
        if (auto* collider = object().child(1).getComponent<px::Collider>()) collider->setEnabled(false);
    image = object().getComponent<px::Image>();
    if (image) image->color.a = 1;
    keys::set(engine().require<px::SavedStore>("GunScript"), keys::extraLifePalayer, 0);
}

px::Sequence GunScript::GameOver() {
    co_await px::waitSeconds(1);
    if (SceneObject* panel = gameOver_pnl.get()) panel->setActive(true);
}
