// The shared field of the home and play scenes.
#include "content/Field.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>

#include "content/ArcadeSounds.h"
#include "content/Build.h"
#include "content/Catalog.h"
#include "content/TextureNames.h"
#include "content/Themes.h"
#include "engine/audio/LateClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"
#include "interface/Tags.h"
#include "play/GroundScript.h"
#include "play/cameraScript.h"
#include "services/AudioManagerScript.h"

namespace content {

namespace {

px::SceneObject& staticBox(px::Engine& engine, const char* name, std::string_view tag, px::Vec2 at,
                           px::Vec2 size) {
    px::SceneObject& o = engine.world().create(name, px::Space::Field);
    o.setTag(tag);
    o.transform().setPosition({at.x, at.y, 0});
    px::ColliderSettings s;
    s.friction = tag == tags::Ground ? 0.6f : 0.f;
    o.addComponent<px::BoxCollider>(size, s);
    return o;
}

px::SceneObject& marker(px::Engine& engine, const char* name, px::SceneObject& parent, px::Vec2 local) {
    px::SceneObject& o = engine.world().create(name, parent);
    o.transform().setLocalPosition({local.x, local.y, 0});
    return o;
}

}  // namespace

px::SceneObject& buildBackdrop(px::Engine& engine) {
    px::SceneObject& cam = engine.world().create("Main Camera", px::Space::World);
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.addComponent<px::Camera>();
    camera.orthographicSize = 5;
    camera.isMain = true;

    // The scene's background is the chosen theme, placed by the BackgroundManager as the scene starts.
    buildBackgroundManager(engine);
    return cam;
}

FieldObjects buildField(px::Engine& engine, float cannonLine, const px::SceneObject* dust) {
    const px::Screen s = engine.screen();
    const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
    px::World& w = engine.world();
    FieldObjects f;

    px::SceneObject& fieldCamera = w.create("FieldCamera", px::Space::Field);
    auto& camera = fieldCamera.addComponent<px::Camera>();
    camera.viewSpace = px::Space::Field;
    auto& fit = fieldCamera.addComponent<cameraScript>();
    // Field pixels meet screen pixels one to one on every portrait screen: the orthographic size
    // (half the width over this ratio) comes out as half the screen's height.
    // NOLINTNEXTLINE(bugprone-integer-division): the camera halves the width in whole pixels too
    fit.aspectRatio = static_cast<float>(s.width / 2) / (H / 2);
    fit.cameraOffset = -10;

    // "Canvas" holds the stones. Its scale puts the release points (±570, 950) inside the walls
    // near the top corners, whatever the screen's width.
    f.canvas = &w.create("Canvas", px::Space::Field);
    f.canvas->transform().setPosition({W / 2, H / 2, 0});
    const float stoneScale = canvasScale * W / 1080;
    f.canvas->transform().setLocalScale({stoneScale, stoneScale});
    marker(engine, "perant", *f.canvas, {0, 0});
    auto root = [&](const char* name, px::Vec2 at) -> px::SceneObject& {
        px::SceneObject& o = w.create(name, px::Space::Field);
        o.transform().setPosition({at.x, at.y, 0});
        return o;
    };
    root("Game", {0, 0}).setTag(tags::Game);
    f.cannonParent = &root("perent", {0, 0});
    f.spawn = &marker(engine, "PlayerSpawnPos", *f.cannonParent, {W / 2, 240 * H / 1920});
    root("bulletgen", {0, 0});
    root("target", {W / 2, cannonLine});
    root("angleLeft", {-260, H + 200});
    root("angleRight", {W + 260, H + 200});

    const float groundTop = 160 * H / 1920;
    f.ground = &staticBox(engine, "Ground", tags::Ground, {W / 2, groundTop - 200}, {W + 800, 400});
    // The picture's top edge is the surface; it reaches a little below the screen.
    const float turfCentre = (groundTop - 40) / 2;
    image(*f.ground, "turf", tex::ground, {W, groundTop + 40}, colors::white,
          {0, turfCentre - (groundTop - 200)}, 30);
    f.ground->addComponent<GroundScript>().DustEffect = dust;

    const float wallTop = H - 140;
    staticBox(engine, "LeftWall", tags::LeftWall, {-50, (wallTop - 400) / 2}, {100, wallTop + 400});
    staticBox(engine, "RightWall", tags::RightWall, {W + 50, (wallTop - 400) / 2}, {100, wallTop + 400});
    const float topY = std::max(H + 260, H / 2 + 1300);
    staticBox(engine, "TopBound", tags::Destroy_Tag, {W / 2, topY}, {W + 1200, 200});
    staticBox(engine, "LeftBound", tags::Destroy_Tag, {-500, H / 2}, {200, H * 3});
    staticBox(engine, "RightBound", tags::Destroy_Tag, {W + 500, H / 2}, {200, H * 3});
    return f;
}

namespace {

// Start-up's first frames, which the music's synthesis leaves the processor and the memory to.
constexpr int startupFrames = 10;

// Opens when start-up's frames have been shown, or when the program ends first (then the music
// is not made at all, and the end waits for nothing).
struct StartupGate {
    std::promise<void> shown;
    std::shared_future<void> opened = shown.get_future().share();
    std::once_flag once;
    std::atomic<bool> ending{false};

    void open() {
        std::call_once(once, [this] { shown.set_value(); });
    }
};

StartupGate& startupGate() {
    static StartupGate gate;
    return gate;
}

// Counts the frames of the first scene and opens the gate after start-up's.
class StartupFrames : public px::BehaviourOf<StartupFrames> {
public:
    void update() override {
        if (++frames_ == startupFrames) startupGate().open();
    }

private:
    int frames_ = 0;
};

}  // namespace

void buildAudioManager(px::Engine& engine) {
    px::SceneObject& o = engine.world().create("AudioManager", px::Space::World);
    auto& manager = o.addComponent<AudioManagerScript>();
    o.addComponent<StartupFrames>();
    // The gate is made here, on this thread, before the clip and the exit handler below: statics
    // end in reverse order, so it outlives both (made first by the worker, it could end before
    // the exit handler opens it).
    startupGate();
    // The music takes a while to synthesise: made on a worker thread once start-up's frames are
    // shown (a run that draws none still gets it after a while), it starts when ready.
    static const auto music = px::LateClip::start([]() -> std::shared_ptr<const px::AudioClip> {
        startupGate().opened.wait_for(std::chrono::seconds(2));
        if (startupGate().ending) return nullptr;
        return px::makeBackgroundMusic();
    });
    // Registered after the clip, so this runs before the clip's end waits for its worker.
    static const int endsGate = std::atexit([] {
        startupGate().ending = true;
        startupGate().open();
    });
    (void)endsGate;
    static const auto shot = px::makeBulletFire();
    static const auto boom = px::makeBallExplosion();
    manager.sound.push_back({"BackgroundMusic", nullptr, 0.55f, 1, true, nullptr, music});
    manager.sound.push_back({"BulletFire", shot, 0.35f, 1, false});
    manager.sound.push_back({"BallExplosion", boom, 0.8f, 1, false});
}

px::SceneObject& uiRoot(px::Engine& engine) {
    px::SceneObject& ui = engine.world().create("UICanvas", px::Space::Screen);
    ui.transform().setPosition({540, 960, 0});
    return ui;
}

}  // namespace content
