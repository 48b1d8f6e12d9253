/*
 * Drives the level cycle from update(). A set nextLevelFlag has the next frame compute the points
 * and cut them into stones; release() then puts them on the field one at a time, paced by GenTimer
 * and the number of stones alive. BallScript adds each hit to level_target_completed, and once the
 * field is empty and that total reaches Temp_target, levelUp() saves the progress and sets the
 * flag again. leveComplateDialogActive pauses releases while the dialog is showing.
 */
#include "play/EnimyGenScript.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/Exclusions.h"
#include "play/LevelPanelRoles.h"
#include "play/ProcessBarScript.h"
#include "services/ADManager.h"

using px::SceneObject;
namespace numbers = px::numbers;

namespace {
px::SavedStore& storeOf(px::Engine& e) {
    return e.require<px::SavedStore>("EnimyGenScript");
}
}  // namespace

void EnimyGenScript::awake() {
    registerAction("Home", [this] { levelComplateDialog_Buttons("Home"); });
    registerAction("Continue", [this] { levelComplateDialog_Buttons("Continue"); });
}

void EnimyGenScript::start() {
    px::SavedStore& store = storeOf(engine());
    // The value 2 neither opens the dialog when the first level is cut nor blocks releases.
    leveComplateDialogActive = 2;
    txt.reserve(4);  // a released stone's texts, looked up into this list at every release
    // The score is cleared per run, since BallScript keeps adding to the saved value.
    keys::remove(store, keys::Current_Score);
    level_target_completed = 0;
    keys::set(store, keys::getExtralife_Used, 0);

    processBarScript = world().findObjectOfType<ProcessBarScript>();
    curent_scene = engine().scenes().activeName();
    uIManagerSript = world().findObjectOfType<UIManagerSript>();
    if (uIManagerSript) uIManagerSript->myScore = 0;

    GenTimer = 2;
    leftCreat = {-570, 950, 0};
    RightCreat = {570, 950, 0};
    nextLevelFlag = 1;
    if (curent_scene == scenes::PlayScene) {
        try {
            if (auto* ads = world().findObjectOfType<ADManager>()) ads->LoadInterstitialad2();
        } catch (const std::exception&) {
            // A failed load only means no interstitial this time.
        }
    }
}

void EnimyGenScript::update() {
    if (curent_scene == scenes::HomeScene) return;
    if (nextLevelFlag == 1) {
        nextLevelFlag = 0;
        targetPointCaculation();
    }
    std::size_t C = world().countWithTag(tags::Enimy2) + world().countWithTag(tags::Enimy1);
    GenTimer -= time().deltaTime;
    if (C == 0) {
        if (nextLevelFlag == 0 && level_target_completed >= Temp_target) {
            levelUp();
            return;
        }
        // An empty field with the target unmet brings the next stone forward to 0.1 s. gen_flag
        // makes this happen once per gap; without it the timer would be reset each frame and never
        // run out. release() clears it.
        if (gen_flag == 0) {
            GenTimer = 0.1f;
            gen_flag = 1;
            return;
        }
    }
    // At most three stones may be alive when a new one comes, counting split children.
    if (GenTimer <= 0 && genrated_point < level_point && C <= 3 &&
        next_stn < static_cast<int>(stone_life_ary.size()) && leveComplateDialogActive != 1)
        release();
}

void EnimyGenScript::release() {
    gen_flag = 0;
    // The upper bounds are exclusive, so the waits are 8 to 11 s up to level 5, 5 to 10 s up to
    // level 10 and 3 to 8 s after that.
    if (getlevel <= 5)
        GenTimer = static_cast<float>(random().range(8, 12));
    else if (getlevel <= 10)
        GenTimer = static_cast<float>(random().range(5, random().range(8, 12)));
    else
        GenTimer = static_cast<float>(random().range(3, random().range(8, 10)));

    bool right = random().range(0, 2) == 1;
    px::Vec3 at = right ? RightCreat : leftCreat;
    auto kind = static_cast<std::size_t>(stoneTo_gen[static_cast<std::size_t>(next_stn)]);
    if (kind >= stone.size() || !stone[kind]) return;
    SceneObject* holder = perant ? perant->parent() : nullptr;
    SceneObject& made = world().clone(*stone[kind], at, 0, holder);
    // The corner coordinates are relative to the holder, so they are set again as a local position
    // once the stone has its parent.
    made.transform().setLocalPosition(at);

    St_life = stone_life_ary[static_cast<std::size_t>(next_stn)];
    ++next_stn;
    txt.clear();
    made.getComponentsInChildren(txt);
    // The plain number goes into both the first text and the name because BallScript::hit() parses
    // both. The second text takes the display label.
    std::string lifeText = numbers::formatDouble(St_life);
    if (!txt.empty()) txt[0]->text = lifeText;
    if (txt.size() > 1) txt[1]->text = numbers::generatorLifeLabel(St_life);
    genrated_point += St_life;
    made.setName(lifeText);

    if (px::PhysicsWorld* physics = px::PhysicsWorld::of(engine()))
        if (auto* mine = made.getComponent<px::CircleCollider>())
            play::ignoreTagged<px::CircleCollider>(*physics, *mine,
                                                   {tags::Enimy2, tags::Enimy1, tags::Enimy0});
    if (auto* body = made.getComponent<px::Body>())
        body->addForce(right ? px::Vec2{-1, 0} * 15000.f : px::Vec2{1, 0} * 100000.f);
    startSequence(addGravityOnBall(made.handle()));
}

// Takes a handle because the stone may be destroyed during the wait; get() then yields nothing and
// the step is skipped. BallScript::update() sets its own scale again at the stone's first rise.
px::Sequence EnimyGenScript::addGravityOnBall(px::ObjectHandle ball) {
    co_await px::waitSeconds(1);
    if (SceneObject* b = ball.get())
        if (auto* body = b->getComponent<px::Body>()) body->setGravityScale(1);
}

void EnimyGenScript::levelUp() {
    px::SavedStore& store = storeOf(engine());
    // These levels end a growth range, so the points scored become the base for the next one. This
    // has to come before the total is zeroed and while getlevel still names the cleared level.
    if (getlevel == 15 || getlevel == 85 || getlevel >= 110)
        keys::set(store, keys::thisLevel_Point, std::to_string(level_target_completed));
    level_target_completed = 0;
    ProcessBarScript::CurrentXp(engine()) = 0;
    // RendomStone_life() adds to this total, so it must be back at 0 before the next level is cut.
    Temp_target = 0;
    nextLevelFlag = 1;
    // Marks the dialog as due; RendomStone_life() opens it on the next frame, after the new stones
    // are ready.
    leveComplateDialogActive = 0;
    getlevel += 1;
    keys::set(store, keys::Current_Level, std::to_string(getlevel));
    if (level_enim_txt) level_enim_txt->text = "Level " + std::to_string(getlevel);
    if (SceneObject* panel = levelPanel.get()) {
        if (level_Change_Enim) {
            SceneObject& anim = world().cloneUnder(*level_Change_Enim, *panel);
            world().destroy(anim, 1.5);
        }
        if (panel->hasChild(LevelPanelRole::LevelText))
            panel->child(LevelPanelRole::LevelText).setActive(false);
    }
    if (uIManagerSript) uIManagerSript->startSequence(uIManagerSript->levelTextVisibel());
    next_stn = 0;
    // Already set, so the empty field does not restart the short timer below.
    gen_flag = 1;
    GenTimer = 0.1f;
}

void EnimyGenScript::levelComplateDialog_Buttons(const std::string& b) {
    if (b == "Home") {
        engine().scenes().load(scenes::HomeIndex);
        keys::remove(storeOf(engine()), keys::extraLifePalayer);
    } else if (b == "Continue") {
        if (SceneObject* dialog = leveComplateDialog.get()) dialog->setActive(false);
        // Any value but 1 lets update() release stones again. The dialog stays closed because only
        // the cut of a new level checks for 0.
        leveComplateDialogActive = 0;
        if (auto* ads = world().findObjectOfType<ADManager>()) ads->Show_interstitial();
    }
}
