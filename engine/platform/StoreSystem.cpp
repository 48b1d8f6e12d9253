/*
 * Ties the store's commits to frame end, suspension and destruction, and offers it as an engine
 * service meanwhile.
 */
#include "engine/platform/StoreSystem.h"

namespace px {

StoreSystem::StoreSystem(Engine& engine, SavedStore& store) : engine_(engine), store_(store) {
    engine_.provide<SavedStore>(&store_);
    engine_.addSystem(this);
}

StoreSystem::~StoreSystem() {
    // Commits regardless of dirty(), while the store is still registered.
    store_.commit();
    engine_.removeSystem(this);
    engine_.provide<SavedStore>(nullptr);
}

void StoreSystem::endFrame() {
    if (store_.dirty()) store_.commit();
}

void StoreSystem::suspend() {
    store_.commit();
}

}  // namespace px
