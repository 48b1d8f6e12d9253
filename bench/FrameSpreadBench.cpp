// Frame spread in steady play: the instruction count of each whole frame (updates, physics,
// animators and UI, the draw list, the commit of the store on its file), to find the frames that stand out
// against the median. The play is real: the play scene at full fire, the generator releasing
// stones that are hit, split and broken, coins dropped and collected by the sweeping cannon,
// levels completed and their dialog continued (the cannon passes through stones so the run
// never ends). After a warm-up, each measured frame runs with callgrind collecting and is
// dumped on its own; bench/frame-spread runs this under callgrind and prints median, p99 and
// worst. Without callgrind it only prints what each frame held.
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/Scenes.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EngineServices.h"
#include "engine/render/NullRenderer.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Button.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "play/EnimyGenScript.h"

namespace {

constexpr float frameDelta = 1.f / 60.f;

class Play {
public:
    Play() {
        engine.screen() = {1080, 1920};
        engine.log().setQuiet(true);
        engine.random().setSeed(4242);
        // A store on a file, as the game's, so each frame's commit is part of the frame.
        char folder[] = "/tmp/pellarix-spread-XXXXXX";
        if (mkdtemp(folder)) folder_ = folder;
        store_ = folder_.empty() ? px::SavedStore::inMemory(engine.log())
                                 : px::SavedStore::open(folder_ / "store.db", engine.log());
        services_ = std::make_unique<px::EngineServices>(engine, std::make_unique<px::NullRenderer>(),
                                                         std::make_unique<px::NullAudioDevice>(), *store_);
        content::registerScenes(engine);
        keys::set(*store_, keys::Fire_Speed, 60.f);
        keys::set(*store_, keys::Fire_Power, 400);
        engine.scenes().load(scenes::PlayScene);
        engine.frame(frameDelta);
        px::Input::of(engine)->pointerDown(0, {540, 600});
        engine.frame(frameDelta);
    }
    ~Play() {
        services_.reset();
        store_.reset();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // What game code would do between frames: the dialog continued, the cannon kept out of the
    // stones' way, the finger moved.
    void prepare() {
        auto* gen = engine.world().findObjectOfType<EnimyGenScript>();
        if (gen && gen->leveComplateDialogActive == 1)
            if (px::SceneObject* b = engine.world().findByName("Continue"))
                b->getComponent<px::Button>()->click();
        passCannon();
        const float x = 540 + 420 * static_cast<float>(std::sin(engine.time().realTime * 1.3));
        px::Input::of(engine)->pointerMove(0, {x, 600});
    }
    void frame() { engine.frame(frameDelta); }
    int level() {
        auto* gen = engine.world().findObjectOfType<EnimyGenScript>();
        return gen ? gen->getlevel : 0;
    }
    std::size_t count(std::string_view tag) { return engine.world().countWithTag(tag); }

    px::Engine engine;

private:
    void passCannon() {
        auto* physics = px::PhysicsWorld::of(engine);
        if (cannon_.empty()) engine.world().findWithTag(tags::Player)->getComponentsInChildren(cannon_);
        for (std::string_view tag : tags::Stones)
            for (px::SceneObject* s : engine.world().findAllWithTag(tag))
                for (px::Collider* c : s->getComponents<px::Collider>())
                    for (px::Collider* part : cannon_) physics->ignoreCollision(*c, *part);
    }
    std::filesystem::path folder_;
    std::unique_ptr<px::SavedStore> store_;
    std::unique_ptr<px::EngineServices> services_;
    std::vector<px::Collider*> cannon_;
};

}  // namespace

// bench_FrameSpreadBench [FRAMES [WARMUP]]: frames measured (600) after warm-up frames (600).
int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int warmUp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 600;
    Play play;
    for (int i = 0; i < warmUp; ++i) {
        play.prepare();
        play.frame();
    }
    if (!RUNNING_ON_VALGRIND)
        std::printf("not under callgrind: run bench/frame-spread for instruction counts\n");
    for (int i = 0; i < frames; ++i) {
        play.prepare();
        const int level = play.level();
        const std::size_t big = play.count(tags::Enimy2), small = play.count(tags::Enimy1),
                          coins = play.count(tags::Gold_Coin);
        CALLGRIND_TOGGLE_COLLECT;
        play.frame();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("frame");
        std::printf("frame %d: level %d, %zu big, %zu small stones, %zu coins, %zu bullets%s\n", i,
                    play.level(), play.count(tags::Enimy2), play.count(tags::Enimy1),
                    play.count(tags::Gold_Coin), play.count(tags::bulletTag),
                    play.level() != level                     ? "  (level change)"
                    : play.count(tags::Enimy1) > small        ? "  (split)"
                    : play.count(tags::Enimy2) > big          ? "  (release)"
                    : play.count(tags::Gold_Coin) > coins + 1 ? "  (coins dropped)"
                                                              : "");
    }
    return 0;
}
