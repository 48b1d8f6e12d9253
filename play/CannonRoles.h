#pragma once
// CannonRoles: the cannon's children by role. The end of the revival guard disables the barrel's
// collider by this role; the cannon templates are built in this order.

#include <cstddef>

// Children of a cannon (tagged "Player"); the wheels, tagged "Wheel", follow.
enum class CannonChild : std::size_t {
    Shadow = 0,  // the shadow under the wheels
    Barrel = 1,  // the barrel, with its own collider
};
