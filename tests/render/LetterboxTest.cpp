// Letterbox: the portrait screen fitted into wide and tall windows, and pointer positions mapped
// back through it (nothing on the bars; drags clamped to the view's edge).
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Letterbox.h"

namespace px {
namespace {

constexpr Screen portrait{1080, 1920};

struct MappingCase {
    const char* what;
    float windowWidth, windowHeight;
    Vec2 window;                  // pointer in window pixels, y down
    std::optional<Vec2> logical;  // logical pixels, y up; nothing on the bars
};

TEST(LetterboxTest, MapsPointerPositionsThroughWideAndTallWindows) {
    // Wide 1600x900: scale 900/1920 = 0.46875, view 506.25 wide from x = 546.875 (bars left, right).
    // Tall 540x1200: scale 0.5, view 960 high from y = 120 (bars above and below).
    const MappingCase cases[] = {
        {"wide, centre", 1600, 900, {800, 450}, Vec2{540, 960}},
        {"wide, top-left of the view", 1600, 900, {546.875f, 0}, Vec2{0, 1920}},
        {"wide, near the bottom-right",
         1600,
         900,
         {1053, 899.5f},
         Vec2{(1053 - 546.875f) / 0.46875f, 1920 - 899.5f / 0.46875f}},
        {"wide, left bar", 1600, 900, {300, 450}, std::nullopt},
        {"wide, right bar", 1600, 900, {1054, 450}, std::nullopt},
        {"tall, centre", 540, 1200, {270, 600}, Vec2{540, 960}},
        {"tall, just inside the top", 540, 1200, {10, 120}, Vec2{20, 1920}},
        {"tall, bottom row", 540, 1200, {539, 1079}, Vec2{1078, 2}},
        {"tall, top bar", 540, 1200, {270, 119}, std::nullopt},
        {"tall, bottom bar", 540, 1200, {270, 1080}, std::nullopt},
        {"exact fit, corner", 540, 960, {0, 0}, Vec2{0, 1920}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Letterbox box = Letterbox::fit(c.windowWidth, c.windowHeight, portrait);
        const std::optional<Vec2> got = box.toLogical(c.window, portrait);
        ASSERT_EQ(got.has_value(), c.logical.has_value());
        if (got) {
            EXPECT_NEAR(got->x, c.logical->x, 0.01f);
            EXPECT_NEAR(got->y, c.logical->y, 0.01f);
        }
    }
}

TEST(LetterboxTest, FitsTheViewCentredAtItsProportions) {
    const Letterbox wide = Letterbox::fit(1600, 900, portrait);
    EXPECT_FLOAT_EQ(wide.height, 900);
    EXPECT_FLOAT_EQ(wide.width / wide.height, 1080.f / 1920.f);
    EXPECT_FLOAT_EQ(wide.left * 2 + wide.width, 1600);
    EXPECT_FLOAT_EQ(wide.top, 0);
    const Letterbox empty = Letterbox::fit(0, 900, portrait);
    EXPECT_EQ(empty.scale, 0);
    EXPECT_FALSE(empty.toLogical({0, 0}, portrait));
}

TEST(LetterboxTest, ClampsPositionsOnTheBarsToTheViewEdge) {
    const Letterbox wide = Letterbox::fit(1600, 900, portrait);
    const Vec2 left = wide.toLogicalClamped({10, 450}, portrait);
    EXPECT_FLOAT_EQ(left.x, 0);
    EXPECT_NEAR(left.y, 960, 0.01f);
    const Vec2 right = wide.toLogicalClamped({1590, -40}, portrait);
    EXPECT_FLOAT_EQ(right.x, 1080);
    EXPECT_FLOAT_EQ(right.y, 1920);
}

}  // namespace
}  // namespace px
