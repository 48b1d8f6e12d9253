// The home screen's upgrade panel, driven by pressing its buttons: selecting, buying, the
// growing prices, the purchase button's state, and the values reaching the next run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/store/SavedStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "play/BallScript.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "tests/support/GameFixture.h"

namespace {

class UpgradePanelTest : public GameFixture {
protected:
    void home(const std::string& coins) {
        keys::set(store(), keys::Total_Score, coins);
        load("HomeScene");
        step();
    }
    UIManagerSript& ui() { return *world().findObjectOfType<UIManagerSript>(); }
    px::Button& button(const std::string& name) { return *object(name).getComponent<px::Button>(); }
    std::string textOf(const std::string& name) { return px::Text::firstInSubtree(object(name))->text; }
    std::string price() { return textOf("UpgradeValue_text"); }
    std::string coins() { return keys::get(store(), keys::Total_Score); }
    // A player's press: only an enabled button can be pressed; the next frame shows the result.
    void press(const std::string& name) {
        ASSERT_TRUE(button(name).interactable()) << name << " is disabled";
        button(name).click();
        step();
    }
    std::size_t errorsAbout(const std::string& word) {
        std::size_t n = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == px::LogLevel::Error && line.text.find(word) != std::string::npos) ++n;
        return n;
    }
};

// A fresh installation: every selector shows its title, colour, starting value and price 10.
TEST_F(UpgradePanelTest, SelectingEachUpgradeOnAFreshInstall) {
    home("10");
    struct Case {
        const char* selector;
        const char* title;
        const char* value;
        std::size_t colour;
    };
    const Case cases[] = {{"FirePower", "Fire Power", "100", 1},
                          {"Coins", "Coins", "100", 2},
                          {"OfflineEarning", "Offline Earnings", "100", 3},
                          {"FireSpeed", "Fire Speed", "3", 0}};
    EXPECT_EQ(ui().UpgradeFlag, "FireSpeed") << "the home scene starts on fire speed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        press(c.selector);
        EXPECT_EQ(ui().UpgradeFlag, c.selector);
        EXPECT_EQ(textOf("btntital_text"), c.title);
        EXPECT_EQ(textOf("amt_text"), c.value);
        EXPECT_EQ(price(), "10");
        const px::Color shown = object("Tital_panel").getComponent<px::Image>()->color;
        EXPECT_EQ(shown.r, ui().titalLineColor[c.colour].r);
        EXPECT_EQ(shown.g, ui().titalLineColor[c.colour].g);
    }
}

TEST_F(UpgradePanelTest, BuyingFireSpeedWithTenCoins) {
    home("10");
    press("btnUpgrade");
    EXPECT_EQ(coins(), "0");
    EXPECT_EQ(textOf("amt_text"), "4");
    EXPECT_EQ(price(), "12");
    EXPECT_EQ(keys::get(store(), keys::Fire_Speed_Prise), 12.f);
    EXPECT_EQ(keys::get(store(), keys::Fire_Speed), 4.f);
    EXPECT_FALSE(button("btnUpgrade").interactable()) << "0 coins cannot pay 12";
}

// The worked sequences, bought one press at a time: each purchase charges the shown price.
TEST_F(UpgradePanelTest, PricesGrowByTwentyAndFortyPercent) {
    struct Case {
        const char* selector;
        std::vector<std::string> shown;
        std::vector<long long> charged;  // what each purchase takes, in order
    };
    const Case cases[] = {
        {"FirePower",
         {"10", "12", "14", "17", "20", "24", "29", "35", "42", "50", "60", "72", "86", "103", "124", "149"},
         {10, 12, 14, 17, 20, 24, 29, 35, 42, 50, 60, 72, 86, 103, 124}},
        {"Coins",
         {"10", "14", "20", "28", "39", "55", "77", "108", "151", "211", "295", "413", "578", "809", "1.13 K",
          "1.58 K"},
         {10, 14, 20, 28, 39, 55, 77, 108, 151, 211, 295, 413, 578, 809, 1130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        store().deleteKey("Fire_Power_Prise");
        store().deleteKey("Earn_Coin_Prise");
        home("100000");
        press(c.selector);
        long long total = 100000;
        for (std::size_t i = 0; i < c.charged.size(); ++i) {
            EXPECT_EQ(price(), c.shown[i]) << "purchase " << i;
            press("btnUpgrade");
            total -= c.charged[i];
            EXPECT_EQ(coins(), std::to_string(total)) << "purchase " << i;
        }
        EXPECT_EQ(price(), c.shown.back());
        EXPECT_EQ(textOf("amt_text"), std::to_string(100 + 10 * c.charged.size()));
    }
}

// Exact coins pay the shown price: 1.13 K from 5,000, and 1.23 K from 1,234 (shown 1.23 K).
TEST_F(UpgradePanelTest, TheShownPriceIsChargedFromTheExactTotal) {
    struct Case {
        const char* coins;
        float storedPrice;
        const char* shownPrice;
        const char* left;
        const char* nextPrice;
    };
    const Case cases[] = {{"5000", 1132.6f, "1.13 K", "3870", "1.58 K"},
                          {"1234", 1232.f, "1.23 K", "4", "1.72 K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        store().deleteKey("Earn_Coin");
        keys::set(store(), keys::Earn_Coin_Prise, c.storedPrice);
        home(c.coins);
        press("Coins");
        EXPECT_EQ(price(), c.shownPrice);
        press("btnUpgrade");
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(price(), c.nextPrice);
        EXPECT_EQ(keys::get(store(), keys::Earn_Coin), 110);
    }
}

// Enabled exactly when the coins pay the shown price: 1,229 coins show as 1.23 K but cannot pay
// 1.23 K, 1,234 can.
TEST_F(UpgradePanelTest, ThePurchaseButtonIsEnabledWhenTheCoinsPayTheShownPrice) {
    struct Case {
        float storedPrice;
        const char* coins;
        bool enabled;
    };
    const Case cases[] = {{12, "11", false},    {12, "12", true},     {1230, "1229", false},
                          {1230, "1230", true}, {1232, "1234", true}, {1240, "1234", false},
                          {1240, "1240", true}, {12, "lots", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        keys::set(store(), keys::Fire_Speed_Prise, c.storedPrice);
        home(c.coins);
        EXPECT_EQ(button("btnUpgrade").interactable(), c.enabled);
    }
}

// Pressed while it cannot be paid (a script, a stale frame), a purchase changes nothing at all.
TEST_F(UpgradePanelTest, AnUnpayablePurchaseChangesNothing) {
    keys::set(store(), keys::Fire_Speed_Prise, 12.f);
    home("11");
    const auto before = store().entries();
    ui().buttonClicks("btnUpgrade");
    step();
    const auto after = store().entries();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].key != "exitTime_prefeb") {
            EXPECT_EQ(before[i].value, after[i].value) << before[i].key;
        }
    EXPECT_EQ(price(), "12");
    EXPECT_EQ(textOf("amt_text"), "3");
    EXPECT_EQ(ui().Fire_Speed, 3.f);
}

// Two presses before the next frame each pay their own price.
TEST_F(UpgradePanelTest, TwoPressesInOneFrameEachPayTheirOwnPrice) {
    home("100");
    button("btnUpgrade").click();
    button("btnUpgrade").click();
    EXPECT_EQ(coins(), "78");
    EXPECT_EQ(price(), "14");
    EXPECT_EQ(keys::get(store(), keys::Fire_Speed), 5.f);
}

// Totals beyond 32 bits stay exact.
TEST_F(UpgradePanelTest, TotalsBeyondThirtyTwoBits) {
    home("9000000000123");
    press("btnUpgrade");
    EXPECT_EQ(coins(), "9000000000113");
    EXPECT_EQ(textOf("totalCoins"), "9000.00 B");
}

// A price text that does not read as a price buys nothing and says so once.
TEST_F(UpgradePanelTest, AnUnreadablePriceTextBuysNothing) {
    home("100");
    for (const char* shown : {"abc", "", "-5"}) {
        SCOPED_TRACE(shown);
        px::Text::firstInSubtree(object("UpgradeValue_text"))->text = shown;
        engine.log().clear();
        ui().buttonClicks("btnUpgrade");
        EXPECT_EQ(coins(), "100");
        EXPECT_EQ(keys::get(store(), keys::Fire_Speed), 3.f);
        EXPECT_EQ(errorsAbout("price"), 1u);
    }
}

// Damaged saved prices and values read as their defaults with one error each; a purchase
// after them writes finite numbers.
TEST_F(UpgradePanelTest, DamagedStoredPricesAndValuesReadAsDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*damage)(px::SavedStore&, float, float);
    };
    const Case cases[] = {
        {"text price", [](px::SavedStore& s, float, float) { s.setText("Fire_Speed_Prise", "cheap"); }},
        {"NaN price", [](px::SavedStore& s, float n, float) { s.setFloat("Fire_Speed_Prise", n); }},
        {"infinite price", [](px::SavedStore& s, float, float i) { s.setFloat("Fire_Speed_Prise", i); }},
        {"negative price", [](px::SavedStore& s, float, float) { s.setFloat("Fire_Speed_Prise", -40); }},
        {"infinite value", [](px::SavedStore& s, float, float i) { s.setFloat("Fire_Speed", i); }},
        {"negative value", [](px::SavedStore& s, float, float) { s.setFloat("Fire_Speed", -2); }},
        {"text value", [](px::SavedStore& s, float, float) { s.setText("Fire_Speed", "fast"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteKey("Fire_Speed_Prise");
        store().deleteKey("Fire_Speed");
        c.damage(store(), nan, inf);
        engine.log().clear();
        home("100");
        EXPECT_EQ(errorsAbout("Fire_Speed"), 1u);
        EXPECT_EQ(price(), "10");
        EXPECT_EQ(textOf("amt_text"), "3");
        press("btnUpgrade");
        EXPECT_EQ(coins(), "90");
        EXPECT_EQ(keys::get(store(), keys::Fire_Speed_Prise), 12.f);
        EXPECT_EQ(keys::get(store(), keys::Fire_Speed), 4.f);
    }
    keys::set(store(), keys::Fire_Power, -30);
    engine.log().clear();
    home("100");
    press("FirePower");
    EXPECT_EQ(textOf("amt_text"), "100");
    EXPECT_EQ(errorsAbout("Fire_Power"), 1u);

    // In play every stone reads fire power, and the cannon its speed: the defaults, and the
    // error stays one line however many stones come.
    store().setFloat("Fire_Speed", -std::numeric_limits<float>::infinity());
    load("PlayScene");
    EXPECT_EQ(world().findWithTag("Player")->getComponent<GunScript>()->fireSpeed, 3.f);
    auto* gen = world().findObjectOfType<EnimyGenScript>();
    for (int i = 0; i < 3; ++i) {
        px::SceneObject& stone =
            world().clone(*gen->stone[0], {300, 1300, 0}, 0, world().findByName("Canvas"));
        step();
        EXPECT_EQ(stone.getComponent<BallScript>()->fire_power, 1.f);
    }
    EXPECT_EQ(errorsAbout("Fire_Power"), 1u);
}

// Bought upgrades reach the next run: the cannon fires faster and every hit does more damage.
TEST_F(UpgradePanelTest, UpgradesTakeEffectInTheNextRun) {
    home("1000");
    press("btnUpgrade");
    press("btnUpgrade");
    press("FirePower");
    press("btnUpgrade");
    press("Coins");
    press("btnUpgrade");
    load("PlayScene");
    step();
    GunScript* gun = world().findWithTag("Player")->getComponent<GunScript>();
    EXPECT_EQ(gun->fireSpeed, 5.f);
    auto* gen = world().findObjectOfType<EnimyGenScript>();
    px::SceneObject& stone = world().clone(*gen->stone[0], {300, 1300, 0}, 0, world().findByName("Canvas"));
    step();
    auto* ball = stone.getComponent<BallScript>();
    EXPECT_EQ(ball->fire_power, 2.f) << "fire power 110 does 2 a hit";
    EXPECT_EQ(ball->coinValue, 110);
}

}  // namespace
