#include "interface/UIManagerSript.h"

#include <exception>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "play/EnimyGenScript.h"

using px::SceneObject;
namespace numbers = px::numbers;

namespace {
px::SavedStore& storeOf(px::Engine& e) { return *e.find<px::SavedStore>(); }

px::Text* textOf(px::ObjectHandle h) {
    SceneObject* o = h.get();
    return o ? px::Text::firstInSubtree(*o) : nullptr;
}
}  // namespace

void UIManagerSript::awake() {
    registerAction("ToggleMenu", [this] { ToggleMenu(); });
}

void UIManagerSript::start() {
    px::SavedStore& store = storeOf(engine());
    px::World& w = world();
    curent_scene = engine().scenes().activeName();
    // The ad manager and the offline-earnings script join here once they exist.
    int extraLifeUsed = keys::get(store, keys::getExtralife_Used);
    enimyGenScript = w.findObjectOfType<EnimyGenScript>();
    soundOff = keys::get(store, keys::SoundOff_pref);
    const bool home = curent_scene == "HomeScene";
    if (home) {
        if (extraLifeUsed == 1) keys::set(store, keys::getExtralife_Used, 0);
        if (soundButton)
            if (px::Image* picture = soundButton->image()) picture->texture = soundBtn[soundOff == 1 ? 1 : 0];
    }
    auto find = [&](const char* name) {
        SceneObject* o = w.findByName(name);
        return o ? o->handle() : px::ObjectHandle();
    };
    levelPanel = find("LevelPanel");
    upBtn_tital = find("btntital_text");
    upBtn_curLPower = find("amt_text");
    UpgradeValue_text = find("UpgradeValue_text");
    fireSpeedButton = find("fireSpeed");

    totScr = keys::get(store, keys::Total_Score);
    if (totalCoins) totalCoins->text = totScr;
    cannon_no = keys::get(store, keys::Selected_cannon);
    if (home && highscore_text) highscore_text->text = keys::get(store, keys::HighScore_Pref);
    placeCannon();

    Fire_Speed = keys::get(store, keys::Fire_Speed);
    Fire_Power = keys::get(store, keys::Fire_Power);
    Earn_Coin = keys::get(store, keys::Earn_Coin);
    Offline_Earning = keys::get(store, keys::Offline_Earning_UIManager);

    if (home)
        if (SceneObject* o = fireSpeedButton.get())
            if (auto* button = o->getComponent<px::Button>()) button->click();
}

void UIManagerSript::placeCannon() {
    SceneObject* marker = PlayerSpawnPos.get();
    SceneObject* parent = perent.get();
    if (!marker || !parent || Cannon.empty()) return;
    px::Vec3 m = marker->transform().localPosition();
    playerpos = {m.x, curent_scene == "HomeScene" ? m.y + 250 : m.y};
    // A stored index outside the list (a damaged save) falls back to the first cannon.
    if (cannon_no < 0 || cannon_no >= static_cast<int>(Cannon.size())) {
        log().error("Selected_cannon " + std::to_string(cannon_no) + " is not a cannon; using 0");
        cannon_no = 0;
    }
    const SceneObject* tmpl = Cannon[static_cast<std::size_t>(cannon_no)];
    if (!tmpl) return;
    world().cloneUnder(*tmpl, *parent).transform().setLocalPosition({playerpos.x, playerpos.y, 0});
}

void UIManagerSript::update() {
    curent_scene = engine().scenes().activeName();
    if (engine().keepScreenAwake) engine().keepScreenAwake(true);
    if (px::Input* input = px::Input::of(engine()); input && input->backReleased()) backKey();
    refreshCoins();
    if (curent_scene == "PlayScene") refreshPlayTexts();
    if (curent_scene == "HomeScene") refreshUpgradeButton();
}

void UIManagerSript::backKey() {
    px::SavedStore& store = storeOf(engine());
    if (curent_scene == "HomeScene") {
        if (SceneObject* panel = Exitgame_panel.get()) {
            panel->setActive(!panel->activeSelf());
            if (SceneObject* hand = handeffectEnimation.get()) hand->setActive(!panel->activeSelf());
        }
    } else {
        mutableTime().timeScale = 1;
        if (curent_scene == "PlayScene") keys::remove(store, keys::extraLifePalayer);
        // The ad manager's banner is destroyed here once ads exist.
        engine().scenes().load("HomeScene");
    }
    stampExitTime();
}

void UIManagerSript::refreshCoins() {
    totScr = keys::get(storeOf(engine()), keys::Total_Score);
    const std::int64_t total = keys::readCoinTotal(storeOf(engine()), log());
    std::string shown = numbers::coinText(static_cast<float>(total));
    if (totalCoins) totalCoins->text = shown;
    tempconvert_totscore = static_cast<float>(numbers::coinTextValue(shown).value_or(0));
}

void UIManagerSript::refreshPlayTexts() {
    px::SavedStore& store = storeOf(engine());
    int level = keys::readWhole32(store, keys::Current_Level, log());
    std::string levelText = std::to_string(level);
    if (LevelText) LevelText->text = "Level " + levelText;
    if (myScore_text) myScore_text->text = std::to_string(myScore);
    if (proc_cur_level) proc_cur_level->text = levelText;
    if (proc_next_level) proc_next_level->text = std::to_string(static_cast<long long>(level) + 1);
    HighScore = keys::readDouble(store, keys::HighScore_Pref, log());
    if (myScore > HighScore) keys::set(store, keys::HighScore_Pref, std::to_string(myScore));
}

void UIManagerSript::refreshUpgradeButton() {
    px::Text* price = textOf(UpgradeValue_text);
    if (!price) return;
    numbers::PriceReading reading = numbers::readPriceText(price->text);
    temp_upGrdValue = reading.withoutUnit;
    tempup_value = static_cast<float>(reading.value.value_or(0));
    if (btn_Upgrade) btn_Upgrade->setInteractable(tempconvert_totscore >= tempup_value);
}

void UIManagerSript::onQuit() { stampExitTime(); }

void UIManagerSript::stampExitTime() {
    keys::set(storeOf(engine()), keys::exitTime_prefeb, px::nowLocalDateTimeText());
}

void UIManagerSript::buttonClicks(const std::string& btn) {
    // Every interface button stamps the activity time first, whatever its name.
    stampExitTime();
    if (btn == "Cannon") {
        engine().scenes().load("CannonMenu");
    } else if (btn == "Skin") {
        engine().scenes().load("BackgroundMenu");
    } else if (btn == "Exit") {
        if (auto* device = px::Device::of(engine())) device->quit();
    }
    // The upgrade panel, sound, rating, pause-exit and game-over buttons join with their own work.
}

void UIManagerSript::ToggleMenu() {
    if (contentPanel) contentPanel->setBool("isHidden", !contentPanel->getBool("isHidden"));
}

void UIManagerSript::requestVideo_Ad() {
    // Refreshes the ad manager's rewarded_VideoLoaded (failures swallowed) once ads exist;
    // without an ad manager there is nothing to refresh and no video is ever ready.
}

bool UIManagerSript::rewardedVideoReady() const { return false; }

px::Sequence UIManagerSript::levelTextVisibel() {
    co_await px::waitSeconds(1.5);
    if (SceneObject* panel = levelPanel.get(); panel && panel->childCount() > 0) panel->child(0).setActive(true);
}

void UIManagerSript::upgradeButton_valueCOnverter(float value) { tempUpgradeValue_text = numbers::priceText(value); }
