#pragma once
// SavedKeys: every key of the saved store, once: its text, its kind and the default each reader
// supplies. Game code reads and writes keys only through these constants, so no key text or
// default is typed twice anywhere in the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/SavedStore.h"

namespace px {
class Log;
}

namespace keys {

// An integer key with the default its reader supplies.
struct IntKey {
    std::string_view name;
    int def;
};
// A float key with the default its reader supplies.
struct FloatKey {
    std::string_view name;
    float def;
};
// A text key (plain text, or a number carried as decimal text) with its reader's default.
struct TextKey {
    std::string_view name;
    std::string_view def;
};

// Coins and upgrades.
inline constexpr TextKey Total_Score{"Total_Score", "10"};
inline constexpr FloatKey Fire_Speed{"Fire_Speed", 3};
inline constexpr IntKey Fire_Power{"Fire_Power", 100};
inline constexpr IntKey Earn_Coin{"Earn_Coin", 100};
// "Offline_Earning" has two readers with different defaults.
inline constexpr IntKey Offline_Earning_UIManager{"Offline_Earning", 100};
inline constexpr IntKey Offline_Earning_GameScript{"Offline_Earning", 10};
inline constexpr FloatKey Fire_Speed_Prise{"Fire_Speed_Prise", 10};
inline constexpr FloatKey Fire_Power_Prise{"Fire_Power_Prise", 10};
inline constexpr FloatKey Earn_Coin_Prise{"Earn_Coin_Prise", 10};
inline constexpr FloatKey OfflineEarn_Coin_Prise{"OfflineEarn_Coin_Prise", 10};

// Level and score.
inline constexpr TextKey Current_Level{"Current_Level", "1"};
inline constexpr TextKey thisLevel_Point{"thisLevel_Point", "0"};
inline constexpr TextKey Current_Score{"Current_Score", "10"};
inline constexpr TextKey HighScore_Pref{"HighScore_Pref", "0"};

// Run state: the one extra life per run.
inline constexpr IntKey getExtralife_Used{"getExtralife_Used", 0};
inline constexpr IntKey extraLifePalayer{"extraLifePalayer", 0};

// Activity stamp, "yyyy/MM/dd HH:mm:ss" local time.
inline constexpr TextKey exitTime_prefeb{"exitTime_prefeb", ""};

// Settings and selections.
inline constexpr IntKey SoundOff_pref{"SoundOff_pref", 1};
inline constexpr IntKey Selected_cannon{"Selected_cannon", 0};
inline constexpr IntKey Selected_Theam{"Selected_Theam", 0};
// Families: prefix + n, n from 1 to 10.
inline constexpr std::string_view ISBuyCannon_prefix = "ISBuyCannon_";
inline constexpr std::string_view ISBuyBackground_prefix = "ISBuyBackground_";
inline constexpr int familySize = 10;
// "ISBuyCannon_" + n: 1 = the cannon at index n - 1 is owned (default 0).
IntKey ISBuyCannon_(int n);
// "ISBuyBackground_" + n: 1 = the background at index n - 1 is owned (default 0).
IntKey ISBuyBackground_(int n);

// Remote configuration.
inline constexpr TextKey BanneradUnitId{"BanneradUnitId", ""};
inline constexpr TextKey InterstitialadUnitId{"InterstitialadUnitId", ""};
inline constexpr TextKey InterstitialadUnitId2{"InterstitialadUnitId2", ""};
inline constexpr TextKey rewardBasedVideoUnitId{"rewardBasedVideoUnitId", ""};
inline constexpr TextKey appId{"appId", ""};
inline constexpr TextKey Update_avilable{"Update_avilable", ""};

// Typed access through the key constants.
inline int get(const px::SavedStore& s, IntKey k) {
    return s.getInt(k.name, k.def);
}
inline float get(const px::SavedStore& s, FloatKey k) {
    return s.getFloat(k.name, k.def);
}
inline std::string get(const px::SavedStore& s, TextKey k) {
    return s.getText(k.name, k.def);
}
inline void set(px::SavedStore& s, IntKey k, int v) {
    s.setInt(k.name, v);
}
inline void set(px::SavedStore& s, FloatKey k, float v) {
    s.setFloat(k.name, v);
}
inline void set(px::SavedStore& s, TextKey k, std::string_view v) {
    s.setText(k.name, v);
}
inline void remove(px::SavedStore& s, IntKey k) {
    s.deleteKey(k.name);
}
inline void remove(px::SavedStore& s, TextKey k) {
    s.deleteKey(k.name);
}

// A whole-number text key read as a 32-bit number; text that does not parse logs one error and
// gives the key's default.
std::int32_t readWhole32(const px::SavedStore& s, TextKey k, px::Log& log);
// The same, read as a 64-bit number ("Total_Score" can pass 32 bits in a long game).
std::int64_t readWhole64(const px::SavedStore& s, TextKey k, px::Log& log);
// A number text key read as a 64-bit float; unreadable text logs one error and gives the default.
double readDouble(const px::SavedStore& s, TextKey k, px::Log& log);
// An upgrade value or price as the game uses it: absent reads as the default; a value of another
// kind, negative or not finite reads as the default and is reported once to the log.
float readAmount(const px::SavedStore& s, FloatKey k, px::Log& log);
int readAmount(const px::SavedStore& s, IntKey k, px::Log& log);
// A whole-number text key read strictly: nullopt when the stored text does not parse.
std::optional<std::int32_t> tryWhole32(const px::SavedStore& s, TextKey k);
std::optional<std::int64_t> tryWhole64(const px::SavedStore& s, TextKey k);

// ---- The coin total ("Total_Score") -------------------------------------------------------

// a + b for any sum of coins: saturates at the largest 64-bit value (and at the smallest, for
// a negative b), so a total never wraps round.
std::int64_t addCoins(std::int64_t a, std::int64_t b);
// The saved coin total as a 64-bit number; a text that does not parse, or a negative total,
// logs one error and gives the default (10).
std::int64_t readCoinTotal(const px::SavedStore& s, px::Log& log);
// Adds amount to the saved coin total (read as readCoinTotal does) with addCoins, saves the
// sum as decimal text and returns it.
std::int64_t addToCoinTotal(px::SavedStore& s, std::int64_t amount, px::Log& log);

}  // namespace keys
