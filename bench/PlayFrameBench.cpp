// Play-scene frame cost at peak load: the real PlayScene (every behaviour of the game, physics,
// animators, UI, the null renderer) against bare Box2D stepping the same bodies with the same
// layers and ignored pairs, and the heap allocations of a steady-state frame.
//
// The load: fire speed 60 with the finger held down and moving (on an empty field some 100
// bullets would be in flight, each living 2 s or until the top bound; the stones catch most of
// them), 11 big stones and the 22 small ones their splits make, kept alive by huge lives, and
// 40 coins. The cannon passes through stones and coins (so the run never ends and no coin is
// collected) and the generator releases nothing more.
//
// The bare side (PlayFrameBare.h) is a copy of the engine's Box2D world taken after the
// warm-up, stepped with the game's rules written against Box2D directly. Batches of engine
// frames and bare steps alternate; one bare step (0.02 s) is compared with one engine frame
// (1/60 s, so 5 steps every 6 frames).
//
// Allocations are counted by replacing the global operator new during the timed engine frames
// only; a second pass records a backtrace per allocation and prints the most frequent sites.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/HeapTrace.h"
#include "bench/PlayFrameBare.h"
#include "content/Scenes.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsUnits.h"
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
#include "play/GoldCoinScript.h"

// Every allocation of the program goes through the counter.
void* operator new(std::size_t n) {
    return heap::allocate(n);
}
void* operator new[](std::size_t n) {
    return heap::allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    heap::note(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    heap::note(n);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return heap::allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return heap::allocateAligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using px::SceneObject;
using px::Vec2;

constexpr float frameDelta = 1.f / 60.f, stepDelta = 0.02f;
constexpr int bigStones = 11, splitStones = 2 * bigStones, coinCount = 40;
constexpr float fireSpeed = 60, bulletLife = 2;
constexpr float fingerX = 540, fingerY = 300;

// ---- The engine side: the real play scene ---------------------------------------------------

class GameSide {
public:
    GameSide() {
        engine.screen() = {1080, 1920};
        engine.log().setQuiet(true);
        engine.random().setSeed(12345);
        store_ = px::SavedStore::inMemory(engine.log());
        services_ = std::make_unique<px::EngineServices>(engine, std::make_unique<px::NullRenderer>(),
                                                         std::make_unique<px::NullAudioDevice>(), *store_);
        content::registerScenes(engine);
        keys::set(*store_, keys::Fire_Speed, fireSpeed);
        engine.scenes().load(scenes::PlayScene);
        engine.frame(frameDelta);
        px::Input::of(engine)->pointerDown(0, {fingerX, fingerY});
        frame();
        populate();
    }
    ~GameSide() { services_.reset(); }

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
        std::mt19937 rng(7);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int i = 0; i < bigStones + splitStones; ++i) {
            const SceneObject& kind = *gen->stone[i < bigStones ? 0 : 1];
            stone(*gen, kind, holder, {uniform(150, 930), uniform(700, 1600)}, 900000 + i, i % 2 == 0);
        }
        const SceneObject& coin = *gen->stone[0]->getComponent<BallScript>()->goldCoin;
        SceneObject* game = world.findWithTag(tags::Game);
        for (int i = 0; i < coinCount; ++i) {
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
    float jiggle_ = 1;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the alternating batches measured.
struct Figures {
    // Per batch, in us: an engine frame, its phases as the engine times them, a bare step.
    std::vector<double> frame, physics, update, late, render, step;
    // Sums of the counts seen at the end of each batch.
    double bullets = 0, bareBullets = 0, contacts = 0, bareContacts = 0;
    int frames = 0;
};

Figures measure(GameSide& game, bare::Field& bare, int rounds, int batch) {
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    Figures f;
    for (int r = 0; r < rounds; ++r) {
        const px::FrameProfile before = game.spent;
        heap::counting = true;
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) game.frame();
        auto t1 = Clock::now();
        heap::counting = false;
        for (int i = 0; i < batch; ++i) bare.step();
        auto t2 = Clock::now();
        f.frame.push_back(micros(t1 - t0) / batch);
        f.physics.push_back((game.spent.physics - before.physics) / batch);
        f.update.push_back((game.spent.update - before.update) / batch);
        f.late.push_back((game.spent.late - before.late) / batch);
        f.render.push_back((game.spent.render - before.render) / batch);
        f.step.push_back(micros(t2 - t1) / batch);
        f.bullets += static_cast<double>(game.count(tags::bulletTag));
        f.bareBullets += static_cast<double>(bare.bullets());
        f.contacts += game.physics().box2d().GetContactCount();
        f.bareContacts += static_cast<double>(bare.contactCount());
    }
    f.frames = rounds * batch;
    return f;
}

void report(const Figures& f, GameSide& game, int rounds, int batch) {
    const double e = median(f.frame), p = median(f.physics), b = median(f.step);
    constexpr double stepsPerFrame = frameDelta / stepDelta;
    std::printf("play frame at peak load: fire speed %.0f, %d big + %d split stones, %d coins\n", fireSpeed,
                bigStones, splitStones, coinCount);
    std::printf("  %d alternating batches of %d engine frames and %d bare steps\n", rounds, batch, batch);
    std::printf("  on the field        : engine %.0f bullets, %zu stones, %zu coins, %.0f Box2D contacts\n",
                f.bullets / rounds, game.stones(), game.count(tags::Gold_Coin), f.contacts / rounds);
    std::printf("                         bare   %.0f bullets, %.0f Box2D contacts\n", f.bareBullets / rounds,
                f.bareContacts / rounds);
    std::printf("  engine frame (1/60 s): %8.1f us  (median batch, null renderer)\n", e);
    std::printf("    physics            : %8.1f us  (%.3f steps a frame: %.1f us a step)\n", p, stepsPerFrame,
                p / stepsPerFrame);
    std::printf("    updates            : %8.1f us  (starts, behaviours, sequences, delayed calls)\n",
                median(f.update));
    std::printf("    animators, UI      : %8.1f us\n", median(f.late));
    std::printf("    draw list          : %8.1f us\n", median(f.render));
    std::printf("  bare Box2D step      : %8.1f us  (median batch: one 0.02 s step and the game's rules)\n",
                b);
    std::printf("  ratio frame / step   : %8.3f  (goal <= 1.5); engine physics step / bare step %.3f\n",
                e / b, p / stepsPerFrame / b);
    std::printf("  heap allocations     : %.2f per frame, %.0f bytes per frame (%lld in %d timed frames)\n",
                static_cast<double>(heap::allocations) / f.frames,
                static_cast<double>(heap::bytes) / f.frames, heap::allocations, f.frames);
}

// The coins' per-frame exclusion pass alone: every coin's update (which confirms that it passes
// through bullets, stones and coins) run as one frame would, timed over many repetitions.
void coinPass(GameSide& game, int repeats) {
    std::vector<GoldCoinScript*> coins = game.engine.world().findObjectsOfType<GoldCoinScript>();
    if (coins.empty()) return;
    using Clock = std::chrono::steady_clock;
    const long long before = heap::allocations;
    heap::counting = true;
    auto t0 = Clock::now();
    for (int r = 0; r < repeats; ++r)
        for (GoldCoinScript* c : coins) c->update();
    auto t1 = Clock::now();
    heap::counting = false;
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / repeats;
    std::printf("  coin exclusion pass  : %8.2f us a frame for %zu coins (%.3f us a coin; %zu bullets, %zu stones); "
                "%lld allocations\n",
                us, coins.size(), us / static_cast<double>(coins.size()), game.count("bulletTag"), game.stones(),
                heap::allocations - before);
}

// Frames with a backtrace per allocation, then the most frequent call sites.
void traceAllocations(GameSide& game, int frames) {
    heap::allocations = 0;
    heap::recording = true;
    heap::counting = true;
    for (int i = 0; i < frames; ++i) game.frame();
    heap::counting = false;
    heap::recording = false;
    std::printf(
        "  top allocation sites (%d traced frames, %.2f allocations per frame; per frame, then the stack "
        "of our functions and the library routine that allocated):\n",
        frames, static_cast<double>(heap::allocations) / frames);
    heap::printSites(frames, 25);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30, batch = 60, warmUp = 180,
              traced = 120;
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside a counted allocation

    GameSide game;
    for (int i = 0; i < warmUp; ++i) game.frame();
    bare::Field bare(game.physics(), {fireSpeed, bulletLife, stepDelta});
    for (int i = 0; i < warmUp; ++i) bare.step();
    Figures figures = measure(game, bare, rounds, batch);
    report(figures, game, rounds, batch);
    coinPass(game, 2000);
    if (heap::allocations > 0) traceAllocations(game, traced);
    return 0;
}
