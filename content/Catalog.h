#pragma once
// Catalog: every cannon and every background theme of the game, once. The art painters, the
// templates, the shop menus and the saved ownership families are all sized by the two counts
// below, and each of those tables is tied to its count by a static_assert where it is defined, so
// adding a cannon or a theme without its art, template or key fails the build.
//
// Prices and unlock levels are not here: the shop behaviours fix them in their own classes; this
// catalogue holds what the content needs to paint, build and label each entry.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "content/ThemePainters.h"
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

// The texture of cannon `index` whole, as the cannon shop shows it, e.g. "cannon_3_shop".
inline std::string cannonShopTexture(int index) {
    std::string name(cannons.at(static_cast<std::size_t>(index)).textureStem);
    name += "_shop";
    return name;
}

// `index` brought into [0, count): how a stored selection that was tampered with is read.
constexpr int clampIndex(int index, int count) {
    return index < 0 ? 0 : index >= count ? count - 1 : index;
}

// The living background a theme carries (none, or one of the six generators).
enum class ThemeLife { None, Nature, Balloons, Aeroplanes, Industry, Train, River };

// Paints one picture onto a transparent image of the size it is given.
using PaintFn = void (*)(px::PixelImage& image);

// A decoration sprite of a theme: what the generator clones and moves.
enum class PieceRole { Cloud, Balloon, Plane, Train, Boat, Smoke };

// One decoration sprite: its texture (the theme's stem + "_" + name), painted size and drawn size.
struct DecorationPiece {
    std::string_view name;  // e.g. "cloud_0"
    PieceRole role;         // which template of the generator shows it
    int width, height;      // painted size, px
    PaintFn paint;
    float worldWidth;  // drawn width in world units (the height keeps the painted proportions)
};

// One background theme: its shop label, its picture, its decorations and the generator it carries.
struct ThemeEntry {
    std::string_view displayName;                 // shown on the shop's slide
    std::string_view textureStem;                 // the picture's texture name
    PaintFn picture;                              // paints the picture at any size (the screen's)
    std::span<const DecorationPiece> decoration;  // the sprites its generator moves
    ThemeLife life;                               // which generator moves them
};

// The texture name of a theme's decoration piece.
inline std::string pieceTexture(const ThemeEntry& theme, const DecorationPiece& piece) {
    return std::string(theme.textureStem) + "_" + std::string(piece.name);
}

namespace pieces {
using namespace art;
inline constexpr DecorationPiece whiteClouds[] = {
    {"cloud_0", PieceRole::Cloud, 384, 192, paintCloudPuffy, 2.1f},
    {"cloud_1", PieceRole::Cloud, 448, 224, paintCloudLong, 2.4f},
    {"cloud_2", PieceRole::Cloud, 256, 128, paintCloudSmall, 1.3f},
};
inline constexpr DecorationPiece festival[] = {
    {"balloon_0", PieceRole::Balloon, 160, 210, paintBalloonRed, 0.62f},
    {"balloon_1", PieceRole::Balloon, 160, 210, paintBalloonBlue, 0.62f},
    {"balloon_2", PieceRole::Balloon, 160, 210, paintBalloonGreen, 0.62f},
    {"balloon_3", PieceRole::Balloon, 160, 210, paintBalloonPurple, 0.62f},
};
inline constexpr DecorationPiece dayPlane[] = {{"plane", PieceRole::Plane, 288, 120, paintPlaneDay, 1.4f}};
inline constexpr DecorationPiece town[] = {
    {"cloud_0", PieceRole::Cloud, 384, 192, paintCloudSmoky, 2.1f},
    {"smoke", PieceRole::Smoke, 64, 64, paintSmokePuff, 0.33f},
};
inline constexpr DecorationPiece railway[] = {
    {"cloud_0", PieceRole::Cloud, 384, 192, paintCloudPuffy, 2.1f},
    {"train", PieceRole::Train, 840, 120, paintTrain, 4.2f},
};
inline constexpr DecorationPiece river[] = {
    {"cloud_0", PieceRole::Cloud, 384, 192, paintCloudPuffy, 2.1f},
    {"boat", PieceRole::Boat, 200, 150, paintRiverBoat, 0.95f},
};
inline constexpr DecorationPiece nightPlane[] = {
    {"plane", PieceRole::Plane, 288, 120, paintPlaneNight, 1.4f}};
inline constexpr DecorationPiece bay[] = {
    {"cloud_0", PieceRole::Cloud, 384, 192, paintCloudRosy, 2.1f},
    {"boat", PieceRole::Boat, 200, 220, paintSailboat, 0.95f},
};
}  // namespace pieces

// The themes by index ("Selected_Theam").
inline constexpr std::array<ThemeEntry, themeCount> themes{{
    {"Meadow", "theme_0", art::paintMeadow, pieces::whiteClouds, ThemeLife::Nature},
    {"Balloon Festival", "theme_1", art::paintBalloonFestival, pieces::festival, ThemeLife::Balloons},
    {"Sky Route", "theme_2", art::paintSkyRoute, pieces::dayPlane, ThemeLife::Aeroplanes},
    {"Factory Town", "theme_3", art::paintFactoryTown, pieces::town, ThemeLife::Industry},
    {"Railway", "theme_4", art::paintRailway, pieces::railway, ThemeLife::Train},
    {"River", "theme_5", art::paintRiver, pieces::river, ThemeLife::River},
    {"Desert", "theme_6", art::paintDesert, pieces::whiteClouds, ThemeLife::Nature},
    {"Snowfield", "theme_7", art::paintSnowfield, pieces::whiteClouds, ThemeLife::Nature},
    {"Night City", "theme_8", art::paintNightCity, pieces::nightPlane, ThemeLife::Aeroplanes},
    {"Sunset Bay", "theme_9", art::paintSunsetBay, pieces::bay, ThemeLife::River},
}};

// True when each of the six generators is carried by some theme.
constexpr bool everyLifeCarried() {
    for (ThemeLife life : {ThemeLife::Nature, ThemeLife::Balloons, ThemeLife::Aeroplanes, ThemeLife::Industry,
                           ThemeLife::Train, ThemeLife::River}) {
        bool carried = false;
        for (const ThemeEntry& theme : themes) carried = carried || theme.life == life;
        if (!carried) return false;
    }
    return true;
}
static_assert(everyLifeCarried(), "each of the six generators lives on at least one theme");

}  // namespace content::catalog
