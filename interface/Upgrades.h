#pragma once
// Upgrades: the four upgrades sold on the home screen's upgrade panel, once. Each row names its
// selector button (also the value of UIManagerSript::UpgradeFlag), the panel's title, the saved
// value it raises with every purchase and the saved price that grows by its percentage.

#include <array>
#include <optional>
#include <string_view>

#include "interface/SavedKeys.h"

namespace upgrades {

// One upgrade of the panel.
struct Upgrade {
    std::string_view selector;  // the selector button's name and the handler's argument
    std::string_view title;     // the panel's title text
    bool floatValue;            // true: the value is a float (fire speed); else an integer
    keys::FloatKey floatKey;    // the value's key when floatValue
    keys::IntKey intKey;        // the value's key otherwise
    int step;                   // what one purchase adds to the value
    keys::FloatKey price;       // the next purchase's price
    float growth;               // percent the price grows by with each purchase
};

// In panel order; the index also picks the title colour from titalLineColor.
inline constexpr std::array<Upgrade, 4> all{{
    {"FireSpeed", "Fire Speed", true, keys::Fire_Speed, {}, 1, keys::Fire_Speed_Prise, 20},
    {"FirePower", "Fire Power", false, {}, keys::Fire_Power, 10, keys::Fire_Power_Prise, 20},
    {"Coins", "Coins", false, {}, keys::Earn_Coin, 10, keys::Earn_Coin_Prise, 40},
    {"OfflineEarning",
     "Offline Earnings",
     false,
     {},
     keys::Offline_Earning_UIManager,
     10,
     keys::OfflineEarn_Coin_Prise,
     40},
}};

// The index of the upgrade whose selector is `name`, or nullopt.
constexpr std::optional<std::size_t> indexOf(std::string_view name) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].selector == name) return i;
    return std::nullopt;
}

}  // namespace upgrades
