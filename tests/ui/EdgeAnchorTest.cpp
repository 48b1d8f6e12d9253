// Edge anchors: on screens taller than 9:16 an anchored UI object moves into the band the
// letterboxed canvas leaves above or below it, so it keeps its distance from the screen's edge.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/CanvasView.h"
#include "engine/ui/EdgeAnchor.h"

namespace {

using px::EdgeAnchor;

TEST(EdgeAnchor, MovesTopAndBottomPiecesToTheScreenEdgesOnTallScreens) {
    struct Case {
        int width, height;
        float band;  // canvas units between the reference rectangle and each edge
    };
    const Case cases[] = {{1080, 1920, 0},  {720, 1280, 0},    {1080, 2400, 240},
                          {720, 1600, 240}, {1440, 3200, 240}, {1200, 1920, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        px::Engine engine;
        engine.screen() = {c.width, c.height};
        EXPECT_FLOAT_EQ(EdgeAnchor::band(engine.screen()), c.band);
        px::SceneObject& top = engine.world().create("coinBox", px::Space::Screen);
        top.transform().setLocalPosition({-355, 870, 0});
        top.addComponent<EdgeAnchor>(EdgeAnchor::Edge::Top);
        px::SceneObject& bottom = engine.world().create("Cannon", px::Space::Screen);
        bottom.transform().setLocalPosition({-420, -690, 0});
        bottom.addComponent<EdgeAnchor>(EdgeAnchor::Edge::Bottom);
        for (int again = 0; again < 2; ++again) {  // later early steps move nothing further
            top.getComponent<EdgeAnchor>()->awake();
            bottom.getComponent<EdgeAnchor>()->awake();
        }
        EXPECT_FLOAT_EQ(top.transform().localPosition().y, 870 + c.band);
        EXPECT_FLOAT_EQ(bottom.transform().localPosition().y, -690 - c.band);
        // On screen: the top piece sits as far below the top edge as on a 9:16 screen, in screen
        // pixels of this screen's scale.
        const px::CanvasView canvas(engine.screen());
        const float fromTop = static_cast<float>(c.height) - canvas.canvasToScreen({0, 960 + 870 + c.band}).y;
        EXPECT_NEAR(fromTop, 90 * canvas.pixelsPerUnit(), 1e-3);
    }
}

}  // namespace
