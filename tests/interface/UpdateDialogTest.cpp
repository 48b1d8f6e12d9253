// The update check: the dialog opens on the first home visit of a launch when another version
// is announced, never over pending offline earnings, and its button leads to the store page.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "interface/GameScript.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "interface/updateDialogEnable_script.h"
#include "tests/support/GameFixture.h"

namespace {

// Checks when the update dialog is offered. An announced version is stored and the home scene
// loaded; the dialog's presence is then read by looking for its panel. The table test starts a new
// game for each pair of versions, while the fixture tests stay within one launch to follow repeat
// visits and the order of earnings first, dialog second.
bool dialogShown(GameHarness& game) {
    return game.world().findByName("gameUpdate_panel") != nullptr;
}

class UpdateDialogVisit : public GameFixture {};

void press(GameHarness& game, const std::string& name) {
    game.object(name).getComponent<px::Button>()->click();
    game.step();
}

TEST(UpdateDialog, OpensOnlyWhenTheAnnouncedVersionDiffersFromTheRunningOne) {
    struct Case {
        const char* running;
        const char* announced;  // nullptr: no configuration reply stored
        bool opens;
    };
    // The versions are compared for difference, not for order: running 2.1 with 2.0 announced
    // opens the dialog just as 1.9 does. An empty or missing announcement keeps it closed.
    const Case cases[] = {{"1.9", "2.0", true},           {"2.1", "2.0", true},
                          {"2.0", "2.0", false},          {"2.0", "", false},
                          {"2.0", nullptr, false},        {PELLARIX_VERSION, PELLARIX_VERSION, false},
                          {PELLARIX_VERSION, "2.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " / " + (c.announced ? c.announced : "(none)"));
        GameHarness game;  // each case is a launch of its own
        // Set before the load, because the comparison is made as the home scene comes up.
        px::Device::of(game.engine)->version = c.running;
        if (c.announced) keys::set(game.store(), keys::Update_avilable, c.announced);
        game.load("HomeScene");
        game.step();
        EXPECT_EQ(dialogShown(game), c.opens);
        const std::string logged = std::string("nUpdate = ") + (c.announced ? c.announced : "");
        // The line is expected at error level in every row, even when no dialog opens, so it does
        // not signal a failure.
        EXPECT_EQ(game.engine.log().count(px::LogLevel::Error, logged), 1u);
    }
}

TEST_F(UpdateDialogVisit, UpdateDialogOnlyOnTheFirstHomeVisitOfALaunch) {
    keys::set(store(), keys::Update_avilable, "2.0");
    load("HomeScene");
    EXPECT_TRUE(world().findObjectOfType<UIManagerSript>()->checkupdate);
    EXPECT_TRUE(dialogShown(*this));
    updateDialogEnable_script* first = updateDialogEnable_script::updateIntence(engine).get();
    ASSERT_NE(first, nullptr);
    // The first visit uses up this flag, which is how a later visit in the same launch can tell
    // that the offer was made.
    EXPECT_FALSE(first->updateDialog);

    load("PlayScene");
    load("HomeScene");
    step();
    EXPECT_FALSE(world().findObjectOfType<UIManagerSript>()->checkupdate);
    EXPECT_FALSE(dialogShown(*this)) << "a later visit never offers it";
    EXPECT_EQ(engine.log().count(px::LogLevel::Info, "UpdateCalled2 = True"), 1u);
    // Each home load brings another instance, which must remove itself. If it stayed or replaced
    // the first, the used-up flag would be lost and the dialog would return.
    EXPECT_EQ(world().findObjectsOfType<updateDialogEnable_script>().size(), 1u)
        << "the second removed itself";
    EXPECT_EQ(updateDialogEnable_script::updateIntence(engine).get(), first)
        << "the first lives across loads";
}

TEST_F(UpdateDialogVisit, PendingEarningsHoldTheDialogBackUntilTheyAreCollected) {
    keys::set(store(), keys::Update_avilable, "2.0");
    // Two hours away exceed the half-hour minimum, so the earnings panel comes first and the
    // dialog has to wait.
    keys::set(store(), keys::exitTime_prefeb, px::formatLocalDateTime(std::time(nullptr) - 2 * 3600));
    load("HomeScene");
    EXPECT_NE(world().findByName("Earned_cointPanel"), nullptr);
    EXPECT_FALSE(dialogShown(*this));

    press(*this, "offline_coin_ok");
    EXPECT_TRUE(dialogShown(*this)) << "the dialog follows the earnings panel";

    // "GameUpdate" closes it, gives the hand hint back and opens the store page.
    press(*this, "GameUpdate");
    EXPECT_FALSE(dialogShown(*this));
    EXPECT_NE(world().findByName("handeffectEnimation"), nullptr);
    EXPECT_EQ(px::Device::of(engine)->lastUrl(),
              "https://play.google.com/store/apps/details?id=com.pellarix.game");
}

TEST_F(UpdateDialogVisit, SkippingTheEarningsDoesNotBringTheDialog) {
    keys::set(store(), keys::Update_avilable, "2.0");
    keys::set(store(), keys::exitTime_prefeb, px::formatLocalDateTime(std::time(nullptr) - 2 * 3600));
    load("HomeScene");
    press(*this, "offlinePnl_getMore");
    // Closing the panel this way does not settle the earnings, so the dialog stays held back.
    // Running on for a while also rules out one that appears late.
    run(1);
    EXPECT_FALSE(dialogShown(*this));
}

}  // namespace
