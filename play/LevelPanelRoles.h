#pragma once
// LevelPanelRoles: the level panel's children by role. The generator hides the level label while
// the level-change animation plays and the interface manager shows it again; both address it
// by this role, and the content builds it there.

#include <cstddef>

// Children of "LevelPanel" (the level-change animation is cloned after them).
enum class LevelPanelRole : std::size_t {
    LevelText = 0,  // the level label
};
