// The play field's behaviours in an engine without a saved store: each logs one clear error
// naming what it needed and stops that hook, instead of dereferencing a null store.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "interface/UIManagerSript.h"
#include "play/BallScript.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"

namespace {

TEST(MissingStoreTest, BehavioursNeedingTheStoreFailTheirHookWithAClearError) {
    struct Case {
        const char* user;
        std::function<void(px::SceneObject&)> add;
    } cases[] = {
        {"BallScript", [](px::SceneObject& o) { o.addComponent<BallScript>(); }},
        {"EnimyGenScript", [](px::SceneObject& o) { o.addComponent<EnimyGenScript>(); }},
        {"GunScript", [](px::SceneObject& o) { o.addComponent<GunScript>(); }},
        {"UIManagerSript", [](px::SceneObject& o) { o.addComponent<UIManagerSript>(); }},
    };
    for (const Case& c : cases) {
        px::Engine engine;
        engine.log().setQuiet(true);
        c.add(engine.world().create("probe", px::Space::Field));
        for (int i = 0; i < 3; ++i) engine.frame(1.f / 60);
        const std::string error = std::string("missing service px::SavedStore (needed by ") + c.user + ")";
        EXPECT_TRUE(engine.log().contains(px::LogLevel::Error, error)) << c.user;
    }
}

}  // namespace
