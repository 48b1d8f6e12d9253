#pragma once
// The peak play load the benches share: the real PlayScene on the null back ends with the
// finger held down and moving at fire speed 60, 11 big stones and the 22 small ones their
// splits make, kept alive by huge lives, and 40 coins (all of it times a scale). The cannon
// passes through stones and coins (so the run never ends and no coin is collected) and the
// generator releases nothing more.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EngineServices.h"
#include "engine/render/NullRenderer.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "play/BallScript.h"
#include "play/EnimyGenScript.h"

namespace peak {

using px::SceneObject;
using px::Vec2;

constexpr float frameDelta = 1.f / 60.f, stepDelta = 0.02f;
constexpr int framesPerSecond = 60;
constexpr float fingerX = 540, fingerY = 300;

// The peak load, times a scale.
struct Load {
    int bigStones = 11, splitStones = 22, coins = 40;
    float fireSpeed = 60;
    unsigned placement = 7;  // seeds where the stones and coins are put
    Load scaled(int k) const {
        return {bigStones * k, splitStones * k, coins * k, fireSpeed * static_cast<float>(k), placement};
    }
};

// The real play scene at the load.
class GameSide {
public:
    explicit GameSide(Load load) : load_(load) {
        engine.screen() = {1080, 1920};
        engine.log().setQuiet(true);
        engine.random().setSeed(12345);
        store_ = px::SavedStore::inMemory(engine.log());
        services_ = std::make_unique<px::EngineServices>(engine, std::make_unique<px::NullRenderer>(),
                                                         std::make_unique<px::NullAudioDevice>(), *store_);
        content::registerScenes(engine);
        keys::set(*store_, keys::Fire_Speed, load.fireSpeed);
        engine.scenes().load(scenes::PlayScene);
        engine.frame(frameDelta);
        px::Input::of(engine)->pointerDown(0, {fingerX, fingerY});
        frame();
        populate();
    }
    ~GameSide() { services_.reset(); }
    px::EngineServices& services() { return *services_; }

    // One frame of 1/60 s with the finger moving (a resting finger reads as stationary).
    void frame() {
        jiggle_ = -jiggle_;
        px::Input::of(engine)->pointerMove(0, {fingerX + jiggle_, fingerY});
        engine.frame(frameDelta);
        const px::FrameProfile& last = engine.lastFrame();
        spent.physics += last.physics;
        spent.update += last.update;
        spent.late += last.late;
        spent.render += last.render;
        spent.total += last.total;
    }
    px::PhysicsWorld& physics() { return services_->physics(); }
    std::size_t count(std::string_view tag) { return engine.world().countWithTag(tag); }
    std::size_t stones() { return count(tags::Enimy2) + count(tags::Enimy1); }

    px::Engine engine;
    px::FrameProfile spent;  // the engine's own timings of every frame run, summed (us)

private:
    void populate() {
        px::World& world = engine.world();
        auto* gen = world.findObjectOfType<EnimyGenScript>();
        gen->GenTimer = 1e9f;
        SceneObject* holder = gen->perant ? gen->perant->parent() : nullptr;
        world.findWithTag(tags::Player)->getComponentsInChildren<px::Collider>(cannon_);
        std::mt19937 rng(load_.placement);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int i = 0; i < load_.bigStones + load_.splitStones; ++i) {
            const SceneObject& kind = *gen->stone[i < load_.bigStones ? 0 : 1];
            stone(*gen, kind, holder, {uniform(150, 930), uniform(700, 1600)}, 900000 + i, i % 2 == 0);
        }
        const SceneObject& coin = *gen->stone[0]->getComponent<BallScript>()->goldCoin;
        SceneObject* game = world.findWithTag(tags::Game);
        for (int i = 0; i < load_.coins; ++i) {
            float x = i % 2 ? uniform(80, 380) : uniform(700, 1000);
            SceneObject& c = world.clone(coin, {x, uniform(300, 1700), 0}, 0, game);
            c.setName("5");
            passCannon(c);
        }
    }

    // As the generator releases one: named by its life, with its two texts, passing through
    // the other stones (and, here, the cannon).
    void stone(EnimyGenScript& gen, const SceneObject& kind, SceneObject* holder, Vec2 at, int life,
               bool right) {
        SceneObject& made = engine.world().clone(kind, {at.x, at.y, 0}, 0, holder);
        std::string lifeText = px::numbers::formatDouble(life);
        auto texts = made.getComponentsInChildren<px::Text>();
        if (!texts.empty()) texts[0]->text = lifeText;
        if (texts.size() > 1) texts[1]->text = px::numbers::generatorLifeLabel(life);
        made.setName(lifeText);
        auto* mine = made.getComponent<px::CircleCollider>();
        for (std::string_view tag : tags::Stones)
            for (SceneObject* o : engine.world().findAllWithTag(tag))
                if (auto* theirs = o->getComponent<px::CircleCollider>(); theirs && theirs != mine)
                    physics().ignoreCollision(*mine, *theirs);
        passCannon(made);
        made.getComponent<px::Body>()->addForce(right ? Vec2{-15000, 0} : Vec2{100000, 0});
        gen.startSequence(gen.addGravityOnBall(made.handle()));
    }

    void passCannon(SceneObject& o) {
        for (px::Collider* c : o.getComponents<px::Collider>())
            for (px::Collider* part : cannon_) physics().ignoreCollision(*c, *part);
    }

    std::unique_ptr<px::SavedStore> store_;
    std::unique_ptr<px::EngineServices> services_;
    std::vector<px::Collider*> cannon_;
    Load load_;
    float jiggle_ = 1;
};

}  // namespace peak
