/*
 * Wires an engine to a null renderer, a null audio device and an in-memory store, then registers
 * the content scenes. Time moves only through step(), which load(), run() and the touch calls use,
 * so their effects are in place when they return.
 */
#include "tests/support/GameFixture.h"

#include <cmath>
#include <stdexcept>

#include "content/Scenes.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"

GameHarness::GameHarness(px::Screen screen) {
    engine.screen() = screen;
    engine.log().setQuiet(true);
    engine.random().setSeed(12345);
    store_ = px::SavedStore::inMemory(engine.log());
    auto audio = std::make_unique<px::NullAudioDevice>();
    // Taken before the move below empties the local pointer; the services receive the device
    // itself.
    audio_ = audio.get();
    services_ = std::make_unique<px::EngineServices>(engine, std::make_unique<px::NullRenderer>(),
                                                     std::move(audio), *store_);
    content::registerScenes(engine);
}

GameHarness::~GameHarness() {
    // The services were built on the engine and the store, so they go first.
    services_.reset();
}

void GameHarness::load(std::string_view scene) {
    ASSERT_TRUE(engine.scenes().load(scene)) << scene;
    step();
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.f / 60.f);
}

void GameHarness::run(double seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6, so 31. The small subtraction keeps a product a
    // hair above a whole number from costing an extra frame.
    step(static_cast<int>(std::ceil(seconds * 60 - 1e-9)));
}

void GameHarness::touchDown(float x, float y) {
    finger_ = {x, y};
    px::Input::of(engine)->pointerDown(0, finger_);
    step();
}

void GameHarness::touchMove(float x, float y) {
    finger_ = {x, y};
    px::Input::of(engine)->pointerMove(0, finger_);
    step();
}

void GameHarness::touchUp() {
    // Lifts where the finger was last put down or moved.
    px::Input::of(engine)->pointerUp(0, finger_);
    step();
}

px::SceneObject& GameHarness::object(const std::string& name) {
    px::SceneObject* o = engine.world().findByName(name);
    if (!o) {
        ADD_FAILURE() << "no active object named " << name;
        throw std::runtime_error("missing object " + name);
    }
    return *o;
}
