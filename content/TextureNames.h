#pragma once
// TextureNames: every texture name the start-up painter adds, once. The painters name their
// pieces with these constants and the scene builders ask for them the same way, so a name that
// no painter adds is a build error or a failing test, never a plain white quad.

#include <string>
#include <string_view>

#include "content/Catalog.h"

namespace tex {

// Stones: the tinted disc and its overlay skins.
inline constexpr std::string_view stone_base = "stone_base";
inline constexpr int stoneSkinCount = 6;
// "stone_skin_" + n, n from 0 to stoneSkinCount - 1.
inline std::string stone_skin(int n) {
    return "stone_skin_" + std::to_string(n);
}

// Coins and bullets.
inline constexpr std::string_view coin = "coin";
inline constexpr std::string_view coin_small_icon = "coin_small_icon";
inline constexpr int bulletCount = 3;
// "bullet_" + n, n from 0 to bulletCount - 1.
inline std::string bullet(int n) {
    return "bullet_" + std::to_string(n);
}

// Cannons: three parts per look, n from 0 to cannonCount - 1, named by the catalogue.
inline constexpr int cannonCount = content::catalog::cannonCount;
inline std::string cannon_body(int n) {
    return content::catalog::cannonTexture(n, content::catalog::CannonPart::Body);
}
inline std::string cannon_barrel(int n) {
    return content::catalog::cannonTexture(n, content::catalog::CannonPart::Barrel);
}
inline std::string cannon_wheel(int n) {
    return content::catalog::cannonTexture(n, content::catalog::CannonPart::Wheel);
}

// Effects and the field.
inline constexpr std::string_view dust = "dust";
inline constexpr std::string_view spark = "spark";
inline constexpr std::string_view star_particle = "star_particle";
inline constexpr std::string_view ring_flash = "ring_flash";
inline constexpr std::string_view coin_flash = "coin_flash";
inline constexpr std::string_view ground = "ground";
inline constexpr std::string_view wall = "wall";

// Interface pieces.
inline constexpr std::string_view panel = "panel";
inline constexpr std::string_view panel_dark = "panel_dark";
inline constexpr std::string_view button = "button";
inline constexpr std::string_view button_round = "button_round";
inline constexpr std::string_view bar_back = "bar_back";
inline constexpr std::string_view bar_fill = "bar_fill";
inline constexpr std::string_view title_strip = "title_strip";
inline constexpr std::string_view hand = "hand";
inline constexpr std::string_view shade = "shade";

// Icons (drawn in white, tinted by their button).
inline constexpr std::string_view icon_sound_on = "icon_sound_on";
inline constexpr std::string_view icon_sound_off = "icon_sound_off";
inline constexpr std::string_view icon_pause = "icon_pause";
inline constexpr std::string_view icon_play = "icon_play";
inline constexpr std::string_view icon_home = "icon_home";
inline constexpr std::string_view icon_menu = "icon_menu";
inline constexpr std::string_view icon_cannon = "icon_cannon";
inline constexpr std::string_view icon_skin = "icon_skin";
inline constexpr std::string_view icon_star = "icon_star";
inline constexpr std::string_view icon_share = "icon_share";
inline constexpr std::string_view icon_close = "icon_close";
inline constexpr std::string_view icon_retry = "icon_retry";
inline constexpr std::string_view icon_video = "icon_video";
inline constexpr std::string_view icon_upgrade = "icon_upgrade";
inline constexpr std::string_view icon_lightning = "icon_lightning";
inline constexpr std::string_view icon_power = "icon_power";
inline constexpr std::string_view icon_clock = "icon_clock";

// Theme backgrounds, n from 0 to themeCount - 1.
inline constexpr int themeCount = content::catalog::themeCount;
inline std::string theme(int n) {
    return std::string(content::catalog::themes.at(static_cast<std::size_t>(n)).textureStem);
}

}  // namespace tex
