#pragma once
// SceneNames: the four scenes by name and build index, once. Scene loads and scene tests go
// through these constants.

#include <array>
#include <string_view>

namespace scenes {

inline constexpr std::string_view HomeScene = "HomeScene";
inline constexpr std::string_view PlayScene = "PlayScene";
inline constexpr std::string_view CannonMenu = "CannonMenu";
inline constexpr std::string_view BackgroundMenu = "BackgroundMenu";

// Build indices: every way back loads index 0.
inline constexpr int HomeIndex = 0;
inline constexpr int PlayIndex = 1;
inline constexpr int CannonMenuIndex = 2;
inline constexpr int BackgroundMenuIndex = 3;

// Names by build index.
inline constexpr std::array<std::string_view, 4> ByIndex{HomeScene, PlayScene, CannonMenu, BackgroundMenu};

}  // namespace scenes
