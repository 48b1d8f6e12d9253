// UIManagerSript: the handler of every interface button of the home screen, the pause overlay,
// the game-over panel and the update dialog, dispatching on the button's name.
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "interface/GameScript.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "interface/Upgrades.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "services/ADManager.h"
#include "services/AudioManagerScript.h"
#include "services/ServiceSettings.h"

using px::SceneObject;

namespace {

px::SavedStore& storeOf(px::Engine& e) {
    return *e.find<px::SavedStore>();
}

// Hides the first child (the visible content) of the object named "gameOver_panel".
void hideGameOverContent(px::World& w) {
    if (SceneObject* panel = w.findByName("gameOver_panel"); panel && panel->childCount() > 0)
        panel->child(0).setActive(false);
}

}  // namespace

void UIManagerSript::buttonClicks(const std::string& btn) {
    // Every interface button stamps the activity time first, whatever its name.
    stampExitTime();
    if (auto upgrade = upgrades::indexOf(btn)) {
        selectUpgrade(*upgrade);
    } else if (btn == "btnUpgrade") {
        buyUpgrade();
    } else if (btn == "btnSoundOff") {
        toggleSound();
    } else if (btn == "Cannon") {
        engine().scenes().load(scenes::CannonMenu);
    } else if (btn == "Skin") {
        engine().scenes().load(scenes::BackgroundMenu);
    } else if (btn == "Rate_Us") {
        if (auto* device = px::Device::of(engine())) device->openUrl(storePageUrl(engine()));
    } else if (btn == "GameUpdate") {
        if (SceneObject* dialog = gameUpdate_panel.get()) dialog->setActive(false);
        if (gameScript)
            if (SceneObject* hand = gameScript->handeffect_panel.get()) hand->setActive(true);
        if (auto* device = px::Device::of(engine())) device->openUrl(storePageUrl(engine()));
    } else if (btn == "Exit") {
        if (auto* device = px::Device::of(engine())) device->quit();
    } else if (btn == "PouseExit") {
        leavePausedRun();
    } else if (btn == "btnClose_gameoverPanel") {
        closeGameOver();
    } else if (btn == "btnExtra_life") {
        takeExtraLife();
    }
    // "btnSetting" and names not listed only stamp the time.
}

px::Image* UIManagerSript::soundPicture() const {
    // The button keeps its round background; the state shows on the icon drawn on it.
    if (!soundButton) return nullptr;
    const SceneObject& button = soundButton->object();
    for (std::size_t i = 0; i < button.childCount(); ++i)
        if (auto* icon = button.child(i).getComponent<px::Image>()) return icon;
    return nullptr;
}

void UIManagerSript::toggleSound() {
    px::SavedStore& store = storeOf(engine());
    soundOff = keys::get(store, keys::SoundOff_pref);
    const int now = soundOff == 1 ? 0 : 1;
    if (px::Image* picture = soundPicture()) picture->texture = soundBtn[static_cast<std::size_t>(now)];
    keys::set(store, keys::SoundOff_pref, now);
    // Starts the music when sound is now on, stops it when off.
    if (auto* audio = world().findObjectOfType<AudioManagerScript>()) audio->playSound("BackgroundMusic");
}

void UIManagerSript::leavePausedRun() {
    px::SavedStore& store = storeOf(engine());
    log().info("PouseExit");
    if (enimyGenScript) enimyGenScript->level_target_completed = 0;
    keys::remove(store, keys::extraLifePalayer);
    keys::remove(store, keys::Current_Score);
    if (SceneObject* cannon = world().findWithTag(tags::Player))
        if (auto* gun = cannon->getComponent<GunScript>())
            if (SceneObject* overlay = gun->pouse.get()) world().destroy(*overlay);
    mutableTime().timeScale = 1;
    if (adManager) adManager->destroyBanner();
    engine().scenes().load(scenes::HomeIndex);
}

void UIManagerSript::closeGameOver() {
    hideGameOverContent(world());
    if (adManager) adManager->destroyBanner();
    engine().scenes().load(scenes::HomeIndex);
    keys::remove(storeOf(engine()), keys::extraLifePalayer);
    const px::Device* device = px::Device::of(engine());
    if (adManager && device && device->internetReachable()) adManager->Show_interstitial();
}

void UIManagerSript::takeExtraLife() {
    // The video plays over the game; the revival starts at once and does not wait for it.
    if (adManager && adManager->rewardBasedVideo) adManager->rewardBasedVideo->show();
    keys::set(storeOf(engine()), keys::getExtralife_Used, 1);
    startSequence(Resume_PlayeExtralife());
}

px::Sequence UIManagerSript::Resume_PlayeExtralife() {
    hideGameOverContent(world());
    if (SceneObject* cannon = world().findWithTag(tags::Player))
        if (auto* gun = cannon->getComponent<GunScript>()) {
            if (gun->CannonAnimetions) gun->CannonAnimetions->setEnabled(true);
            gun->IsAliveAnimationRun = true;
            if (gun->CannonAnimetions) gun->CannonAnimetions->setBool("IsPlayerAlive", true);
            gun->gameRunning_status = true;
            gun->gameover = false;
        }
    keys::set(storeOf(engine()), keys::extraLifePalayer, 1);
    co_await px::waitSeconds(0.01);
    startSequence(activePlayer_colider());
}

px::Sequence UIManagerSript::activePlayer_colider() {
    co_await px::waitSeconds(5);
    if (SceneObject* cannon = world().findWithTag(tags::Player))
        if (auto* gun = cannon->getComponent<GunScript>()) {
            if (gun->CannonAnimetions) gun->CannonAnimetions->setBool("IsPlayerAlive", false);
            gun->IsAliveAnimationRun = false;
        }
    keys::set(storeOf(engine()), keys::extraLifePalayer, 0);
}
