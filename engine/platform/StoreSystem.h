#pragma once
// StoreSystem: commits the saved store once per frame that changed something, and at once when
// the application is paused, goes to the background or quits.

#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"

namespace px {

class StoreSystem : public System {
public:
    // Registers the store as a service and joins the frame; the store must outlive this.
    StoreSystem(Engine& engine, SavedStore& store);
    ~StoreSystem() override;
    void endFrame() override;
    void suspend() override;

private:
    Engine& engine_;
    SavedStore& store_;
};

}  // namespace px
