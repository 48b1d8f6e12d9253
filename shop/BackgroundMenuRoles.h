#pragma once
// BackgroundMenuRoles: the child order of the background menu's slides and of its dialog. Content
// builds the children in this order and BackgroundMenuScript addresses them through it, so a
// reordered child fails a test instead of showing the wrong mark.

#include <cstddef>

// The three children of every background slide, in order.
enum class BackgroundSlideChild : std::size_t {
    ChoiceMark = 0,  // shown when the theme is owned and chosen
    Spare = 1,       // never shown
    LockMark = 2,    // shown when the theme is not owned and the player's level is below its unlock level
};

// The children of the background menu's "PurchaseDialog", in order.
enum class BackgroundDialogChild : std::size_t {
    Close = 0,    // "btnDialogClose"
    Message = 1,  // the message text
};
