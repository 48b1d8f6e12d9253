#pragma once
// EngineServices: every engine subsystem of one run, created in frame order on an Engine:
// input, UI (button presses), physics, audio, rendering, device services, store commits.

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/StoreSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/UiSystem.h"

namespace px {

class EngineServices {
public:
    // Builds the subsystems on engine with the given back ends; store may be in memory. The
    // audio back end opens at once or after the first frame (see AudioSystem).
    EngineServices(Engine& engine, std::unique_ptr<Renderer> renderer, std::unique_ptr<AudioDevice> audio,
                   SavedStore& store, AudioSystem::Opening audioOpening = AudioSystem::Opening::AtOnce);
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    Input& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    RenderSystem& render() { return *render_; }
    AudioSystem& audio() { return *audio_; }
    Device& device() { return *device_; }
    Renderer& renderer() { return *renderer_; }

private:
    Engine& engine_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<StoreSystem> store_;
};

}  // namespace px
