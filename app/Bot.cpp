#include "app/Bot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/AllocationCounter.h"
#include "app/Game.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/platform/EngineServices.h"
#include "engine/ui/Button.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "interface/UIManagerSript.h"
#include "interface/Upgrades.h"
#include "play/GunScript.h"

namespace app {

namespace {

constexpr long framesPerWindow = 10L * 60 * 60;  // ten minutes of 1/60 s frames

// Whole-frame times of a run in fixed memory, however long it plays: the exact count, sum and
// worst, and the median and 99th percentile read from a histogram with buckets 1 % wide (from
// 0.01 us to 100 s), so a soak of hours holds its figures in a few kilobytes.
class FrameTimes {
public:
    void add(float us) {
        ++count_;
        sum_ += us;
        worst_ = std::max(worst_, us);
        ++buckets_[bucket(us)];
    }
    long count() const { return count_; }
    double mean() const { return count_ > 0 ? sum_ / static_cast<double>(count_) : 0; }
    float worst() const { return worst_; }
    // The time below which a `share` of the frames fall (the middle of its bucket).
    double quantile(double share) const {
        if (count_ == 0) return 0;
        const auto rank = static_cast<long>(share * static_cast<double>(count_ - 1));
        long seen = 0;
        for (std::size_t b = 0; b < buckets_.size(); ++b) {
            seen += buckets_[b];
            if (seen > rank)
                return std::min<double>(lowest * std::pow(growth, static_cast<double>(b) + 0.5), worst_);
        }
        return worst_;
    }

private:
    static constexpr double lowest = 0.01, growth = 1.01;
    static constexpr std::size_t bucketCount = 2550;  // 0.01 us x 1.01^2550 > 100 s
    static std::size_t bucket(float us) {
        if (!(us > lowest)) return 0;
        const double b = std::log(us / lowest) / std::log(growth);
        return std::min(static_cast<std::size_t>(b), bucketCount - 1);
    }
    long count_ = 0;
    double sum_ = 0;
    float worst_ = 0;
    std::array<std::uint32_t, bucketCount> buckets_{};
};

// The report's frame figures: the mean of every frame; the median, 99th percentile and worst of
// the steady frames after the first 10 s (of every frame in shorter runs).
void summarise(BotReport& r, const FrameTimes& all, const FrameTimes& steady) {
    if (all.count() == 0) return;
    const FrameTimes& t = steady.count() > 0 ? steady : all;
    r.meanFrameMicros = all.mean();
    r.medianFrameMicros = t.quantile(0.5);
    r.p99FrameMicros = t.quantile(0.99);
    r.worstFrameMicros = t.worst();
}

class Pilot {
public:
    explicit Pilot(Game& game) : engine_(game.engine()) {}

    void step(BotReport& r) {
        const std::string& scene = engine_.scenes().activeName();
        if (scene == scenes::HomeScene) {
            // Offline earnings first: they pay for more upgrades.
            if (engine_.world().findByName("Earned_cointPanel"))
                press("offline_coin_ok");
            else if (!shop(r))
                startRun();
        } else if (scene == scenes::PlayScene) {
            play(r);
        } else {
            leaveMenu();
        }
        const auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t a0 = allocationCount(), loads = engine_.scenes().loadCount();
        engine_.frame(1.f / 60.f);
        const std::uint64_t made = allocationCount() - a0;
        const bool loaded = engine_.scenes().loadCount() != loads;
        const float us =
            std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (pastWarmUp && loaded) {
            ++r.sceneLoads;
            r.sceneLoadAllocations += static_cast<long long>(made);
        } else if (pastWarmUp) {
            steadyAllocations += made;
            ++steadyFrames;
        }
        times.add(us);
        if (pastWarmUp) steadyTimes.add(us);
        ++r.frames;
        count(r);
    }
    FrameTimes times;        // whole frames, us
    FrameTimes steadyTimes;  // the frames after the first 10 s
    bool pastWarmUp = false;
    // Heap allocations of the game's frames after the first 10 s that load no scene, and those
    // frames (the bot's own allocations between frames are not the game's).
    std::uint64_t steadyAllocations = 0;
    long steadyFrames = 0;

private:
    px::Input& input() { return *px::Input::of(engine_); }
    px::SavedStore& store() { return engine_.require<px::SavedStore>("the bot"); }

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

    // Between runs, one step of shopping a frame, as a player taps: choose the cheapest useful
    // upgrade, then buy it while the purchase button allows. False once nothing affordable is
    // left, so the run can start.
    bool shop(BotReport& r) {
        auto* ui = engine_.world().findObjectOfType<UIManagerSript>();
        if (!ui) return false;
        std::optional<std::size_t> cheapest;
        double best = 0;
        for (std::size_t i = 0; i < upgrades::all.size(); ++i) {
            if (!useful(*ui, i)) continue;
            float stored = keys::readAmount(store(), upgrades::all[i].price, engine_.log());
            double price = px::numbers::readPriceText(px::numbers::priceText(stored)).value.value_or(0);
            if (!cheapest || price < best) {
                cheapest = i;
                best = price;
            }
        }
        if (!cheapest) return false;
        const std::string selector(upgrades::all[*cheapest].selector);
        if (ui->UpgradeFlag != selector) {
            lift();
            press(selector.c_str());
            return true;
        }
        px::SceneObject* buy = engine_.world().findByName("btnUpgrade");
        auto* button = buy ? buy->getComponent<px::Button>() : nullptr;
        if (!button || !button->interactable()) return false;
        lift();
        const auto before = keys::tryWhole64(store(), keys::Total_Score);
        button->click();
        if (keys::tryWhole64(store(), keys::Total_Score) == before) return false;  // nothing bought
        ++r.upgradesBought;
        return true;
    }

    // Fire speed helps until a bullet leaves every frame; offline earnings never help a bot that
    // is never away. Fire power and coin value always help.
    static bool useful(const UIManagerSript& ui, std::size_t i) {
        const std::string_view s = upgrades::all[i].selector;
        if (s == "FireSpeed") return ui.Fire_Speed < 60;
        return s != "OfflineEarning";
    }

    void startRun() {
        // Offline earnings hold play back until they are collected.
        if (engine_.world().findByName("Earned_cointPanel")) press("offline_coin_ok");
        px::SceneObject* cannon = engine_.world().findWithTag(tags::Player);
        if (!cannon) return;
        px::Vec3 p = cannon->transform().position();
        moveFinger(p.x + 20, p.y + 320);
    }

    void leaveMenu() {
        lift();
        if (++menuFrames_ % 30 == 0) input().backKey();
    }

    void play(BotReport& r) {
        px::SceneObject* cannon = engine_.world().findWithTag(tags::Player);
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
        for (std::string_view tag : tags::Stones) {
            engine_.world().findAllWithTag(tag, stones_);
            for (px::SceneObject* s : stones_) {
                px::Vec3 p = s->transform().position();
                if (!lowest || p.y < lowest->transform().position().y) lowest = s;
                // A stone threatens while it comes down low, or is about to land; one rising
                // from a bounce can be shot from under it.
                auto* body = s->getComponent<px::Body>();
                const float vy = body ? body->velocity().y : -1;
                if (p.y < 820 && (vy < 0 || p.y < 480)) low_.push_back(p.x);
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
        if (engine_.scenes().activeName() != scenes::PlayScene) {
            live_.clear();
            return;
        }
        // By handle, not by address: a new stone may take the memory of one destroyed this frame.
        now_.clear();
        for (std::string_view tag : tags::Stones) {
            engine_.world().findAllWithTag(tag, stones_);
            for (px::SceneObject* s : stones_) now_.insert(s->handle());
        }
        long destroyed = 0;
        for (const px::ObjectHandle& s : live_)
            if (!now_.count(s)) ++destroyed;
        r.stonesDestroyed += destroyed;
        if (destroyed > 0) {
            const auto window = static_cast<std::size_t>((r.frames - 1) / framesPerWindow);
            if (r.stonesByTenMinutes.size() <= window) r.stonesByTenMinutes.resize(window + 1, 0);
            r.stonesByTenMinutes[window] += destroyed;
        }
        live_.swap(now_);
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
    std::unordered_set<px::ObjectHandle> live_, now_;
    std::int64_t lastTotal_ = -1;
    int lastLevel_ = 0;
};

}  // namespace

BotReport runBot(Game& game, long frames, std::ostream* progress) {
    BotReport r;
    Pilot pilot(game);
    constexpr long warmUp = 600;  // 10 s of frames
    for (long n = 0; n < frames && !game.engine().quitRequested(); ++n) {
        if (n == warmUp) pilot.pastWarmUp = true;
        pilot.step(r);
        if (progress && r.frames % botProgressFrames == 0 && n + 1 < frames) {
            BotReport sofar = r;
            summarise(sofar, pilot.times, pilot.steadyTimes);
            printReport(sofar, *progress, true);
        }
    }
    if (pilot.steadyFrames > 0)
        r.allocationsPerFrame =
            static_cast<double>(pilot.steadyAllocations) / static_cast<double>(pilot.steadyFrames);
    summarise(r, pilot.times, pilot.steadyTimes);
    // Every window the run reached is listed, the quiet ones as 0.
    if (r.frames > 0)
        r.stonesByTenMinutes.resize(static_cast<std::size_t>((r.frames - 1) / framesPerWindow + 1), 0);
    if (auto* store = game.engine().find<px::SavedStore>())
        r.levelReached = keys::tryWhole32(*store, keys::Current_Level).value_or(1);
    return r;
}

void printReport(const BotReport& r, std::ostream& out, bool progress) {
    nlohmann::ordered_json j;
    if (progress) j["progress"] = true;
    nlohmann::json fields{{"levelsCompleted", r.levelsCompleted},
                          {"stonesDestroyed", r.stonesDestroyed},
                          {"coinsCollected", r.coinsCollected},
                          {"gameOvers", r.gameOvers},
                          {"upgradesBought", r.upgradesBought},
                          {"levelReached", r.levelReached},
                          {"frames", r.frames},
                          {"meanFrameMicros", std::round(r.meanFrameMicros * 10) / 10},
                          {"medianFrameMicros", std::round(r.medianFrameMicros * 10) / 10},
                          {"p99FrameMicros", std::round(r.p99FrameMicros * 10) / 10},
                          {"stonesByTenMinutes", r.stonesByTenMinutes},
                          {"worstFrameMicros", std::round(r.worstFrameMicros * 10) / 10},
                          {"allocationsPerFrame", std::round(r.allocationsPerFrame * 1000) / 1000},
                          {"sceneLoads", r.sceneLoads},
                          {"sceneLoadAllocations", r.sceneLoadAllocations}};
    for (const auto& [key, value] : fields.items()) j[key] = value;
    out << j.dump() << '\n';
    out.flush();
}

}  // namespace app
