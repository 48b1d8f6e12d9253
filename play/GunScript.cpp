/*
 * Drives the cannon from update(), which branches on whether the pointer is down. While it is
 * down, the wall handle is refreshed, getTouchInput() moves the cannon or resumes play, fire() may
 * shoot, and rotateWheels() turns the wheels last, from the new position. Once it is up in the
 * play scene, pause() stops the clock until a touch moves again. A shot passes from fire() through
 * changeBullet_Pos() to boolpos(), which shifts the bullet by the offset spreadStep() picks and
 * advances the shared pos_flag. start() has to run first, since it fills the handles and the fire
 * speed.
 */
#include "play/GunScript.h"

#include <cmath>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/physics/Collider.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "interface/GameScript.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "play/EnimyGenScript.h"
#include "services/ADManager.h"
#include "services/AudioManagerScript.h"

using px::ObjectHandle;
using px::SceneObject;
using px::Vec3;

namespace {
px::SavedStore& store(px::Engine& e) {
    return e.require<px::SavedStore>("GunScript");
}
}  // namespace

void GunScript::awake() {
    // The strings are the lookup keys, so renaming a method does not rename its action. The last
    // two are timed sequences and need startSequence() to run them.
    registerAction("isAliveAnimation", [this] { isAliveAnimation(); });
    registerAction("vibratePhone", [this] { vibratePhone(); });
    registerAction("activePlayer_colider", [this] { startSequence(activePlayer_colider()); });
    registerAction("GameOver", [this] { startSequence(GameOver()); });
}

void GunScript::remapReferences(const px::CloneMap& map) {
    map.remap(player_colider);
}

void GunScript::start() {
    const px::Screen& screen = engine().screen();
    // Sizes scale from 40 on a 1080 by 1920 screen: a height of 2400 gives bulletH 50, a width of
    // 540 gives bulletW 20.
    bulletH = static_cast<float>(screen.height) * 40.f / 1920.f;
    bulletW = static_cast<float>(screen.width) * 40.f / 1080.f;

    CannonAnimetions = object().getComponent<px::Animator>();
    gameRunning_status = true;
    pouse_flag = false;
    gameover = false;
    curent_scene = engine().scenes().activeName();

    px::World& w = world();
    if (SceneObject* t = w.findByName("target")) target = t->handle();
    if (SceneObject* p = w.findByName("gameOver_panel")) gameOver_pnl = p->handle();
    gameScript = w.findObjectOfType<GameScript>();
    enimyGenScript = w.findObjectOfType<EnimyGenScript>();
    UIManager = w.findObjectOfType<UIManagerSript>();
    adManager = w.findObjectOfType<ADManager>();
    if (SceneObject* g = w.findByName("bulletgen")) bulletPOint = g->handle();

    wheels_.reserve(8);  // the wheels' look-up every frame keeps its room from the start
    randomBullet = bltPrefeb.empty() ? 0 : random().range(0, static_cast<int>(bltPrefeb.size()));

    Vec3 p = object().transform().position();
    // Without a "target" object the cannon keeps its own height.
    float line = target ? target->transform().position().y : p.y;
    object().transform().setPosition({p.x, line, 0});

    px::SavedStore& s = store(engine());
    fireSpeed = keys::readAmount(s, keys::Fire_Speed, log());
    // Forgets that the extra life was used, unless extraLifePalayer is 1, which marks a start that
    // must keep the flag. hit() reads the flag to decide on the offer, and activePlayer_colider()
    // sets extraLifePalayer back to 0.
    if (keys::get(s, keys::extraLifePalayer) != 1) keys::set(s, keys::getExtralife_Used, 0);
}

// Holds back both firing and the automatic pause; a scene without a generator counts as having no
// dialog.
bool GunScript::dialogShowing() const {
    return enimyGenScript && enimyGenScript->leveComplateDialogActive == 1;
}

void GunScript::update() {
    curent_scene = engine().scenes().activeName();
    px::Input* input = px::Input::of(engine());
    if (input && input->isPointerDown()) {
        // Looked up before getTouchInput(), whose resting branch measures the distance to this
        // wall; rotateWheels() uses the same handle afterwards.
        SceneObject* wall = world().findWithTag(tags::LeftWall);
        distFrom = wall ? wall->handle() : ObjectHandle();
        getTouchInput();
        if (curent_scene != scenes::HomeScene && gameRunning_status) fire();
        rotateWheels();
    } else if (curent_scene == scenes::PlayScene && !gameover && !pouse_flag && !dialogShowing()) {
        pause();
    }
}

void GunScript::pause() {
    SceneObject* parent = object().parent();
    // The overlay needs both a template and a parent, but the clock stops even without one.
    // pouse_flag then keeps update() from adding another overlay every frame the finger stays up.
    if (pouseEnimation && parent) pouse = world().cloneUnder(*pouseEnimation, *parent).handle();
    pouse_flag = true;
    mutableTime().timeScale = 0;
}

void GunScript::getTouchInput() {
    px::Input* input = px::Input::of(engine());
    if (!input || input->touchCount() == 0) return;
    touch = input->touch(0);
    if (touch.phase == px::TouchPhase::Moved) {
        // Resuming is keyed on the stopped clock and needs a touch that moves: a finger laid down
        // and held still leaves the game paused.
        if (curent_scene == scenes::PlayScene && time().timeScale == 0) {
            pouse_flag = false;
            if (SceneObject* p = pouse.get()) world().destroy(*p);
            mutableTime().timeScale = 1;
        }
        Vec3 here = object().transform().position();
        if (curent_scene == scenes::HomeScene) {
            // allowToplay of the offline-earnings script; a scene without one lets play start.
            bool allow = !gameScript || gameScript->allowToplay == 1;
            SceneObject* exitPanel = UIManager ? UIManager->Exitgame_panel.get() : nullptr;
            bool exitShowing = exitPanel && exitPanel->activeInHierarchy();
            // Play starts only from a band of 800 above the cannon, both ends included: with the
            // cannon at y 300, touches from 300 to 1100 count.
            if (allow && touch.position.y >= here.y && touch.position.y <= here.y + 800 && !exitShowing) {
                keys::set(store(engine()), keys::exitTime_prefeb, px::nowLocalDateTimeText());
                if (adManager) adManager->destroyBanner();
                engine().scenes().load(scenes::PlayScene);
            }
        }
        float line = target ? target->transform().position().y : here.y;
        // Only the finger's x is followed; y comes from the height line.
        gunPos = {touch.position.x, line};
        // Each moved touch covers 30% of the remaining gap, so a cannon at x 100 with the finger
        // at 200 goes to 130, then 151. The easing depends on the number of such frames, not on
        // elapsed time.
        px::Vec2 eased = px::lerp(here.xy(), gunPos, 0.3f);
        object().transform().setPosition({eased.x, eased.y, 0});
    } else if (touch.phase == px::TouchPhase::Stationary) {
        // Stored only while the finger rests, so during a drag moveDist stays the reference
        // rotateWheels() compares with.
        if (SceneObject* wall = distFrom.get())
            moveDist = px::distance(object().transform().position(), wall->transform().position());
    }
}

void GunScript::fire() {
    if (!(time().time > fireRate) || !(fireSpeed < 500) || dialogShowing()) return;
    fireRate = 1.f / fireSpeed;
    timer += time().deltaTime;
    // The timer must exceed one interval before a shot. At fireSpeed 4 the interval is 0.25 s, so
    // frames of 0.1 s shoot on the third, at 0.3.
    if (!(timer > fireRate)) return;
    if (!IsAliveAnimationRun && CannonAnimetions) CannonAnimetions->setTrigger("BulletHit");
    // An empty list leaves randomBullet at 0, which fails this test; a null template is skipped
    // too. The interval is still paid below.
    if (randomBullet < static_cast<int>(bltPrefeb.size()) &&
        bltPrefeb[static_cast<std::size_t>(randomBullet)]) {
        const SceneObject& tmpl = *bltPrefeb[static_cast<std::size_t>(randomBullet)];
        // Made where it belongs, under "bulletgen", at the cannon: placed and built once.
        SceneObject& bullet = world().clone(tmpl, object().transform().position(), 0, bulletPOint.get());
        if (auto* picture = bullet.getComponent<px::Image>()) picture->size = {bulletH, bulletW};
        if (auto* audio = world().findObjectOfType<AudioManagerScript>()) audio->playSound("BulletFire");
        // Passes a handle, not a reference, because the bullet may be destroyed before the wait
        // ends.
        startSequence(changeBullet_Pos(bullet.handle(), fireSpeed));
    }
    // Subtracting instead of zeroing carries the remainder over (0.3 - 0.25 leaves 0.05), which
    // keeps the average rate. A call makes at most one shot, however long the frame.
    timer -= fireRate;
}

px::Sequence GunScript::changeBullet_Pos(ObjectHandle bullet_pos, float RPS) {
    co_await px::waitSeconds(0.01);
    boolpos(bullet_pos, RPS);
}

bool GunScript::spreadStep(float S, int flag, float& offset, int& next) {
    static constexpr float two[] = {-25, 25};
    static constexpr float three[] = {25, 0, -25};
    static constexpr float seven[] = {0, 25, -25, 50, -50, 75, -75};
    // The speed picks the row and flag the entry: at speed 20, flag 0 gives 25 and next 1, while
    // flag 2 gives -25 and wraps to 0.
    const float* row = nullptr;
    int length = 0;
    if (S > 5 && S < 16) {
        row = two;
        length = 2;
    } else if (S > 15 && S < 50) {
        row = three;
        length = 3;
    } else if (S > 50) {
        row = seven;
        length = 7;
    }
    // On false, offset and next are left unwritten.
    if (!row || flag < 0 || flag >= length) return false;
    offset = row[flag];
    next = (flag + 1) % length;
    return true;
}

void GunScript::boolpos(ObjectHandle bullet, float RPS) {
    SceneObject* b = bullet.get();
    // A bullet already gone uses up no step of the spread cycle.
    if (!b) return;
    float offset = 0;
    int next = pos_flag;
    if (!spreadStep(RPS, pos_flag, offset, next)) return;
    pos_flag = next;
    Vec3 p = b->transform().position();
    // Only 70% of the offset is applied, so 25 moves the bullet 17.5 sideways and 75 moves it
    // 52.5.
    px::Vec2 moved = px::lerp(p.xy(), {p.x + offset, p.y}, 0.7f);
    b->transform().setPosition({moved.x, moved.y, 0});
}

void GunScript::rotateWheels() {
    SceneObject* wall = distFrom.get();
    dist = wall ? px::distance(object().transform().position(), wall->transform().position()) : 0;
    world().findAllWithTag(tags::Wheel, wheels_);
    // Exact equality works here because on a resting frame getTouchInput() has just stored the
    // same distance from the same positions, which stops the wheels.
    if (wheels_.empty() || dist == moveDist) return;
    // The sign tells the side: nearer the wall than at the last rest turns positive, farther turns
    // negative. At 0.02 s a frame the step is 2 either way.
    float step = (dist < moveDist ? 100.f : -100.f) * time().deltaTime;
    for (SceneObject* wheel : wheels_) wheel->transform().rotate(step);
}

void GunScript::vibratePhone() {
    if (auto* device = engine().find<px::Device>()) device->vibrate();
}
