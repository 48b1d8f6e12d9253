#pragma once
// Canvas: the Screen space of the UI. Canvas points are reference pixels of a 1080 x 1920
// portrait screen, x from the left and y from the bottom. The reference rectangle is scaled
// uniformly to fit the logical screen, scale = min(W / 1080, H / 1920), and centred, so on a
// 9:16 screen it covers the screen exactly and elsewhere it is letterboxed. This is the same
// mapping the renderer uses for Screen-space drawables: the two share CanvasView.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/render/CanvasView.h"

namespace px {

class Canvas : public CanvasView {
public:
    using CanvasView::CanvasView;

    // An increasing number of this engine; UI pieces take one when they first go live, which
    // orders equal sorting orders for hit testing the way the renderer draws them (later on top).
    static std::uint64_t nextOrder(Engine& engine);
};

}  // namespace px
