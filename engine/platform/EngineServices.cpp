/*
 * Builds the subsystems on one engine in a fixed order and, on destruction, empties the world
 * before taking them down in reverse.
 */
#include "engine/platform/EngineServices.h"

namespace px {

EngineServices::EngineServices(Engine& engine, std::unique_ptr<Renderer> renderer,
                               std::unique_ptr<AudioDevice> audio, SavedStore& store,
                               AudioSystem::Opening audioOpening)
    : engine_(engine), renderer_(std::move(renderer)) {
    input_ = std::make_unique<Input>(engine);
    ui_ = std::make_unique<UiSystem>(engine);
    physics_ = std::make_unique<PhysicsWorld>(engine);
    audio_ = std::make_unique<AudioSystem>(engine, std::move(audio), audioOpening);
    // Only a plain pointer is passed: renderer_ keeps ownership and outlives render_, which the
    // destructor resets explicitly.
    render_ = std::make_unique<RenderSystem>(engine, renderer_.get());
    device_ = std::make_unique<Device>(engine);
    store_ = std::make_unique<StoreSystem>(engine, store);
}

EngineServices::~EngineServices() {
    // Objects go first, while the systems their components talk to still exist.
    engine_.world().destroyAll();
    store_.reset();
    device_.reset();
    render_.reset();
    audio_.reset();
    // By now destroyAll() has run, so components could still reach the physics world while being
    // destroyed.
    physics_.reset();
    ui_.reset();
    input_.reset();
}

}  // namespace px
