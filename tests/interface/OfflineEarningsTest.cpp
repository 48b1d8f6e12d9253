// Offline earnings: the bounds, the draw and its rounding, and GameScript on the real home
// scene (the panel, the jackpot, confirming and skipping, the stamp and the coin total).
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasView.h"
#include "engine/ui/Button.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "interface/GameScript.h"
#include "interface/SavedKeys.h"
#include "play/GunScript.h"
#include "tests/support/GameFixture.h"

namespace {

// Checks how coins earned while away are worked out and paid. The first tests call the offline
// functions directly: bounds from hours, level and upgrade, then a random draw between them, then
// a sum that stops at the 64-bit limits. The home scene tests take the same path through the game:
// they write an exit stamp and other values to the store, load HomeScene and read what GameScript
// computed. Those values must be stored before the load, because the script has already used them
// when the load returns. Button presses then show what is paid, hidden and written back.
constexpr std::int64_t maxCoins = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minCoins = std::numeric_limits<std::int64_t>::min();

// The expected values are hours × 7 × e × (level − 1) for the lower bound and hours × 7 × e ×
// level for the upper, where e is the upgrade divided by 10 without its fraction and hours stop at
// 5. So 4.5 hours at level 2 with upgrade 19 give 4.5 × 7 × 1 = 31.5 and 4.5 × 7 × 2 = 63.
TEST(OfflineEarnings, BoundsGrowWithHoursLevelAndUpgradeUpToFiveHours) {
    struct Case {
        double hours;
        int level, upgrade;
        double lower, upper;
    };
    const Case cases[] = {
        {31.0 / 60, 3, 10, 31.0 / 60 * 2 * 7, 31.0 / 60 * 3 * 7},  // e = 1
        {2, 1, 110, 0, 154},                                       // e = 11
        {4.5, 2, 19, 31.5, 63},                                    // e = 19 / 10 = 1
        {5, 4, 10, 105, 140},                                      // from 5 hours on: whole numbers
        {10, 4, 10, 105, 140},                                     // no more than 5 hours pay
        {1000, 3, 25, 140, 210},                                   // 2 × 7000 / 100, 10500 × 2 / 100
        {6, 1, 9, 0, 0},                                           // e = 0 earns nothing
        {5, 2, 30, 105, 210},
    };
    for (const Case& c : cases) {
        offline::EarningBounds b = offline::earningBounds(c.hours, c.level, c.upgrade);
        EXPECT_NEAR(b.lower, c.lower, 1e-9) << c.hours << "h level " << c.level;
        EXPECT_NEAR(b.upper, c.upper, 1e-9) << c.hours << "h level " << c.level;
    }
}

TEST(OfflineEarnings, DrawRoundsHalvesToEvenAndStaysInThe32BitRange) {
    px::Random random(7);
    struct Case {
        double at;
        std::int32_t expected;
    };
    const Case cases[] = {{0.5, 0},
                          {1.5, 2},
                          {2.5, 2},
                          {3.5, 4},
                          {2.4, 2},
                          {2.6, 3},
                          {-2.5, -2},
                          {154, 154},
                          {1e12, std::numeric_limits<std::int32_t>::max()},
                          {-1e12, std::numeric_limits<std::int32_t>::min()}};
    // Equal bounds leave the generator no choice, so the result shows rounding and clamping alone.
    // 0.5 and 2.5 go down to 0 and 2, 1.5 and 3.5 go up to 2 and 4, and 1e12 is held at the 32-bit
    // limit instead of overflowing the conversion.
    for (const Case& c : cases) EXPECT_EQ(offline::drawEarning(random, {c.at, c.at}), c.expected) << c.at;
}

// Bounds and distribution of the draw over many seeds: every whole number in the rounded range
// comes up about as often as the share of the range that rounds to it.
TEST(OfflineEarnings, DrawIsUniformBetweenTheBoundsOverManySeeds) {
    const offline::EarningBounds b = offline::earningBounds(31.0 / 60, 3, 10);  // 7.23 .. 10.85
    std::map<int, int> counts;
    const int draws = 6000;
    for (int seed = 1; seed <= draws; ++seed) {
        // A new generator for each seed means the first draw after seeding is what gets tested, so
        // neighbouring seeds must not give related values.
        px::Random random(static_cast<std::uint64_t>(seed));
        const int v = offline::drawEarning(random, b);
        ASSERT_GE(v, 7) << seed;
        ASSERT_LE(v, 11) << seed;
        ++counts[v];
    }
    double chiSquare = 0;
    for (int k = 7; k <= 11; ++k) {
        // The slice of the range that rounds to k, clipped to the bounds. For 7 it runs from 7.23
        // to 7.5, about 0.27 of a total width of 3.62, so about 442 of the 6000 draws are
        // expected; a full slice such as 8 expects about 1659.
        const double lo = std::max(b.lower, k - 0.5), hi = std::min(b.upper, k + 0.5);
        const double expected = draws * (hi - lo) / (b.upper - b.lower);
        chiSquare += (counts[k] - expected) * (counts[k] - expected) / expected;
    }
    // Five possible values with a fixed total leave 4 degrees of freedom. The seeds are fixed too,
    // so the statistic repeats from run to run and moves only when the generator or the draw
    // changes.
    EXPECT_LT(chiSquare, 18.47) << "4 degrees of freedom, p = 0.001";

    // Both ends of a wide range are reached: 0 and 154 at level 1 after 2 hours.
    const offline::EarningBounds wide = offline::earningBounds(2, 1, 110);
    // Each end value owns only half a unit of the range, so about 0.5 / 154 × 20000 = 65 draws
    // should land on each. With far fewer draws an end could be missed by chance.
    int lowest = 1000, highest = -1;
    px::Random random(99);
    for (int i = 0; i < 20000; ++i) {
        const int v = offline::drawEarning(random, wide);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 154);
}

TEST(OfflineEarnings, CoinSumStaysAtTheLargest64BitValue) {
    struct Case {
        std::int64_t total, amount, sum;
    };
    // maxCoins − 3 has room for 3 more, so adding 10 must stop at the limit rather than wrap to a
    // negative total. The row with minCoins + 1 and −5 checks the same at the lower end.
    const Case cases[] = {{10, 53, 63},
                          {5'000'000'000, 140, 5'000'000'140},
                          {maxCoins - 3, 10, maxCoins},
                          {maxCoins, std::numeric_limits<std::int32_t>::max(), maxCoins},
                          {maxCoins, 0, maxCoins},
                          {minCoins + 1, -5, minCoins},
                          {-20, 7, -13}};
    for (const Case& c : cases) EXPECT_EQ(offline::addCoinsSaturating(c.total, c.amount), c.sum) << c.total;
}

// The stamp `seconds` before now, as the game writes it.
std::string stampAgo(std::time_t seconds) {
    return px::formatLocalDateTime(std::time(nullptr) - seconds);
}

class OfflineHome : public GameFixture {
protected:
    // The result is dereferenced without a check, so the home scene must be loaded first. Fetch it
    // again after another load, since each home visit is judged by its own script.
    GameScript& script() { return *world().findObjectOfType<GameScript>(); }
    // The home scene after time away, with the other store values already set.
    void comeBackAfter(std::time_t seconds) {
        // The stamp has to be in place before the load: the time away is measured while the scene
        // comes up.
        keys::set(store(), keys::exitTime_prefeb, stampAgo(seconds));
        load("HomeScene");
    }
    void press(const std::string& name) {
        object(name).getComponent<px::Button>()->click();
        step();
    }
    // A missing object and one hidden by itself or by a parent both count as not shown, so a test
    // does not depend on which way the game puts a panel away.
    bool shown(const std::string& name) {
        px::SceneObject* o = world().findByName(name);
        return o && o->activeInHierarchy();
    }
    px::Vec3 cannonAt() { return world().findWithTag("Player")->transform().position(); }
    // Drags just above the cannon, which starts play when play is allowed.
    void dragAboveCannon() {
        // The position is read at the time of the drag, so the gesture follows the cannon wherever
        // the scene placed it. The closing step lets the scene react before the test looks at the
        // result.
        px::Vec3 c = cannonAt();
        touchDown(c.x, c.y + 300);
        touchMove(c.x + 20, c.y + 300);
        touchUp();
        step();
    }
};

// The edge cases of time away. Each runs in a fresh game; the stamp is written from the real
// clock, and a case whose second ticked over before the script read the clock runs again, so
// "exactly 30 minutes" is exact.
TEST(OfflineHomeEdges, PaysOnlyAfterMoreThanHalfAnHourWithinTheLevelRange) {
    struct Case {
        const char* what;
        std::time_t away;
        const char* level;
        int upgrade;  // 0: "Offline_Earning" absent
        bool pays;
        int lowest, highest;
    };
    // Rows with upgrade 0 leave the key out, and their ranges match an upgrade of 10. At level 3,
    // 31 minutes give 7.23 to 10.85, which rounds to 7 to 11; at level 4, 10 hours count as 5 and
    // give 105 to 140.
    const Case cases[] = {
        {"exactly 30 minutes", 30 * 60, "3", 0, false, 0, 0},
        {"31 minutes at level 3", 31 * 60, "3", 0, true, 7, 11},
        {"2 hours at level 1, upgrade 110", 2 * 3600, "1", 110, true, 0, 154},
        {"10 hours at level 4", 10 * 3600, "4", 0, true, 105, 140},
        {"a stamp an hour in the future", -3600, "4", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each attempt builds a new game and store, so nothing from a discarded run leaks into the
        // next. After five repeats the checks run whatever the clock did, which keeps the loop
        // finite.
        for (int attempt = 0;; ++attempt) {
            GameHarness game;
            keys::set(game.store(), keys::Current_Level, c.level);
            if (c.upgrade) keys::set(game.store(), keys::Offline_Earning_GameScript, c.upgrade);
            const std::time_t before = std::time(nullptr);
            // Built from the same clock reading that is later compared with dateCurrent; a second
            // reading here could differ by a second and spoil the exact 30-minute case.
            keys::set(game.store(), keys::exitTime_prefeb, px::formatLocalDateTime(before - c.away));
            game.load("HomeScene");
            GameScript& s = *game.world().findObjectOfType<GameScript>();
            if (s.dateCurrent != before && attempt < 5) continue;
            // The time away is kept in hours, with one second of tolerance. It is not clamped at
            // zero: the stamp an hour ahead gives −1 and pays nothing.
            EXPECT_NEAR(s.oflinetime, static_cast<double>(c.away) / 3600, 1.0 / 3600);
            EXPECT_EQ(s.earnPanel_active, c.pays);
            EXPECT_EQ(s.allowToplay, c.pays ? 0 : 1);
            EXPECT_EQ(game.world().findByName("Earned_cointPanel") != nullptr, c.pays);
            EXPECT_EQ(game.world().findByName("JeckPot_Particle") != nullptr, c.pays);
            // The hand hint and the earnings panel exclude each other, so the hint is expected in
            // just those cases that pay nothing.
            EXPECT_EQ(game.world().findByName("handeffectEnimation") != nullptr, !c.pays) << "hand hint";
            if (c.pays) {
                EXPECT_GE(s.offline_earning, c.lowest);
                EXPECT_LE(s.offline_earning, c.highest);
                EXPECT_EQ(px::Text::firstInSubtree(game.object("Earned_coin"))->text,
                          std::to_string(s.offline_earning));
            }
            break;
        }
    }
}

TEST(OfflineHomeEdges, NoStampBlankStampAndUnreadableStampPayNothing) {
    struct Case {
        const char* stamp;  // nullptr: no stamp stored
        std::size_t errors;
    };
    // A missing or blank stamp is a normal state and logs nothing. Text that is present but not a
    // full date and time logs an error: month 13, a one-digit month and trailing words are all
    // refused rather than partly read.
    const Case cases[] = {{nullptr, 0},
                          {"   ", 0},
                          {"2020/13/01 10:00:00", 1},
                          {"2020/1/01 10:00:00", 1},
                          {"yesterday", 1},
                          {"2020/01/01 10:00:00 trailing", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp ? c.stamp : "(none)");
        GameHarness game;
        if (c.stamp) keys::set(game.store(), keys::exitTime_prefeb, c.stamp);
        game.load("HomeScene");
        // Two more steps after the load would expose an error line that repeats as the scene runs,
        // since the count below must be exactly 1 for unreadable text.
        game.step(2);
        GameScript& s = *game.world().findObjectOfType<GameScript>();
        EXPECT_EQ(s.oflinetime, 0);
        EXPECT_FALSE(s.earnPanel_active);
        EXPECT_EQ(s.allowToplay, 1);
        EXPECT_EQ(game.world().findByName("Earned_cointPanel"), nullptr);
        std::size_t errors = 0;
        for (const auto& line : game.engine.log().lines())
            if (line.level == px::LogLevel::Error && line.text.find("exitTime_prefeb") != std::string::npos)
                ++errors;
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(OfflineHome, BlanksAroundAStampAreIgnored) {
    keys::set(store(), keys::exitTime_prefeb, "  " + stampAgo(3 * 3600) + " ");
    load("HomeScene");
    EXPECT_TRUE(script().earnPanel_active);
    // The tolerance of 0.01 hours is 36 seconds, ample for the time between writing the stamp and
    // reading it.
    EXPECT_NEAR(script().oflinetime, 3, 0.01);
}

TEST_F(OfflineHome, ConfirmingPaysRestoresTheHintAllowsPlayAndRefreshesTheStamp) {
    keys::set(store(), keys::Total_Score, "1000");
    keys::set(store(), keys::Current_Level, "4");
    comeBackAfter(3 * 3600);
    const int earned = script().offline_earning;
    // Three hours at level 4 without an upgrade give 3 × 7 × 3 = 63 to 3 × 7 × 4 = 84. The exact
    // amount is random, so the later checks use the value the script drew.
    EXPECT_GE(earned, 63);
    EXPECT_LE(earned, 84);
    dragAboveCannon();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene") << "no run starts while the panel is up";

    press("offline_coin_ok");
    EXPECT_EQ(keys::get(store(), keys::Total_Score), std::to_string(1000 + earned));
    EXPECT_FALSE(shown("Earned_cointPanel"));
    EXPECT_FALSE(shown("JeckPot_Particle"));
    EXPECT_TRUE(shown("handeffectEnimation"));
    EXPECT_FALSE(script().earnPanel_active);
    EXPECT_EQ(script().allowToplay, 1);
    auto stamp = px::parseLocalDateTime(keys::get(store(), keys::exitTime_prefeb));
    ASSERT_TRUE(stamp.has_value());
    EXPECT_LE(std::abs(std::difftime(std::time(nullptr), *stamp)), 2);

    // Confirming wrote a fresh stamp, so this visit measures only moments away. Without that
    // refresh the same three hours could be collected again.
    load("HomeScene");
    EXPECT_FALSE(script().earnPanel_active) << "an immediate return pays nothing";
    EXPECT_EQ(keys::get(store(), keys::Total_Score), std::to_string(1000 + earned));
    dragAboveCannon();
    EXPECT_EQ(engine.scenes().activeName(), "PlayScene");
}

TEST_F(OfflineHome, GetMoreClosesThePanelWithoutPayingAndPlayStaysHeldBack) {
    keys::set(store(), keys::Total_Score, "500");
    comeBackAfter(2 * 3600);
    press("offlinePnl_getMore");
    EXPECT_EQ(keys::get(store(), keys::Total_Score), "500");
    EXPECT_FALSE(shown("Earned_cointPanel"));
    EXPECT_TRUE(shown("JeckPot_Particle")) << "the jackpot stays";
    EXPECT_FALSE(shown("handeffectEnimation"));
    EXPECT_EQ(script().allowToplay, 0);
    // Here the flag is still set although the panel is hidden. Read it as earnings not yet
    // settled, not as a sign that the panel is visible.
    EXPECT_TRUE(script().earnPanel_active);
    dragAboveCannon();
    EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
}

TEST_F(OfflineHome, CoinTotalIsRead64BitAndTheSumStaysAtTheLargestValue) {
    struct Case {
        const char* total;
        const char* after;  // nullptr: the stored total plus what was earned
    };
    // The first total is too large for 32 bits. The second is 7 below the 64-bit limit, and since
    // six hours at level 4 pay at least 105, the sum must be held at the limit.
    const Case cases[] = {{"5000000000", nullptr},
                          {"9223372036854775800", "9223372036854775807"},
                          {"9223372036854775807", "9223372036854775807"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        keys::set(store(), keys::Total_Score, c.total);
        keys::set(store(), keys::Current_Level, "4");
        comeBackAfter(6 * 3600);
        const int earned = script().offline_earning;
        EXPECT_GE(earned, 105);
        press("offline_coin_ok");
        // The literal repeats the total of the only row with a null result; another such row would
        // need its own total here.
        const std::string expected = c.after ? c.after : std::to_string(5'000'000'000 + earned);
        EXPECT_EQ(keys::get(store(), keys::Total_Score), expected);
        load("PlayScene");  // leave home: the next visit measures from a stamp set afresh
    }
}

TEST_F(OfflineHome, LeavingTheHomeSceneStampsTheTime) {
    load("HomeScene");
    // Planted after the load, so it plays no part in the payout; only a write made on leaving can
    // replace it.
    keys::set(store(), keys::exitTime_prefeb, "2001/01/01 00:00:00");
    load("CannonMenu");
    auto stamp = px::parseLocalDateTime(keys::get(store(), keys::exitTime_prefeb));
    ASSERT_TRUE(stamp.has_value());
    EXPECT_LE(std::abs(std::difftime(std::time(nullptr), *stamp)), 2)
        << "the home scene's script stamped as it went";
}

TEST_F(OfflineHome, JackpotBurstsAtTheMarkerWithItsSoundAndStaysUntilConfirmed) {
    comeBackAfter(3 * 3600);
    px::SceneObject& jackpot = object("JeckPot_Particle");
    EXPECT_EQ(script().gen_Jeckpot_Effect.get(), &jackpot);
    EXPECT_EQ(jackpot.space(), px::Space::World);

    // The clone sits 2.5 right of and 7 above the marker's world point.
    const px::Vec3 marker = object("JeckPotSpwnPoint").transform().position();
    // The marker stands in canvas coordinates and the effect in world space. The point therefore
    // goes through screen pixels, then into the main camera's world at depth 4, before the offsets
    // are added.
    const px::Vec2 screen = px::CanvasView(engine.screen()).canvasToScreen({marker.x, marker.y});
    const px::Vec3 at = px::Camera::main(engine)->screenToWorld({screen.x, screen.y, 4});
    EXPECT_NEAR(jackpot.transform().position().x, at.x + 2.5f, 1e-4);
    EXPECT_NEAR(jackpot.transform().position().y, at.y + 7, 1e-4);

    // Coins and sparkles keep coming while the panel is up, and the fanfare played.
    run(6);
    std::size_t particles = 0;
    for (auto* effect : jackpot.getComponentsInChildren<px::ParticleEffect>())
        particles += effect->particleCount();
    EXPECT_GT(particles, 20u);
    auto* fanfare = jackpot.getComponent<px::AudioSource>();
    ASSERT_NE(fanfare, nullptr);
    const auto* voice = audio().state(fanfare->voice());
    ASSERT_NE(voice, nullptr);
    // One start after the whole run means the sound was not triggered again while the particles
    // kept coming.
    EXPECT_EQ(voice->counts.starts, 1);

    press("offline_coin_ok");
    EXPECT_EQ(world().findByName("JeckPot_Particle"), nullptr);
}

TEST_F(OfflineHome, JackpotIsSilentWithSoundOff) {
    // A stored 0 means sound off. The effect still carries its audio source, so the test checks
    // that the source is not playing, not that it is missing.
    keys::set(store(), keys::SoundOff_pref, 0);
    comeBackAfter(3 * 3600);
    auto* fanfare = object("JeckPot_Particle").getComponent<px::AudioSource>();
    ASSERT_NE(fanfare, nullptr);
    EXPECT_FALSE(fanfare->isPlaying());
}

}  // namespace
