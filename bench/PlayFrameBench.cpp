// Play-scene frame cost at peak load: the real PlayScene (every behaviour of the game, physics,
// animators, UI, the draw list on the null renderer) against bare Box2D stepping the same
// bodies with the same layers and ignored pairs and the game's rules, per simulated second,
// and the heap allocations of steady-state frames.
//
// The load: fire speed 60 with the finger held down and moving, 11 big stones and the 22 small
// ones their splits make, kept alive by huge lives, and 40 coins (all of it times --scale K).
// The cannon passes through stones and coins (so the run never ends and no coin is collected)
// and the generator releases nothing more.
//
// One shared schedule drives both sides: each engine frame is recorded (the steps it ran,
// where each bullet was fired, which bullets it removed or moved) and the bare side (PlayFrameBare.h)
// replays it from the same state (its copies are put where the engine's bodies were before the
// frame), so both carry the same bodies and contacts every step. The counts of both sides are printed
// and checked equal. Times are wall clock here; bench/callgrind-ratio gives instruction counts
// by toggling collection on engineFrame and bareFrame.
//
// Allocations are counted inside the timed engine frames only, on the main thread only (the
// music synthesiser's worker is not part of the frame), with the call stack of each to name the
// sites. Under callgrind no stack is taken inside the measured functions (taking one costs far
// more than the allocation): when there were allocations, as many further frames are run with
// stacks kept, outside the measured functions.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AllocationTrace.h"
#include "bench/PeakPlay.h"
#include "bench/PlayFrameBare.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "interface/Tags.h"

namespace {

using peak::frameDelta;
using peak::framesPerSecond;
using peak::GameSide;
using peak::Load;
using peak::stepDelta;
using px::SceneObject;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The engine's bullets frame by frame as the bare side's schedule: bullets found in the
// engine's Box2D world that were not there before are fired, tracked ones that are gone are
// removed; each takes a free bare slot while it lives.
class ScheduleRecorder {
public:
    explicit ScheduleRecorder(GameSide& game) : game_(game) {
        for (int s = bare::Field::slotCount; s-- > 0;) free_.push_back(s);
    }

    // Puts the bare side's bullets where the engine's are.
    void syncBullets(bare::Field& field) const {
        for (const Tracked& t : tracked_) field.syncBullet(static_cast<std::size_t>(t.slot), *t.body);
    }

    // What the frame just run did to the bullets.
    bare::Frame record() {
        bare::Frame f;
        accumulator_ += frameDelta;  // the engine's fixed-step clock (time scale 1 in play)
        while (accumulator_ + 1e-6 >= stepDelta && f.steps < 8) {
            ++f.steps;
            accumulator_ -= stepDelta;
        }
        if (f.steps > 0) {  // what frames before moved reaches Box2D with this frame's first step
            f.moved.swap(moving_);
            moving_.clear();
        }
        present_.clear();
        for (b2Body* b = game_.physics().box2d().GetBodyList(); b; b = b->GetNext()) {
            b2Fixture* fx = b->GetFixtureList();
            if (!fx) continue;
            auto* c = reinterpret_cast<px::Collider*>(fx->GetUserData().pointer);
            if (b->GetType() == b2_kinematicBody) f.cannon = b->GetPosition();
            if (c && c->object().tag() == tags::bulletTag) present_.push_back({b, &c->object()});
        }
        for (std::size_t i = 0; i < tracked_.size();) {
            Tracked& t = tracked_[i];
            SceneObject* o = t.object.get();
            bool alive = o && std::any_of(present_.begin(), present_.end(), [&](const Present& p) {
                             return p.body == t.body && p.object == o;
                         });
            if (alive) {
                // Moved by the game in this frame: its body follows as the next step begins.
                const px::Transform& place = o->transform();
                const b2Vec2 to = px::toMetres(place.position().xy());
                if ((to - t.body->GetPosition()).LengthSquared() > 1e-6f)
                    moving_.push_back({t.slot, to, px::toRadians(place.rotation())});
                ++i;
                continue;
            }
            f.removed.push_back(t.slot);
            tracked_[i] = tracked_.back();
            tracked_.pop_back();
        }
        for (const Present& p : present_) {
            bool known = std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
                return t.body == p.body && t.object.get() == p.object;
            });
            if (known || free_.empty()) continue;
            int slot = free_.back();
            free_.pop_back();
            tracked_.push_back({p.object->handle(), p.body, slot});
            f.fired.push_back(p.body->GetPosition());
            f.firedSlots.push_back(slot);
        }
        // The bare side fires before it removes, as the engine does: a slot freed in this frame
        // is taken again only in a later one.
        free_.insert(free_.end(), f.removed.begin(), f.removed.end());
        return f;
    }

private:
    struct Tracked {
        px::ObjectHandle object;
        b2Body* body;
        int slot;
    };
    struct Present {
        b2Body* body;
        SceneObject* object;
    };
    GameSide& game_;
    std::vector<Tracked> tracked_;
    std::vector<Present> present_;
    std::vector<int> free_;
    std::vector<bare::Frame::Move> moving_;
    double accumulator_ = 0;
};

}  // namespace

// One engine frame and one replayed bare frame: the functions bench/callgrind-ratio collects
// on (outside the anonymous namespace, so their names are plain).
__attribute__((noinline)) void engineFrame(GameSide& game) {
    game.frame();
}
__attribute__((noinline)) void bareFrame(bare::Field& field, const bare::Frame& f) {
    field.replay(f);
}

namespace {

// What the alternating seconds measured.
struct Figures {
    // Per simulated second, in us: the engine's frames, their phases as the engine times them,
    // the bare side's replay.
    std::vector<double> engine, physics, update, late, render, bare;
    // Sums over every frame of the counts seen at its end.
    double bullets = 0, bareBullets = 0, contacts = 0, bareContacts = 0, bodies = 0, bareBodies = 0;
    int frames = 0;
};

Figures measure(GameSide& game, bare::Field& field, ScheduleRecorder& schedule, int seconds, bool stacks) {
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    Figures f;
    for (int r = 0; r < seconds; ++r) {
        const px::FrameProfile before = game.spent;
        double engine = 0, bare = 0;
        for (int i = 0; i < framesPerSecond; ++i) {
            field.sync();
            schedule.syncBullets(field);
            app::heap::start(stacks);
            auto t0 = Clock::now();
            engineFrame(game);
            auto t1 = Clock::now();
            app::heap::stop();
            engine += micros(t1 - t0);
            const bare::Frame frame = schedule.record();
            f.bullets += static_cast<double>(game.count(tags::bulletTag));
            f.contacts += game.physics().box2d().GetContactCount();
            f.bodies += game.physics().box2d().GetBodyCount();
            auto t2 = Clock::now();
            bareFrame(field, frame);
            bare += micros(Clock::now() - t2);
            f.bareBullets += static_cast<double>(field.bullets());
            f.bareContacts += static_cast<double>(field.contactCount());
            f.bareBodies += static_cast<double>(field.bodies());
        }
        f.engine.push_back(engine);
        f.bare.push_back(bare);
        f.physics.push_back(game.spent.physics - before.physics);
        f.update.push_back(game.spent.update - before.update);
        f.late.push_back(game.spent.late - before.late);
        f.render.push_back(game.spent.render - before.render);
        f.frames += framesPerSecond;
    }
    return f;
}

bool within(double a, double b, double share) {
    return std::fabs(a - b) <= share * std::max(std::fabs(a), std::fabs(b));
}

void report(const Figures& f, GameSide& game, const Load& load, int scale, int seconds, long long teleports) {
    const double e = median(f.engine), b = median(f.bare), n = f.frames;
    const bool same = within(f.bodies, f.bareBodies, 0.01) && within(f.bullets, f.bareBullets, 0.01) &&
                      within(f.contacts, f.bareContacts, 0.01);
    std::printf("play frame at peak load x%d: fire speed %.0f, %d big + %d split stones, %d coins\n", scale,
                load.fireSpeed, load.bigStones, load.splitStones, load.coins);
    std::printf("  %d simulated seconds, each %d engine frames, each followed by its replay on bare Box2D\n",
                seconds, framesPerSecond);
    std::printf(
        "  on the field (mean)  : engine %.1f bodies, %.1f bullets, %.1f Box2D contacts; %zu stones, %zu "
        "coins\n",
        f.bodies / n, f.bullets / n, f.contacts / n, game.stones(), game.count(tags::Gold_Coin));
    std::printf("                         bare   %.1f bodies, %.1f bullets, %.1f Box2D contacts  -> %s\n",
                f.bareBodies / n, f.bareBullets / n, f.bareContacts / n,
                same ? "equal within 1 %" : "NOT equal within 1 %: the ratio is not fair");
    std::printf("                         (bare bodies put back where the engine's are: %.2f a frame)\n",
                static_cast<double>(teleports) / n);
    std::printf("  engine, a second     : %9.1f us  (median; null renderer, draw list built)\n", e);
    std::printf("    physics            : %9.1f us\n", median(f.physics));
    std::printf("    updates            : %9.1f us  (starts, behaviours, sequences, delayed calls)\n",
                median(f.update));
    std::printf("    animators, UI      : %9.1f us\n", median(f.late));
    std::printf("    draw list          : %9.1f us\n", median(f.render));
    std::printf("  bare Box2D, a second : %9.1f us  (median: 50 steps with the game's rules)\n", b);
    std::printf("  ratio engine / bare  : %9.3f  per simulated second (wall clock; goal <= 1.15: %s)\n",
                e / b, e / b <= 1.15 ? "meets" : "misses");
    std::printf(
        "  heap allocations     : %.3f per frame, %.0f bytes per frame (%lld in %d timed frames; goal 0: "
        "%s)\n",
        static_cast<double>(app::heap::allocations()) / n, static_cast<double>(app::heap::bytes()) / n,
        app::heap::allocations(), f.frames, app::heap::allocations() == 0 ? "meets" : "misses");
}

}  // namespace

// bench_PlayFrameBench [SECONDS [SCALE [PLACEMENT]]]: simulated seconds measured (30), load scale
// (1) and the seed of the stones' and coins' places (7). Box2D's broad phase costs both sides
// more or less with the places, so the ratio is worth reading over a few of them.
int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const int warmUp = 180;

    Load load = Load{}.scaled(scale);
    if (argc > 3) load.placement = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    GameSide game(load);
    for (int i = 0; i < warmUp; ++i) game.frame();
    bare::Field field(game.physics(), stepDelta);
    ScheduleRecorder schedule(game);
    const bool stacks = !RUNNING_ON_VALGRIND;
    Figures figures = measure(game, field, schedule, seconds, stacks);
    report(figures, game, load, scale, seconds, field.teleports());
    if (app::heap::allocations() > 0 && stacks) {
        std::printf(
            "  allocation sites in the measured frames (per frame; our functions, then the routine):\n%s",
            app::heap::sites(figures.frames, 25).c_str());
    } else if (app::heap::allocations() > 0) {
        app::heap::clear();
        app::heap::start(true);
        for (int i = 0; i < figures.frames; ++i) game.frame();
        app::heap::stop();
        std::printf(
            "  allocation sites in %d further frames (per frame; our functions, then the routine):\n%s",
            figures.frames, app::heap::sites(figures.frames, 25).c_str());
    }
    return 0;
}
