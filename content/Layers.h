#pragma once
// The collision layers of the play field: who meets whom, stated once. Bullets meet only the
// field and stones' trigger areas, so they never push the cannon, each other, a stone or a coin;
// stones and coins meet only the field and the cannon, never a stone or a coin. The ignored pairs
// the game's behaviours state on top of these are confirmations.

#include <cstdint>

namespace content::layers {

inline constexpr std::uint16_t field = 0x0001;   // ground, walls, boundaries
inline constexpr std::uint16_t cannon = 0x0002;  // the cannon's body, barrel and wheels
inline constexpr std::uint16_t bullet = 0x0004;
inline constexpr std::uint16_t stone = 0x0008;      // a stone's solid circle
inline constexpr std::uint16_t stoneArea = 0x0010;  // a stone's trigger area
inline constexpr std::uint16_t coin = 0x0020;

inline constexpr std::uint16_t cannonMeets = stone | coin;
inline constexpr std::uint16_t bulletMeets = field | stoneArea;
inline constexpr std::uint16_t stoneMeets = field | cannon;
inline constexpr std::uint16_t stoneAreaMeets = bullet;
inline constexpr std::uint16_t coinMeets = field | cannon;

}  // namespace content::layers
