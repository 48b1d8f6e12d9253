// Camera conversions between the logical screen and the World and Field spaces, camera
// look-up, and the UI canvas mapping of the Screen space.

#include <gtest/gtest.h>

#include "engine/render/CanvasView.h"
#include "tests/render/RenderTestSupport.h"

namespace px {
namespace {

using test::placeCamera;

constexpr float kEps = 1e-3f;

void expectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// One row is checked in both directions, so screenPoint and worldPoint must describe the same
// point, depth included.
struct ConversionCase {
    const char* name;
    Screen screen;
    Vec3 camera;
    float orthographicSize;
    Vec3 screenPoint;  // pixels, y from the bottom, z in front of the camera
    Vec3 worldPoint;
};

TEST(Camera, ConvertsBetweenScreenAndItsSpace) {
    // Pixels per unit are the screen height over twice the orthographic size: 1920 / 10 = 192. In
    // the quarter case x is (270 - 540) / 192 = -1.40625, y is (1440 - 960) / 192 = 2.5, and z is
    // the camera's -10 plus depth 4, so -6. The landscape row has 800 / 10 = 80, and 600 / 80 =
    // 7.5 units to the right edge.
    const ConversionCase cases[] = {
        {"main centre", {1080, 1920}, {0, 0, -10}, 5, {540, 960, 10}, {0, 0, 0}},
        {"main bottom-left", {1080, 1920}, {0, 0, -10}, 5, {0, 0, 0}, {-2.8125f, -5, -10}},
        {"main top-right", {1080, 1920}, {0, 0, -10}, 5, {1080, 1920, 10}, {2.8125f, 5, 0}},
        {"main quarter, depth 4", {1080, 1920}, {0, 0, -10}, 5, {270, 1440, 4}, {-1.40625f, 2.5f, -6}},
        {"main small screen centre", {720, 1280}, {0, 0, -10}, 5, {360, 640, 10}, {0, 0, 0}},
        {"main small screen top-left", {720, 1280}, {0, 0, -10}, 5, {0, 1280, 0}, {-2.8125f, 5, -10}},
        {"main small screen quarter", {720, 1280}, {0, 0, -10}, 5, {180, 320, 4}, {-1.40625f, -2.5f, -6}},
        {"main moved camera", {720, 1280}, {1, -2, -10}, 5, {360, 640, 10}, {1, -2, 0}},
        {"main landscape uses W/H", {1200, 800}, {0, 0, -10}, 5, {1200, 400, 10}, {7.5f, 0, 0}},
        {"field bottom-left", {1080, 1920}, {539.5f, 959.5f, -10}, 960, {0, 0, 10}, {-0.5f, -0.5f, 0}},
        {"field top-right",
         {1080, 1920},
         {539.5f, 959.5f, -10},
         960,
         {1080, 1920, 10},
         {1079.5f, 1919.5f, 0}},
        {"field small screen", {720, 1280}, {359.5f, 639.5f, -10}, 640, {100.5f, 200.5f, 10}, {100, 200, 0}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row keeps the screen and camera of one case out of the next.
        Engine e;
        e.screen() = c.screen;
        Camera& camera = placeCamera(e, Space::World, c.camera, c.orthographicSize, true);
        expectNear(camera.screenToWorld(c.screenPoint), c.worldPoint);
        // The tolerance is wider here because the result is in pixels: a rounding error in world
        // units is multiplied by up to 192.
        expectNear(camera.worldToScreen(c.worldPoint), c.screenPoint, 2e-3f);
    }
}

TEST(Camera, FittedFieldCameraMeetsScreenPixelsOneToOne) {
    for (Screen screen : {Screen{1080, 1920}, Screen{720, 1280}}) {
        SCOPED_TRACE(screen.width);
        Engine e;
        e.screen() = screen;
        // The centre is that of pixel indices 0 to width - 1, so 539.5 for 1080. With half the
        // height as the size, one unit spans one pixel.
        Vec3 centre{(screen.width - 1) * 0.5f, (screen.height - 1) * 0.5f, -10};
        Camera& field = placeCamera(e, Space::Field, centre, screen.height * 0.5f, false);
        EXPECT_FLOAT_EQ(field.pixelsPerUnit(), 1.f);
        for (Vec3 p : {Vec3{0, 0}, Vec3{539, 100}, Vec3{17.25f, 1900},
                       Vec3(screen.width - 1.f, screen.height - 1.f)}) {
            // The half-pixel centre shifts each point by 0.5: field x 0 is drawn at 0 - 539.5 +
            // 540 = 0.5. The tolerance therefore allows half a pixel plus rounding.
            Vec3 s = field.worldToScreen(p);
            EXPECT_NEAR(s.x, p.x, 0.5f + kEps);
            EXPECT_NEAR(s.y, p.y, 0.5f + kEps);
        }
    }
}

// Cameras are added one at a time, since each look-up depends on which ones exist so far. The
// field camera comes first to show that it does not stand in for a missing main one.
TEST(Camera, FindsTheMainAndTheFieldCamera) {
    Engine e;
    EXPECT_EQ(Camera::main(e), nullptr);
    Camera& field = placeCamera(e, Space::Field, {539.5f, 959.5f, -10}, 960, false);
    EXPECT_EQ(Camera::main(e), nullptr) << "a field camera is never the main one";
    Camera& plain = placeCamera(e, Space::World, {0, 0, -10}, 5, false);
    EXPECT_EQ(Camera::main(e), &plain) << "without a marked camera the first World camera serves";
    Camera& marked = placeCamera(e, Space::World, {0, 0, -10}, 5, true);
    EXPECT_EQ(Camera::main(e), &marked);
    EXPECT_EQ(Camera::forSpace(e, Space::World), &marked);
    EXPECT_EQ(Camera::forSpace(e, Space::Field), &field);
    EXPECT_EQ(Camera::forSpace(e, Space::Screen), nullptr);

    // A disabled camera component and an inactive owner object both drop out of the look-up; with
    // the marked camera off, the unmarked World camera serves again.
    marked.setEnabled(false);
    EXPECT_EQ(Camera::main(e), &plain);
    field.object().setActive(false);
    EXPECT_EQ(Camera::forSpace(e, Space::Field), nullptr);
}

TEST(CanvasView, ScalesTheReferenceScreenAndLetterboxesOtherShapes) {
    struct Case {
        float w, h;
        // The canvas point has y from the bottom and the expected screen point y from the top, so
        // canvas (0, 0) lands at (0, 1920) on the reference screen.
        Vec2 canvas, screenYDown;
    };
    // The smaller of the width and height ratios sets the scale. At 1080 x 1080 that is 1080 /
    // 1920, the canvas is 607.5 pixels wide, and half of the remaining 472.5 gives the left margin
    // of 236.25.
    const Case cases[] = {
        {1080, 1920, {540, 960}, {540, 960}},  {1080, 1920, {0, 0}, {0, 1920}},
        {720, 1280, {540, 960}, {360, 640}},   {720, 1280, {1080, 1920}, {720, 0}},
        {1080, 1080, {0, 0}, {236.25f, 1080}},  // scale 0.5625, centred horizontally
        {2160, 1920, {1080, 1920}, {1620, 0}},  // scale 1, 540 px free at each side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        CanvasView view(c.w, c.h);
        Vec2 s = view.toScreen(c.canvas);
        EXPECT_NEAR(s.x, c.screenYDown.x, kEps);
        EXPECT_NEAR(s.y, c.screenYDown.y, kEps);
        // The way back takes y from the bottom, so the y that toScreen gave is flipped first.
        Vec2 back = view.screenToCanvas({s.x, c.h - s.y});
        EXPECT_NEAR(back.x, c.canvas.x, kEps);
        EXPECT_NEAR(back.y, c.canvas.y, kEps);
    }
    EXPECT_FLOAT_EQ(CanvasView(720, 1280).pixelsPerUnit(), 720.f / 1080.f);
}

}  // namespace
}  // namespace px
