/*
 * Runs the interface for the scene it sits in. start() loads the saved state, looks up scene
 * objects by name and places the chosen cannon; update() then polls the back key and refreshes the
 * texts each frame. Coins come before the upgrade button in that pass, because the button compares
 * its price with the exact total and the shown amount that refreshCoins leaves in members. Scene
 * objects are held as handles and tested at each use, so a scene that lacks one skips that part.
 */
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
#include "interface/GameScript.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "play/EnimyGenScript.h"
#include "play/LevelPanelRoles.h"
#include "services/ADManager.h"
#include "services/ServiceSettings.h"

using px::SceneObject;
namespace numbers = px::numbers;

namespace {
px::SavedStore& storeOf(px::Engine& e) {
    return e.require<px::SavedStore>("UIManagerSript");
}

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
    gameScript = w.findObjectOfType<GameScript>();
    adManager = w.findObjectOfType<ADManager>();
    if (adManager) adManager->object().setKeepAcrossLoads(true);
    int extraLifeUsed = keys::get(store, keys::getExtralife_Used);
    enimyGenScript = w.findObjectOfType<EnimyGenScript>();
    soundOff = keys::get(store, keys::SoundOff_pref);
    const bool home = curent_scene == scenes::HomeScene;
    if (home) {
        // takeExtraLife sets this flag to 1; reaching the home screen clears it for the next run.
        if (extraLifeUsed == 1) keys::set(store, keys::getExtralife_Used, 0);
        // Any stored value but 1 picks picture 0, so a damaged setting cannot index beyond the two
        // pictures toggleSound uses.
        if (px::Image* picture = soundPicture()) picture->texture = soundBtn[soundOff == 1 ? 1 : 0];
    }
    // A name that is not in this scene gives an empty handle, which later code treats as nothing
    // to update.
    auto find = [&](const char* name) {
        SceneObject* o = w.findByName(name);
        return o ? o->handle() : px::ObjectHandle();
    };
    levelPanel = find("LevelPanel");
    upBtn_tital = find("btntital_text");
    upBtn_curLPower = find("amt_text");
    UpgradeValue_text = find("UpgradeValue_text");
    fireSpeedButton = find("FireSpeed");

    // The raw saved text stands only until the first refreshCoins, which replaces "1500" with
    // "1.50 K".
    totScr = keys::get(store, keys::Total_Score);
    if (totalCoins) totalCoins->text = totScr;
    cannon_no = keys::get(store, keys::Selected_cannon);
    if (home && highscore_text) highscore_text->text = keys::get(store, keys::HighScore_Pref);
    placeCannon();

    Fire_Speed = keys::readAmount(store, keys::Fire_Speed, log());
    Fire_Power = keys::readAmount(store, keys::Fire_Power, log());
    Earn_Coin = keys::readAmount(store, keys::Earn_Coin, log());
    Offline_Earning = keys::readAmount(store, keys::Offline_Earning_UIManager, log());

    if (home) {
        if (SceneObject* o = fireSpeedButton.get())
            if (auto* button = o->getComponent<px::Button>()) button->click();
        startSequence(active_updatePanel());
    }
}

// Clones the selected cannon under the parent at the marker's local x and y, with z set to 0. At
// home it sits 250 higher, so a marker at y = -400 gives -150. cannon_no and curent_scene must be
// set before the call.
void UIManagerSript::placeCannon() {
    SceneObject* marker = PlayerSpawnPos.get();
    SceneObject* parent = perent.get();
    if (!marker || !parent || Cannon.empty()) return;
    px::Vec3 m = marker->transform().localPosition();
    playerpos = {m.x, curent_scene == scenes::HomeScene ? m.y + 250 : m.y};
    // A stored index outside the list (a damaged save) falls back to the first cannon.
    if (cannon_no < 0 || cannon_no >= static_cast<int>(Cannon.size())) {
        log().error("Selected_cannon " + std::to_string(cannon_no) + " is not a cannon; using 0");
        // Only the member is corrected; the saved index stays as it was, so the next start logs
        // the error again.
        cannon_no = 0;
    }
    const SceneObject* tmpl = Cannon[static_cast<std::size_t>(cannon_no)];
    if (!tmpl) return;
    world().cloneUnder(*tmpl, *parent).transform().setLocalPosition({playerpos.x, playerpos.y, 0});
}

void UIManagerSript::update() {
    // Read before the back key is handled, so the rest of the frame works with the scene it began
    // in even when backKey asks for another.
    curent_scene = engine().scenes().activeName();
    if (engine().keepScreenAwake) engine().keepScreenAwake(true);
    if (px::Input* input = px::Input::of(engine()); input && input->backReleased()) backKey();
    refreshCoins();
    if (curent_scene == scenes::PlayScene) refreshPlayTexts();
    if (curent_scene == scenes::HomeScene) refreshUpgradeButton();
}

void UIManagerSript::backKey() {
    px::SavedStore& store = storeOf(engine());
    if (curent_scene == scenes::HomeScene) {
        if (SceneObject* panel = Exitgame_panel.get()) {
            panel->setActive(!panel->activeSelf());
            // activeSelf is read after the toggle above, so the hand is hidden while the exit
            // panel is open and returns when it closes.
            if (SceneObject* hand = handeffectEnimation.get()) hand->setActive(!panel->activeSelf());
        }
    } else {
        // Reset before leaving, as leavePausedRun does, so a changed time scale is not carried
        // into the home scene.
        mutableTime().timeScale = 1;
        if (curent_scene == scenes::PlayScene) keys::remove(store, keys::extraLifePalayer);
        if (adManager) adManager->destroyBanner();
        engine().scenes().load(scenes::HomeScene);
    }
    stampExitTime();
}

// Keeps the total in two forms: exact in savedTotal_, and as the player reads it in
// tempconvert_totscore. A total of 2,345,678 is shown as "2.35 M", which reads back as 2,350,000.
// The conversion is redone only when the total changes; the made flag forces it the first time,
// whatever the total is.
void UIManagerSript::refreshCoins() {
    totScr = keys::get(storeOf(engine()), keys::Total_Score);
    const std::int64_t total = keys::readCoinTotal(storeOf(engine()), log());
    savedTotal_ = total;
    if (!shownCoins_.made || total != shownCoins_.total) {
        shownCoins_.made = true;
        shownCoins_.total = total;
        shownCoins_.text = numbers::coinText(static_cast<float>(total));
        shownCoins_.value = static_cast<float>(numbers::coinTextValue(shownCoins_.text).value_or(0));
    }
    // Compares with the label itself rather than the cached total, so text written elsewhere, as
    // in start(), is replaced too.
    if (totalCoins && totalCoins->text != shownCoins_.text) totalCoins->text = shownCoins_.text;
    tempconvert_totscore = shownCoins_.value;
}

void UIManagerSript::refreshPlayTexts() {
    px::SavedStore& store = storeOf(engine());
    int level = keys::readWhole32(store, keys::Current_Level, log());
    ShownPlay& shown = shownPlay_;
    if (!shown.levelMade || level != shown.level) {
        shown.levelMade = true;
        shown.level = level;
        shown.levelText = std::to_string(level);
        shown.levelLine = "Level " + shown.levelText;
        // Widened before adding, so level 2,147,483,647 gives 2,147,483,648 instead of
        // overflowing.
        shown.nextLevelText = std::to_string(static_cast<long long>(level) + 1);
    }
    if (!shown.scoreMade || myScore != shown.score) {
        shown.scoreMade = true;
        shown.score = myScore;
        shown.scoreText = std::to_string(myScore);
    }
    // Written only when they differ: the same text every frame is no change.
    auto show = [](px::Text* text, const std::string& value) {
        if (text && text->text != value) text->text = value;
    };
    show(LevelText.get(), shown.levelLine);
    show(myScore_text.get(), shown.scoreText);
    show(proc_cur_level.get(), shown.levelText);
    show(proc_next_level.get(), shown.nextLevelText);
    HighScore = keys::readDouble(store, keys::HighScore_Pref, log());
    // A tie writes nothing; once a higher score is saved, the next frame reads it back and stays
    // quiet until it is beaten.
    if (myScore > HighScore) keys::set(store, keys::HighScore_Pref, std::to_string(myScore));
}

// The price is taken from the label's own text, so the button follows whatever price is shown.
// Without a label the button keeps its last state.
void UIManagerSript::refreshUpgradeButton() {
    px::Text* price = textOf(UpgradeValue_text);
    if (!price) return;
    numbers::PriceReading reading = numbers::readPriceText(price->text);
    temp_upGrdValue = reading.withoutUnit;
    // An unreadable price becomes 0, which any total would reach; payable also requires a readable
    // price, so the button is disabled in that case.
    tempup_value = static_cast<float>(reading.value.value_or(0));
    // A purchase pays from the exact saved total, so a shown total rounded up to the price
    // (1,229 coins shown 1.23 K) does not enable a button that would buy nothing.
    const bool payable = reading.value && static_cast<long double>(savedTotal_) >= *reading.value;
    if (btn_Upgrade) btn_Upgrade->setInteractable(tempconvert_totscore >= tempup_value && payable);
}

void UIManagerSript::onQuit() {
    stampExitTime();
}

// Button presses, the back key and quitting all overwrite the same key, so it holds the latest of
// them.
void UIManagerSript::stampExitTime() {
    keys::set(storeOf(engine()), keys::exitTime_prefeb, px::nowLocalDateTimeText());
}

void UIManagerSript::ToggleMenu() {
    if (contentPanel) contentPanel->setBool("isHidden", !contentPanel->getBool("isHidden"));
}

// Returns no result; callers ask rewardedVideoReady(). Exceptions not derived from std::exception
// still reach the caller.
void UIManagerSript::requestVideo_Ad() {
    // Without an ad manager there is nothing to refresh and no video is ever ready.
    if (!adManager) return;
    try {
        adManager->Show_rewardAD();
    } catch (const std::exception&) {
        // The flag keeps its last value.
    }
}

bool UIManagerSript::rewardedVideoReady() const {
    return adManager && adManager->rewarded_VideoLoaded;
}

px::Sequence UIManagerSript::levelTextVisibel() {
    co_await px::waitSeconds(1.5);
    // The panel is looked up after the wait, since it may have gone during those 1.5 seconds.
    if (SceneObject* panel = levelPanel.get(); panel && panel->hasChild(LevelPanelRole::LevelText))
        panel->child(LevelPanelRole::LevelText).setActive(true);
}

px::Sequence UIManagerSript::active_updatePanel() {
    const std::string v = keys::get(storeOf(engine()), keys::Update_avilable);
    log().error("nUpdate = " + v);
    const px::Device* device = px::Device::of(engine());
    const std::string running = device ? device->version : PELLARIX_VERSION;
    const bool earningsUp = gameScript && gameScript->earnPanel_active;
    // Tests for a different version, not a newer one: a stored "1.2" opens the dialog on a running
    // "1.3" as well. Empty text means no version is stored, and an open earnings panel keeps the
    // dialog closed.
    if (v != running && !earningsUp && checkupdate && !v.empty())
        if (SceneObject* dialog = gameUpdate_panel.get()) dialog->setActive(true);
    co_await px::waitSeconds(0.5);
}
