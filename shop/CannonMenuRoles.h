#pragma once
// CannonMenuRoles: the child order of the cannon menu's slides and of its dialog. Content builds
// the children in this order and CannonMenuScript addresses them through it, so a reordered child
// fails a test instead of showing the wrong mark.

#include <cstddef>

// The five children of every cannon slide, in order.
enum class CannonSlideChild : std::size_t {
    ChoiceMark = 0,  // shown when the cannon is owned and its slide is highlighted
    LockedLook = 1,  // shown when the cannon is not owned
    Picture = 2,     // shown when the cannon is owned; its sprite is also the dialog's picture
    Spare = 3,       // never shown
    PriceTag = 4,    // shown when the cannon is not owned: the price with a coin, or the unlock level
};

// The children of the cannon menu's "PurchaseDialog", in order.
enum class CannonDialogChild : std::size_t {
    Close = 0,    // "btnDialogClose"
    Message = 1,  // the message text
    Picture = 2,  // the tapped cannon's picture
};
