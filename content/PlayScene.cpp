// "PlayScene": the field with the stone generator, the cannon and the play interface.
#include "content/Build.h"
#include "content/Field.h"
#include "content/Hud.h"
#include "content/SceneBuilders.h"
#include "content/Templates.h"
#include "engine/render/Camera.h"
#include "interface/UIManagerSript.h"
#include "play/CameraShakeScript.h"
#include "play/EnimyGenScript.h"

namespace content {

// Creates only the object and its component. The fields are filled afterwards by the scene's
// builders, as wireCannons does for the play scene.
UIManagerSript& makeInterfaceManager(px::Engine& engine) {
    px::SceneObject& o = engine.world().create("UIManager", px::Space::Screen);
    return o.addComponent<UIManagerSript>();
}

namespace {

// Bullets and the pause overlay are made first because the cannon templates refer to both. The
// spawn point and cannon parent are dereferenced unchecked, so buildField must have set them.
void wireCannons(px::Engine& engine, UIManagerSript& manager, const FieldObjects& field,
                 px::ObjectHandle pauseMenu) {
    auto bullets = makeBullets(engine);
    manager.Cannon = makeCannons(engine, bullets, makePauseOverlay(engine, pauseMenu));
    manager.PlayerSpawnPos = field.spawn->handle();
    manager.perent = field.cannonParent->handle();
}

}  // namespace

void buildPlayScene(px::Engine& engine) {
    ensureArt(engine);
    // A local holder: the templates belong to the world, and only the pointers copied out of it
    // outlast this function. Stones come first because buildField takes t.dust.
    FieldTemplates t;
    makeStoneTemplates(engine, t);
    px::SceneObject& camera = buildBackdrop(engine);
    // The ground line is 240 on a 1920-high screen and scales with height: 2400 gives 300.
    const float line = 240.f * static_cast<float>(engine.screen().height) / 1920.f;
    FieldObjects field = buildField(engine, line, t.dust);
    buildAudioManager(engine);

    UIManagerSript& manager = makeInterfaceManager(engine);
    px::SceneObject& ui = uiRoot(engine);
    // The exit menu is built before the cannons because the pause overlay stores its handle.
    wireCannons(engine, manager, field, buildPauseMenu(engine, ui, manager).handle());

    px::SceneObject& gen = engine.world().create("EnimyGen", px::Space::Field);
    auto& generator = gen.addComponent<EnimyGenScript>();
    generator.stone = t.stones;
    if (px::SceneObject* perant = field.canvas->findChild("perant")) generator.perant = perant->handle();
    generator.level_Change_Enim = makeLevelChange(engine, generator);

    auto& shake = engine.world().create("CameraShake", px::Space::World).addComponent<CameraShakeScript>();
    shake.mainCamera = camera.getComponent<px::Camera>();
    shake.shakeMagnitude = 0.07f;
    shake.shakeTime = 0.2f;

    // Runs last, once both managers have what the earlier steps give them.
    buildPlayHud(engine, ui, manager, generator);
}

}  // namespace content
