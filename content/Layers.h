#pragma once
// The collision layers of the play field: who meets whom. Bullets only meet boundaries, stone
// trigger areas and coins, so they never push the cannon, each other or a stone.

#include <cstdint>

namespace content::layers {

inline constexpr std::uint16_t field = 0x0001;      // ground, walls, boundaries
inline constexpr std::uint16_t cannon = 0x0002;     // the cannon's body, barrel and wheels
inline constexpr std::uint16_t bullet = 0x0004;
inline constexpr std::uint16_t stone = 0x0008;      // a stone's solid circle
inline constexpr std::uint16_t stoneArea = 0x0010;  // a stone's trigger area
inline constexpr std::uint16_t coin = 0x0020;

inline constexpr std::uint16_t cannonMeets = stone | coin;
inline constexpr std::uint16_t bulletMeets = field | stoneArea | coin;
inline constexpr std::uint16_t stoneMeets = field | cannon | stone | coin;
inline constexpr std::uint16_t stoneAreaMeets = bullet;
inline constexpr std::uint16_t coinMeets = field | cannon | bullet | stone | coin;

}  // namespace content::layers
