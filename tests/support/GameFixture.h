#pragma once
// GameFixture: the real game's scenes on the null back ends, driven frame by frame at 1/60 s
// with scripted touches, for tests that assert on the store, named objects and texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/platform/EngineServices.h"
#include "engine/store/SavedStore.h"

class GameHarness {
public:
    explicit GameHarness(px::Screen screen = {1080, 1920});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Asks for a scene and runs the frame that builds it.
    void load(std::string_view scene);
    // Runs n frames of 1/60 s.
    void step(int frames = 1);
    // Runs the frames that cover s seconds.
    void run(double seconds);
    // Finger (touch 0) at screen pixels, y from the bottom; each runs one frame.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp();
    // The active object with this name (fails the test when missing).
    px::SceneObject& object(const std::string& name);
    px::SavedStore& store() { return *store_; }
    px::NullAudioDevice& audio() { return *audio_; }
    px::World& world() { return engine.world(); }

    px::Engine engine;

private:
    std::unique_ptr<px::SavedStore> store_;
    px::NullAudioDevice* audio_ = nullptr;
    std::unique_ptr<px::EngineServices> services_;
    px::Vec2 finger_{};
};

// The harness on the reference screen as a test fixture.
class GameFixture : public ::testing::Test, public GameHarness {};
