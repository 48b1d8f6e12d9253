#pragma once
// GameOverPanelRoles: the game-over panel's children by role. The cannon fills the panel by these
// roles and the content builds its children in this order, so a reordered panel fails a test
// instead of showing the wrong button.

#include <cstddef>

// Children of "gameOver_panel".
enum class GameOverPanelChild : std::size_t {
    Content = 0,  // `gameOverPanel_btn`: everything shown, inactive until a hit
};

// Children of the panel's content, `gameOverPanel_btn`.
enum class GameOverRole : std::size_t {
    Title = 0,      // carries "Extra Life" when the extra life is offered, else "Retry"
    ExtraLife = 1,  // shown only when the extra life is offered
    Retry = 2,      // shown when the extra life is not offered
    Banner = 3,     // hidden when the extra life is offered, else left as authored
    Level = 4,      // carries "Level " and the player's level
};
