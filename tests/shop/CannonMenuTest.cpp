// The cannon shop in the real scene: what each slide shows, what a tap sets the OK button to do,
// purchases charged from the stored total, the dialog for cannons out of reach, the coin text, the
// drag that scrolls without tapping, and the bought cannon in play after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "shop/CannonMenuRoles.h"
#include "shop/CannonMenuScript.h"
#include "tests/app/ScriptFixture.h"
#include "tests/services/AdFixture.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr int cannons = CannonMenuScript::cannonCount;

// Slides, cannon names and Selected_cannon count from 0 while the ownership keys count from 1. A
// tap only prepares what OK will do; OK charges, saves and then leaves for home after a short
// wait. The helpers therefore keep tap, press and confirm apart, so a test can look at the store
// between those steps.
class CannonMenuTest : public GameFixture {
protected:
    // Opens the shop with a level and a coin total (nullptr keeps a fresh install's values).
    void open(const char* level = nullptr, const char* coins = nullptr) {
        // Both values are stored as text and before the load, because the menu reads them as it
        // opens.
        if (level) keys::set(store(), keys::Current_Level, level);
        if (coins) keys::set(store(), keys::Total_Score, coins);
        load("CannonMenu");
    }
    // Forgets every saved value: a fresh install.
    void wipe() {
        for (const auto& e : store().entries()) store().deleteKey(e.key);
    }
    px::SceneObject& slide(int i) { return object("CannonSlide_" + std::to_string(i)); }
    // The parameter is auto so that slide roles and dialog roles, two separate enums, can share
    // one helper; the enum value is the child's index.
    px::SceneObject& child(px::SceneObject& o, auto role) { return o.child(static_cast<std::size_t>(role)); }
    px::Button& ok() { return *object("btnOk").getComponent<px::Button>(); }
    // Taken from the script's reference, which reaches the dialog while it is hidden as well as
    // while it is shown.
    px::SceneObject* dialog() { return world().findObjectOfType<CannonMenuScript>()->PurchaseDialog.get(); }
    // Clicks a button as a finger would: only while it is live and interactable.
    void press(px::SceneObject& o) {
        auto* b = o.getComponent<px::Button>();
        ASSERT_NE(b, nullptr) << o.name();
        // Calling click directly involves no finger, so this check stands in for it. A failure
        // returns from press alone and the test carries on without the click.
        ASSERT_TRUE(b->interactable() && b->isLive()) << o.name() << " cannot be pressed";
        b->click();
        step();
    }
    void tap(int i) { press(slide(i)); }
    // Presses OK and runs past the 0.1 s wait, into the home scene.
    void confirm() {
        press(object("btnOk"));
        // Twice the wait, so the home scene has certainly loaded when confirm returns.
        run(0.2);
    }
    int owned(int i) { return keys::get(store(), keys::ISBuyCannon_(i + 1)); }
    std::string coins() { return keys::get(store(), keys::Total_Score); }
    std::string shownCoins() { return object("TotalCoin").getComponent<px::Text>()->text; }
    bool highlighted(int i) {
        // Entry 1 of the menu's colours is the highlight, and the slide's colour must equal it
        // exactly.
        const auto* menu = world().findObjectOfType<CannonMenuScript>();
        return slide(i).getComponent<px::Image>()->color == menu->clr[1];
    }
    bool marked(int i) { return child(slide(i), CannonSlideChild::ChoiceMark).activeSelf(); }
    // Slide i shows the owned look exactly when owned, the other looks otherwise.
    void expectOwnedLook(int i, bool have) {
        SCOPED_TRACE("slide " + std::to_string(i));
        // The real picture excludes the locked look and the price tag: an owned cannon shows only
        // the first, any other shows only the last two.
        EXPECT_EQ(child(slide(i), CannonSlideChild::Picture).activeSelf(), have);
        EXPECT_EQ(child(slide(i), CannonSlideChild::LockedLook).activeSelf(), !have);
        EXPECT_EQ(child(slide(i), CannonSlideChild::PriceTag).activeSelf(), !have);
        EXPECT_FALSE(child(slide(i), CannonSlideChild::Spare).activeSelf());
    }
    // Only slide `chosen` is highlighted and marked.
    void expectChoiceOn(int chosen) {
        // Visits every slide, so a highlight or mark left behind on an earlier choice fails too.
        for (int i = 0; i < cannons; ++i) {
            SCOPED_TRACE("slide " + std::to_string(i));
            EXPECT_EQ(highlighted(i), i == chosen);
            EXPECT_EQ(marked(i), i == chosen);
        }
    }
    std::string scene() { return engine.scenes().activeName(); }
    std::string cannonInPlay() {
        // Found by tag because the object's name depends on the chosen cannon; an empty name means
        // that the scene has no cannon.
        px::SceneObject* c = world().findWithTag("Player");
        return c ? c->name() : "";
    }
};

TEST_F(CannonMenuTest, ChildRolesNameTheAuthoredChildren) {
    open();
    const std::vector<std::pair<CannonSlideChild, const char*>> slideRoles{
        {CannonSlideChild::ChoiceMark, "choiceMark"},
        {CannonSlideChild::LockedLook, "lockedLook"},
        {CannonSlideChild::Picture, "picture"},
        {CannonSlideChild::Spare, "spare"},
        {CannonSlideChild::PriceTag, "priceTag"}};
    for (int i = 0; i < cannons; ++i) {
        // Asserted before the children are read by index, so a missing child ends the test instead
        // of reaching past the end.
        ASSERT_EQ(slide(i).childCount(), slideRoles.size());
        for (const auto& [role, name] : slideRoles) EXPECT_EQ(child(slide(i), role).name(), name) << i;
    }
    ASSERT_NE(dialog(), nullptr);
    for (const auto& [role, name] :
         std::vector<std::pair<CannonDialogChild, const char*>>{{CannonDialogChild::Close, "btnDialogClose"},
                                                                {CannonDialogChild::Message, "message"},
                                                                {CannonDialogChild::Picture, "picture"}})
        EXPECT_EQ(child(*dialog(), role).name(), name);
    EXPECT_EQ(world().findObjectOfType<CannonMenuScript>()->AllSlides.size(),
              static_cast<std::size_t>(cannons));
}

TEST_F(CannonMenuTest, FreshInstallShowsTenCoinsAndKeepsTheFirstCannon) {
    open();
    EXPECT_EQ(shownCoins(), "10");
    // Nothing was stored beforehand, so the starting total is written back by opening the menu and
    // not merely displayed.
    EXPECT_EQ(coins(), "10");
    for (int i = 0; i < cannons; ++i) {
        EXPECT_EQ(owned(i), i == 0) << i;
        expectOwnedLook(i, i == 0);
    }
    expectChoiceOn(0);
    EXPECT_FALSE(dialog()->activeSelf());
    confirm();
    EXPECT_EQ(scene(), "HomeScene");
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 0);
    EXPECT_EQ(cannonInPlay(), "Cannon_0");
    EXPECT_EQ(coins(), "10");
}

TEST_F(CannonMenuTest, AStoredChoiceThatNamesNoCannonKeepsTheFirst) {
    // There are fewer cannons than this index needs, so the menu must fall back to cannon 0 and
    // say so in the log.
    keys::set(store(), keys::Selected_cannon, 12);
    open();
    expectChoiceOn(0);
    EXPECT_TRUE(engine.log().contains(px::LogLevel::Error, "Selected_cannon 12 is not a cannon; using 0"));
    confirm();
    // After OK the bad index is gone from the store, so the next start no longer meets it.
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 0);
    EXPECT_EQ(cannonInPlay(), "Cannon_0");
}

TEST_F(CannonMenuTest, BuyingWithExactlyThePriceLeavesNothingAndPlaysTheNewCannon) {
    // The cannon costs 5000, so this is the smallest total that can buy it, and 5000 - 5000 leaves
    // 0.
    open("5", "5000");
    tap(1);
    EXPECT_TRUE(ok().interactable());
    // Highlighted, but no choice mark until it is owned.
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    // The loop includes cannon 0, which loses its mark to the tap although it is still the saved
    // choice.
    for (int i = 0; i < cannons; ++i) EXPECT_FALSE(marked(i)) << i;
    EXPECT_EQ(owned(1), 0) << "a tap buys nothing";
    // Press is used here and not confirm, because the purchase has to be seen while the shop is
    // still open.
    press(object("btnOk"));
    EXPECT_EQ(coins(), "0");
    EXPECT_EQ(shownCoins(), "0");
    EXPECT_EQ(owned(1), 1);
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 1);
    expectOwnedLook(1, true);
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(scene(), "CannonMenu") << "home only after 0.1 s";
    run(0.2);
    EXPECT_EQ(scene(), "HomeScene");
    EXPECT_EQ(cannonInPlay(), "Cannon_1");
    // Play is loaded as well, to show that the choice is read from the store there and not only at
    // home.
    load("PlayScene");
    EXPECT_EQ(cannonInPlay(), "Cannon_1");
}

TEST_F(CannonMenuTest, CannonsOutOfReachExplainInTheDialogAndWriteNothing) {
    struct Case {
        int cannon;
        const char* level;
        const char* coins;
        const char* message;
    };
    // The level is judged before the coins: cannon 9 gives the level message both to a rich player
    // and to one with 10 coins. In the last case level 21 is enough, and 11999 is one coin short
    // of 12000.
    const Case cases[] = {
        {9, "1000", "999999999", "Reach level 1001 \n to unlock this Cannon"},
        {9, "1000", "10", "Reach level 1001 \n to unlock this Cannon"},
        {2, "21", "11999", "Not inough coins,\nYou need  12000 \n to get this Cannon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        wipe();
        // The player owns cannon 3 and plays with it; the tapped cannon is out of reach.
        keys::set(store(), keys::ISBuyCannon_(4), 1);
        // Cannon 3 and not the default 0, so that falling back to the first cannon cannot pass for
        // keeping the player's choice.
        keys::set(store(), keys::Selected_cannon, 3);
        open(c.level, c.coins);
        tap(c.cannon);
        ASSERT_TRUE(dialog()->activeSelf());
        EXPECT_EQ(child(*dialog(), CannonDialogChild::Message).getComponent<px::Text>()->text, c.message);
        // The slide's own picture is hidden while the cannon is locked, yet its texture is what
        // the dialog shows.
        EXPECT_EQ(child(*dialog(), CannonDialogChild::Picture).getComponent<px::Image>()->texture,
                  child(slide(c.cannon), CannonSlideChild::Picture).getComponent<px::Image>()->texture);
        EXPECT_FALSE(ok().interactable());
        EXPECT_EQ(coins(), c.coins);
        EXPECT_EQ(owned(c.cannon), 0);
        // A refused tap must leave highlight and mark on the cannon in use, not on the slide that
        // was tapped.
        expectChoiceOn(3);
        press(child(*dialog(), CannonDialogChild::Close));
        EXPECT_FALSE(dialog()->activeSelf());
        EXPECT_TRUE(ok().interactable());
        // Closing empties the dialog's picture, so the refused cannon's texture is not kept there.
        EXPECT_EQ(child(*dialog(), CannonDialogChild::Picture).getComponent<px::Image>()->texture, 0u);
        expectChoiceOn(3);
        // OK was disabled while the dialog was open and works again now; it must only go home with
        // the old choice, without buying the refused cannon.
        confirm();
        EXPECT_EQ(scene(), "HomeScene");
        EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 3);
        EXPECT_EQ(owned(c.cannon), 0);
        EXPECT_EQ(coins(), c.coins);
    }
}

TEST_F(CannonMenuTest, AffordableThenLockedThenOkBuysNothing) {
    open("5", "100000");
    tap(1);
    EXPECT_TRUE(highlighted(1));
    // The first tap left a purchase of cannon 1 waiting on OK. A refused tap has to cancel it, or
    // the OK below would buy a cannon that is no longer highlighted.
    tap(9);
    press(child(*dialog(), CannonDialogChild::Close));
    expectChoiceOn(0);
    confirm();
    EXPECT_EQ(scene(), "HomeScene");
    // Cannon 1 costs 5000, so a purchase left waiting would show here as 95000.
    EXPECT_EQ(coins(), "100000");
    EXPECT_EQ(owned(1), 0);
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 0);
}

TEST_F(CannonMenuTest, AnOwnedCannonIsChosenWithoutCharge) {
    // Key 5 is slide 4. Level 1 is kept low on purpose, since an owned cannon must be selectable
    // without meeting any level again.
    keys::set(store(), keys::ISBuyCannon_(5), 1);
    open("1", "30000");
    tap(4);
    // For an owned cannon the mark moves with the tap itself, unlike one that still has to be
    // bought.
    expectChoiceOn(4);
    expectOwnedLook(4, true);
    confirm();
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 4);
    EXPECT_EQ(coins(), "30000");
    EXPECT_EQ(cannonInPlay(), "Cannon_4");
}

TEST_F(CannonMenuTest, PurchasesAreChargedFromTheTotalStoredWhenOkIsPressed) {
    // 64-bit totals are charged exactly.
    open("1001", "5000000001");
    // Cannon 9 asks for level 1001, which the player has exactly reached.
    tap(9);
    press(object("btnOk"));
    // The price is 50000000, and 5000000001 less that is 4950000001. Both totals lie above
    // 4294967295, so 32-bit arithmetic anywhere on the way would give a different number.
    EXPECT_EQ(coins(), "4950000001");
    EXPECT_EQ(owned(9), 1);
    // A second OK before the way home has loaded charges nothing more.
    press(object("btnOk"));
    // The cannon is already owned by now, and a second charge would have left 4900000001.
    EXPECT_EQ(coins(), "4950000001");
    // Lets the pending way home finish before the store is wiped for the next part.
    run(0.2);

    // Coins spent elsewhere after the tap: refused, nothing written, still home.
    wipe();
    open("5", "6000");
    tap(1);
    // At the tap 6000 covered the price of 5000; now the store holds one coin too few. OK has to
    // read the total again, since a total remembered from the tap would allow the purchase.
    keys::set(store(), keys::Total_Score, "4999");
    confirm();
    EXPECT_EQ(scene(), "HomeScene");
    EXPECT_EQ(coins(), "4999");
    EXPECT_EQ(owned(1), 0);
    // The choice stays with the first cannon too, so a refused purchase leaves no trace in either
    // key.
    EXPECT_EQ(keys::get(store(), keys::Selected_cannon), 0);
}

TEST_F(CannonMenuTest, CoinTotalShownShortAndWrittenBackWhole) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* written;
    };
    // Totals up to 1000 are shown whole and larger ones with two decimals and a letter, so 1001
    // becomes 1.001 and shows as 1.00 K. The stored text keeps every digit, because saving the
    // short form would lose coins. Text that is not a number counts as the starting 10.
    const Case cases[] = {{"1000", "1000", "1000"},
                          {"1001", "1.00 K", "1001"},
                          {"1500", "1.50 K", "1500"},
                          {"2500000", "2.50 M", "2500000"},
                          {"1000000001", "1.00 B", "1000000001"},
                          {"5000000000", "5.00 B", "5000000000"},
                          {"lots", "10", "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // All cases share one game, so each load must take up the new total and not the one shown
        // before.
        open(nullptr, c.stored);
        EXPECT_EQ(shownCoins(), c.shown);
        EXPECT_EQ(coins(), c.written);
    }
    std::size_t errors = 0;
    for (const auto& line : engine.log().lines())
        if (line.level == px::LogLevel::Error && line.text.find("lots") != std::string::npos) ++errors;
    // The unreadable total is reported once, not again by each later use of it.
    EXPECT_EQ(errors, 1u);
}

TEST_F(CannonMenuTest, ADragScrollsTheSlidesAndATapTapsOne) {
    open("5", "100000");
    px::SceneObject& slider = object("Slider");
    const float before = slider.transform().localPosition().x;
    // A drag that starts and ends on slide 1 scrolls and taps nothing.
    const px::Vec2 onOne = slide(1).transform().position().xy();
    // The finger goes from 100 right of the centre to 40 right and then 20 left of it, 120 in all,
    // which is how far the row must move. It never leaves slide 1, so only the movement tells this
    // from a tap.
    touchDown(onOne.x + 100, onOne.y);
    touchMove(onOne.x + 40, onOne.y);
    touchMove(onOne.x - 20, onOne.y);
    touchUp();
    EXPECT_FLOAT_EQ(slider.transform().localPosition().x, before - 120);
    EXPECT_FALSE(highlighted(1));
    EXPECT_TRUE(highlighted(0));
    // Down and up in place: a tap.
    const px::Vec2 at = slide(1).transform().position().xy();
    // The position was read again after the drag, because slide 1 has moved away from where it
    // was.
    touchDown(at.x, at.y);
    touchUp();
    EXPECT_TRUE(highlighted(1));
    // The row stops at its ends.
    for (int i = 0; i < 20; ++i) {
        // Each round drags 800 to the left, 16000 over twenty rounds, far more than the row can
        // scroll.
        touchDown(900, 900);
        touchMove(500, 900);
        touchMove(100, 900);
        touchUp();
    }
    const px::Vec2 last = slide(cannons - 1).transform().position().xy();
    // At the end of the row the last slide must still stand between the middle and the right edge,
    // not be dragged out of view.
    EXPECT_GT(last.x, 540.f - 1);
    EXPECT_LT(last.x, 1080.f);
}

TEST_F(CannonMenuTest, TheBackKeyAndTheHomeButtonGoHomeWithoutAChange) {
    for (bool button : {false, true}) {
        SCOPED_TRACE(button ? "home button" : "back key");
        open("5", "100000");
        // Leaves a purchase waiting on OK, so leaving by either way must drop it and charge
        // nothing.
        tap(1);
        if (button)
            press(object("btnBack"));
        else
            px::Input::of(engine)->backKey();
        step(2);
        EXPECT_EQ(scene(), "HomeScene");
        EXPECT_EQ(owned(1), 0);
        EXPECT_EQ(coins(), "100000");
    }
}

// Built on the ad fixture, whose scripted SDK records its calls and lets a test set the network
// state.
class CannonMenuAdTest : public AdFixture {};

// The menu asks for the second interstitial when it opens and shows it on the way home, online only.
TEST_F(CannonMenuAdTest, OpeningLoadsTheSecondInterstitialAndOkShowsItWhenOnline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // The SDK outlives both passes, so its record is emptied to let each pass count from zero.
        ads().calls.clear();
        saveIds("", "int1", "int2", "", "");
        load("HomeScene");
        load("CannonMenu");
        // Requested in both passes, as the device is still online when the menu opens.
        EXPECT_EQ(ads().count("interstitial.new int2"), 1);
        ads().interstitialsLoaded = true;
        // The network goes away only after the ad has loaded, so the offline pass shows that being
        // online is checked when the ad is due and not just when it is requested.
        device().reachable = online;
        world().findByName("btnOk")->getComponent<px::Button>()->click();
        step();
        EXPECT_EQ(ads().count("interstitial.show int2"), 0) << "not before the way home";
        run(0.2);
        EXPECT_EQ(engine.scenes().activeName(), "HomeScene");
        EXPECT_EQ(ads().count("interstitial.show int2"), online ? 1 : 0);
        device().reachable = true;
        // Removes the objects of this pass, so the next starts with newly loaded scenes.
        world().destroyAll();
    }
}

// Uses the script runner, because this test has to end the whole game and start another on the
// same saved data.
class CannonMenuRestartTest : public scripttest::ScriptFixture {};

TEST_F(CannonMenuRestartTest, ABoughtCannonIsPlayedAfterARestart) {
    // The script buys cannon 1 at 5000 from 7000 coins, waits past the 0.1 second delay, and dumps
    // the scene to show that it came home.
    const auto first =
        run("frames 1\n"
            "store set Current_Level text 5\n"
            "store set Total_Score text 7000\n"
            "scene CannonMenu\n"
            "press CannonSlide_1\n"
            "press btnOk\n"
            "wait 0.2\n"
            "dump scene\n");
    ASSERT_EQ(first.code, 0);
    // Asserted because taking the last line of an empty list would be undefined.
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines.back()["name"], "HomeScene");
    // The first game is destroyed before the second is made; a plain assignment would build the
    // new one while the old one still had the same save folder open.
    game.reset();
    game = makeGame();  // the same save folder
    const auto second =
        run("frames 1\n"
            "scene PlayScene\n"
            "dump tag Player\n"
            "dump store\n");
    ASSERT_EQ(second.code, 0);
    // Two dump commands give two lines, the tagged objects first and the store second, which the
    // indexes below rely on.
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_EQ(second.lines[0]["objects"][0]["name"], "Cannon_1");
    // 7000 - 5000 leaves 2000, kept as text, while the ownership flag is a number under key 2 for
    // slide 1.
    EXPECT_EQ(second.lines[1]["values"]["Total_Score"], "2000");
    EXPECT_EQ(second.lines[1]["values"]["ISBuyCannon_2"], 1);
}

}  // namespace
