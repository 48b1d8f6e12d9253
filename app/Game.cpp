#include "app/Game.h"

#include <cmath>
#include <cstdio>

#include "content/Scenes.h"
#include "engine/platform/StoreSystem.h"
#include "engine/store/SavedStore.h"

namespace app {

struct Game::Parts {
    std::unique_ptr<px::SavedStore> store;
    std::unique_ptr<px::StoreSystem> storeSystem;
};

Game::Game(const Options& options) : options_(options), parts_(std::make_unique<Parts>()) {
    engine_.headless = options_.headless;
    engine_.screen() = {options_.screenWidth, options_.screenHeight};
    engine_.log().setVerbose(options_.verbose);
    if (options_.seed) engine_.random().setSeed(*options_.seed);
    parts_->store = px::SavedStore::open(resolveDataDir(options_) / "save.db", engine_.log());
    parts_->storeSystem = std::make_unique<px::StoreSystem>(engine_, *parts_->store);
    content::registerScenes(engine_);
    engine_.scenes().load(0);
}

Game::~Game() {
    engine_.quit();
    engine_.world().destroyAll();
}

int Game::run() {
    constexpr float dt = 1.f / 60.f;
    long limit = -1;
    if (options_.frames) limit = *options_.frames;
    if (options_.seconds) limit = static_cast<long>(std::ceil(*options_.seconds / dt - 1e-9));
    for (long n = 0; (limit < 0 || n < limit) && !engine_.quitRequested(); ++n) engine_.frame(dt);
    engine_.quit();
    return 0;
}

}  // namespace app
