#include "app/Bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AllocationCounter.h"
#include "app/Game.h"
#include "engine/input/Input.h"
#include "engine/platform/EngineServices.h"
#include "engine/ui/Button.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "play/GunScript.h"

namespace app {

namespace {

class Pilot {
public:
    explicit Pilot(Game& game) : engine_(game.engine()) {}

    void step(BotReport& r) {
        const std::string& scene = engine_.scenes().activeName();
        if (scene == "HomeScene") startRun();
        else if (scene == "PlayScene") play(r);
        else leaveMenu();
        const auto t0 = std::chrono::steady_clock::now();
        engine_.frame(1.f / 60.f);
        times.push_back(std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - t0).count());
        ++r.frames;
        count(r);
    }
    std::vector<float> times;  // whole frames, us (reserved for the run)

private:
    px::Input& input() { return *px::Input::of(engine_); }
    px::SavedStore& store() { return *engine_.find<px::SavedStore>(); }

    void press(const char* name) {
        if (px::SceneObject* o = engine_.world().findByName(name))
            if (auto* b = o->getComponent<px::Button>(); b && b->interactable()) b->click();
    }

    void moveFinger(float x, float y) {
        if (!down_) {
            input().pointerDown(0, {x, y});
            down_ = true;
        } else {
            // A finger that rests reads as stationary, and the cannon only follows a moving one.
            if (std::fabs(x - finger_.x) < 0.5f) x += (jiggle_ = -jiggle_);
            input().pointerMove(0, {x, y});
        }
        finger_ = {x, y};
    }

    void lift() {
        if (down_) input().pointerUp(0, finger_);
        down_ = false;
    }

    void startRun() {
        // Offline earnings hold play back until they are collected.
        if (engine_.world().findByName("Earned_cointPanel")) press("offline_coin_ok");
        px::SceneObject* cannon = engine_.world().findWithTag("Player");
        if (!cannon) return;
        px::Vec3 p = cannon->transform().position();
        moveFinger(p.x + 20, p.y + 320);
    }

    void leaveMenu() {
        lift();
        if (++menuFrames_ % 30 == 0) input().backKey();
    }

    void play(BotReport& r) {
        px::SceneObject* cannon = engine_.world().findWithTag("Player");
        auto* gun = cannon ? cannon->getComponent<GunScript>() : nullptr;
        if (gun && gun->gameover) {
            lift();
            if (!wasOver_) ++r.gameOvers;
            wasOver_ = true;
            if (++overFrames_ % 45 == 0) input().backKey();
            return;
        }
        wasOver_ = false;
        overFrames_ = 0;
        if (engine_.world().findByName("leveComplateDialog")) press("Continue");
        if (!cannon) return;
        moveFinger(aim(cannon->transform().position()), 300);
    }

    // Under the lowest stone, keeping clear of every stone that comes low: the best of a row of
    // candidate places, each scored by its distance to the low stones and to the target.
    float aim(px::Vec3 at) {
        const float W = static_cast<float>(engine_.screen().width);
        px::SceneObject* lowest = nullptr;
        low_.clear();
        for (const char* tag : {"Enimy2", "Enimy1", "Enimy0"}) {
            engine_.world().findAllWithTag(tag, stones_);
            for (px::SceneObject* s : stones_) {
                px::Vec3 p = s->transform().position();
                if (!lowest || p.y < lowest->transform().position().y) lowest = s;
                if (p.y < 820) low_.push_back(p.x);
            }
        }
        const float target = lowest ? lowest->transform().position().x : W / 2;
        float best = at.x, bestScore = -1e9f;
        for (float x = 90; x <= W - 90; x += 30) {
            float clearance = 400;
            for (float sx : low_) clearance = std::min(clearance, std::fabs(x - sx));
            float score = std::min(clearance, 330.f) * 3 - std::fabs(x - target) - 0.3f * std::fabs(x - at.x);
            if (clearance < 280) score -= 2000;
            if (score > bestScore) {
                bestScore = score;
                best = x;
            }
        }
        return best;
    }

    void count(BotReport& r) {
        if (engine_.scenes().activeName() != "PlayScene") {
            live_.clear();
            return;
        }
        std::unordered_set<std::uint64_t> now;
        for (const char* tag : {"Enimy2", "Enimy1", "Enimy0"}) {
            engine_.world().findAllWithTag(tag, stones_);
            for (px::SceneObject* s : stones_) now.insert(reinterpret_cast<std::uintptr_t>(s));
        }
        for (std::uint64_t s : live_)
            if (!now.count(s)) ++r.stonesDestroyed;
        live_ = std::move(now);
        auto total = keys::tryWhole64(store(), keys::Total_Score).value_or(0);
        if (lastTotal_ >= 0 && total > lastTotal_) r.coinsCollected += total - lastTotal_;
        lastTotal_ = total;
        auto level = keys::tryWhole32(store(), keys::Current_Level).value_or(1);
        if (lastLevel_ > 0 && level > lastLevel_) r.levelsCompleted += level - lastLevel_;
        lastLevel_ = level;
    }

    px::Engine& engine_;
    bool down_ = false;
    px::Vec2 finger_{};
    float jiggle_ = 1;
    bool wasOver_ = false;
    int overFrames_ = 0, menuFrames_ = 0;
    std::vector<px::SceneObject*> stones_;
    std::vector<float> low_;
    std::unordered_set<std::uint64_t> live_;
    std::int64_t lastTotal_ = -1;
    int lastLevel_ = 0;
};

}  // namespace

BotReport runBot(Game& game, long frames) {
    BotReport r;
    Pilot pilot(game);
    pilot.times.reserve(static_cast<std::size_t>(std::max(0L, frames)));
    constexpr long warmUp = 600;  // 10 s of frames
    std::uint64_t before = 0;
    long steady = 0;
    for (long n = 0; n < frames && !game.engine().quitRequested(); ++n) {
        if (n == warmUp) before = allocationCount();
        pilot.step(r);
        steady += n >= warmUp;
    }
    if (steady > 0) r.allocationsPerFrame = static_cast<double>(allocationCount() - before) / static_cast<double>(steady);
    std::vector<float>& t = pilot.times;
    if (!t.empty()) {
        double sum = 0;
        for (float us : t) sum += us;
        r.meanFrameMicros = sum / static_cast<double>(t.size());
        // The rest over the frames after the first 10 s when there are any (start-up is apart).
        if (steady > 0) t.erase(t.begin(), t.begin() + warmUp);
        std::sort(t.begin(), t.end());
        r.medianFrameMicros = t[t.size() / 2];
        r.p99FrameMicros = t[std::min(t.size() - 1, t.size() * 99 / 100)];
        r.worstFrameMicros = t.back();
    }
    return r;
}

void printReport(const BotReport& r, std::ostream& out) {
    nlohmann::json j{{"levelsCompleted", r.levelsCompleted}, {"stonesDestroyed", r.stonesDestroyed},
                     {"coinsCollected", r.coinsCollected},   {"gameOvers", r.gameOvers},
                     {"frames", r.frames},                   {"meanFrameMicros", std::round(r.meanFrameMicros * 10) / 10},
                     {"medianFrameMicros", std::round(r.medianFrameMicros * 10) / 10},
                     {"p99FrameMicros", std::round(r.p99FrameMicros * 10) / 10},
                     {"worstFrameMicros", std::round(r.worstFrameMicros * 10) / 10},
                     {"allocationsPerFrame", std::round(r.allocationsPerFrame * 1000) / 1000}};
    out << j.dump() << '\n';
}

}  // namespace app
