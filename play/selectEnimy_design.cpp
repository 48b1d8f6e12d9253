/*
 * Picks one authored texture and one authored colour at random, independently of each other, when
 * the object starts.
 */
#include "play/selectEnimy_design.h"

#include "engine/core/Random.h"
#include "engine/ui/Image.h"

void selectEnimy_design::start() {
    // An empty list leaves the authored look. The index relies on range() excluding its upper
    // bound.
    if (enimy && !enimySkin.empty())
        enimy->texture =
            enimySkin[static_cast<std::size_t>(random().range(0, static_cast<int>(enimySkin.size())))];
    if (auto* own = object().getComponent<px::Image>(); own && !BColor.empty())
        own->color = BColor[static_cast<std::size_t>(random().range(0, static_cast<int>(BColor.size())))];
}
