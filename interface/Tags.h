#pragma once
// Tags: every tag the game puts on scene objects, once. Content sets them and game code tests
// them only through these constants, so a misspelt tag fails the build instead of a search.

#include <array>
#include <string_view>

namespace tags {

// Stones: big (splits), small, and the authored-speed stone.
inline constexpr std::string_view Enimy2 = "Enimy2";
inline constexpr std::string_view Enimy1 = "Enimy1";
inline constexpr std::string_view Enimy0 = "Enimy0";
// Every stone tag, for searches and collision rules.
inline constexpr std::array<std::string_view, 3> Stones{Enimy2, Enimy1, Enimy0};

inline constexpr std::string_view bulletTag = "bulletTag";
// The tag dropped coins carry.
inline constexpr std::string_view Gold_Coin = "Gold_Coin";
// The tag a bullet tests before ignoring coins (lower-case c: no object carries it).
inline constexpr std::string_view Gold_coin = "Gold_coin";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Wheel = "Wheel";
inline constexpr std::string_view Ground = "Ground";
inline constexpr std::string_view LeftWall = "LeftWall";
inline constexpr std::string_view RightWall = "RightWall";
// Boundaries that remove bullets.
inline constexpr std::string_view Destroy_Tag = "Destroy_Tag";
// The parent of dropped coins.
inline constexpr std::string_view Game = "Game";
// The shown theme background.
inline constexpr std::string_view Background = "Background";
// Decorative trains and boats by the side they entered from.
inline constexpr std::string_view Inst_Left = "Inst_Left";
inline constexpr std::string_view Inst_Right = "Inst_Right";
// Objects without a tag of their own.
inline constexpr std::string_view Untagged = "Untagged";

// True for the three stone tags.
constexpr bool isStone(std::string_view tag) {
    return tag == Enimy2 || tag == Enimy1 || tag == Enimy0;
}

}  // namespace tags
