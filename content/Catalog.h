#pragma once
// Catalog: every cannon and every background theme of the game, once. The art painters, the
// templates, the shop menus and the saved ownership families are all sized by the two counts
// below, and each of those tables is tied to its count by a static_assert where it is defined, so
// adding a cannon or a theme without its art, template or key fails the build.
//
// Prices and unlock levels are not here: the shop behaviours fix them in their own classes; this
// catalogue holds what the content needs to paint, build and label each entry.

#include <array>
#include <string>
#include <string_view>

#include "interface/SavedKeys.h"

namespace content::catalog {

// Number of cannons: looks, templates, shop slides and "ISBuyCannon_" keys.
inline constexpr int cannonCount = 10;
// Number of background themes: pictures, templates, shop slides and "ISBuyBackground_" keys.
inline constexpr int themeCount = 10;

static_assert(cannonCount == keys::familySize, "one \"ISBuyCannon_\" key per cannon");
static_assert(themeCount == keys::familySize, "one \"ISBuyBackground_\" key per theme");

// One cannon: its shop label and the stem its three painted parts are named after.
struct CannonEntry {
    std::string_view displayName;  // shown on the shop's slide and in its dialog
    std::string_view textureStem;  // textures stem + "_body", "_barrel", "_wheel"
};

// The cannons by index ("Selected_cannon"); the look of each is content::art::cannonTheme(index).
inline constexpr std::array<CannonEntry, cannonCount> cannons{{
    {"Bronze Classic", "cannon_0"},
    {"Steel Trooper", "cannon_1"},
    {"Red Racer", "cannon_2"},
    {"Jungle Ranger", "cannon_3"},
    {"Royal Crown", "cannon_4"},
    {"Pirate Oak", "cannon_5"},
    {"Golden Glory", "cannon_6"},
    {"Ice Crystal", "cannon_7"},
    {"Magma Core", "cannon_8"},
    {"Neon Volt", "cannon_9"},
}};

// The painted parts of a cannon.
enum class CannonPart { Body, Barrel, Wheel };

// The texture name of one part of cannon `index` (0 .. cannonCount - 1), e.g. "cannon_3_barrel".
inline std::string cannonTexture(int index, CannonPart part) {
    constexpr std::array<std::string_view, 3> suffix{"_body", "_barrel", "_wheel"};
    std::string name(cannons.at(static_cast<std::size_t>(index)).textureStem);
    name += suffix[static_cast<std::size_t>(part)];
    return name;
}

// `index` brought into [0, count): how a stored selection that was tampered with is read.
constexpr int clampIndex(int index, int count) {
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}

// The living background a theme carries (none, or one of the six generators).
enum class ThemeLife { None, Nature, Balloons, Aeroplanes, Industry, Train, River };

// One background theme: its shop label, the stem of its picture and the generator it carries.
struct ThemeEntry {
    std::string_view displayName;  // shown on the shop's slide
    std::string_view textureStem;  // the picture is named stem; its decoration sprites stem + "_" + piece
    ThemeLife life;                // which generator moves its decorations
};

// The themes by index ("Selected_Theam").
inline constexpr std::array<ThemeEntry, themeCount> themes{{
    {"Meadow", "theme_0", ThemeLife::Nature},
    {"Balloon Festival", "theme_1", ThemeLife::Balloons},
    {"Sky Route", "theme_2", ThemeLife::Aeroplanes},
    {"Factory Town", "theme_3", ThemeLife::Industry},
    {"Railway", "theme_4", ThemeLife::Train},
    {"River", "theme_5", ThemeLife::River},
    {"Desert", "theme_6", ThemeLife::Nature},
    {"Snowfield", "theme_7", ThemeLife::Nature},
    {"Night City", "theme_8", ThemeLife::Aeroplanes},
    {"Sunset Bay", "theme_9", ThemeLife::River},
}};

}  // namespace content::catalog
