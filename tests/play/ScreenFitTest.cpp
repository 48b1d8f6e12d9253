// The field fits every portrait screen pixel for pixel: on phones of any height the cannon is
// drawn under the finger, on its line above the ground, and the ground's surface is on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "tests/support/GameFixture.h"

namespace {

struct ScreenCase {
    px::Screen screen;
    float fingerX;  // screen pixels from the left
};

class ScreenFitTest : public ::testing::TestWithParam<ScreenCase> {};

// Screen pixels (y from the bottom) where the field camera draws a field point.
px::Vec2 drawnAt(GameHarness& h, px::Vec3 field) {
    px::Camera& camera = *h.object("FieldCamera").getComponent<px::Camera>();
    return camera.worldToScreen(field).xy();
}

}  // namespace

TEST_P(ScreenFitTest, TheCannonIsDrawnUnderTheFinger) {
    const ScreenCase c = GetParam();
    GameHarness h(c.screen);
    h.load(scenes::PlayScene);
    const float H = static_cast<float>(c.screen.height);
    const float fingerY = 400 * H / 1920;
    h.touchDown(c.fingerX, fingerY);
    for (int i = 0; i < 40; ++i)
        h.touchMove(c.fingerX + static_cast<float>(i % 2), fingerY);  // it eases toward the finger
    h.touchMove(c.fingerX, fingerY);

    px::SceneObject* cannon = h.world().findWithTag(tags::Player);
    ASSERT_NE(cannon, nullptr);
    const px::Vec2 drawn = drawnAt(h, cannon->transform().position());
    EXPECT_NEAR(drawn.x, c.fingerX, 1.0f) << "the cannon is drawn away from the finger";
    EXPECT_NEAR(drawn.y, 240 * H / 1920, 1.0f) << "the cannon's line follows the screen height";
    EXPECT_NEAR(h.object("FieldCamera").getComponent<px::Camera>()->pixelsPerUnit(), 1.0f, 1e-4f);

    // The ground's surface is drawn where it stands in the field, inside the screen.
    const float surface = 160 * H / 1920;
    EXPECT_NEAR(drawnAt(h, {c.fingerX, surface, 0}).y, surface, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, ScreenFitTest,
                         ::testing::Values(ScreenCase{{720, 1280}, 200}, ScreenCase{{1080, 1920}, 900},
                                           ScreenCase{{1080, 2400}, 900}, ScreenCase{{1440, 3200}, 1200},
                                           ScreenCase{{1200, 1920}, 150}),
                         [](const auto& info) {
                             return std::to_string(info.param.screen.width) + "x" +
                                    std::to_string(info.param.screen.height);
                         });
