// Steady play makes no heap allocation: the real play scene at full fire, with stones released,
// hit, split and broken, coins dropped, falling and collected by the sweeping cannon, and levels
// completed one after another, allocates nothing on the main thread once it has warmed up.
// Bullets, stones, coins and their physics come from recycled memory; a failure names the
// allocation sites.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/AllocationTrace.h"
#include "engine/core/BlockPool.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "interface/SavedKeys.h"
#include "tests/play/PlayField.h"

namespace {

class SteadyPlayAllocationTest : public PlayField {
protected:
    // One frame of play: the finger sweeping the cannon across the field, the level dialog
    // continued, the cannon kept out of the stones' way (outside the counted frame), then the
    // frame itself, counted when asked.
    void playFrame(bool counted) {
        const double t = engine.time().realTime;
        const float x = 540 + 420 * static_cast<float>(std::sin(t * 1.3));
        if (gen().leveComplateDialogActive == 1) {
            ++dialogs;
            object("Continue").getComponent<px::Button>()->click();
        }
        passCannon();
        if (counted) app::heap::start(true);
        touchMove(x, 600);
        if (counted) app::heap::stop();
        bigSeen = std::max(bigSeen, world().countWithTag(tags::Enimy2));
        smallSeen = std::max(smallSeen, world().countWithTag(tags::Enimy1));
        bulletsSeen = std::max(bulletsSeen, world().countWithTag(tags::bulletTag));
    }
    // The cannon passes through every stone: a stone landing on it would end the run.
    void passCannon() {
        auto* physics = px::PhysicsWorld::of(engine);
        if (cannonParts.empty()) world().findWithTag(tags::Player)->getComponentsInChildren(cannonParts);
        for (std::string_view tag : tags::Stones)
            for (px::SceneObject* s : world().findAllWithTag(tag))
                for (px::Collider* c : s->getComponents<px::Collider>())
                    for (px::Collider* part : cannonParts) physics->ignoreCollision(*c, *part);
    }

    std::vector<px::Collider*> cannonParts;
    int dialogs = 0;
    std::size_t bigSeen = 0, smallSeen = 0, bulletsSeen = 0;
};

TEST_F(SteadyPlayAllocationTest, ThirtySecondsOfPeakPlayAllocateNothingAfterWarmUp) {
    if (!px::BlockPool::recycles()) GTEST_SKIP() << "every block goes straight to the heap in this build";
    keys::set(store(), keys::Fire_Speed, 60.f);  // the widest spread: seven bullets a row
    keys::set(store(), keys::Fire_Power, 400);   // 31 a bullet: stones break and split quickly
    play(false, false);
    const std::int64_t coinsBefore = keys::tryWhole64(store(), keys::Total_Score).value_or(0);
    const int levelBefore = gen().getlevel;

    constexpr int warmUp = 10 * 60, counted = 30 * 60;
    for (int i = 0; i < warmUp; ++i) playFrame(false);
    app::heap::clear();
    for (int i = 0; i < counted; ++i) playFrame(true);

    // The run was the play it claims to be.
    EXPECT_GT(bulletsSeen, 20u) << "the cannon fires";
    EXPECT_GT(bigSeen, 0u) << "big stones come";
    EXPECT_GT(smallSeen, 0u) << "big stones split";
    EXPECT_GT(keys::tryWhole64(store(), keys::Total_Score).value_or(0), coinsBefore) << "coins are collected";
    EXPECT_GE(gen().getlevel, levelBefore + 2) << "levels are completed";
    EXPECT_GT(dialogs, 0) << "the level dialog shows and is continued";

    EXPECT_EQ(app::heap::allocations(), 0)
        << app::heap::allocations() << " allocations in " << counted << " frames of steady play; the sites:\n"
        << app::heap::sites(counted, 30);
}

}  // namespace
