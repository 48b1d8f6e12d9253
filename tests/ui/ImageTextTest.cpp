// Image fill cropping and drawing; Text drawing and the subtree helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace px;

namespace {

// The default canvas shows one canvas unit as one pixel, so expected quads follow directly from
// world positions. The text tests build their own canvases to choose the scale.
class DrawTest : public ::testing::Test {
protected:
    SceneObject& make(const std::string& name, Vec2 at) {
        SceneObject& obj = engine.world().create(name, Space::Screen);
        obj.transform().setPosition(Vec3(at));
        return obj;
    }
    // The one quad an image draws through the reference canvas (y flips: 1920 - y).
    std::vector<DrawCommand> drawn(const Drawable& d) {
        DrawList list;
        d.draw(canvas, list);
        return {list.commands().begin(), list.commands().end()};
    }

    Engine engine;
    Canvas canvas;
};

TEST_F(DrawTest, ImageFillCropsDestinationAndSource) {
    Image& img = make("ProcessBar", {540, 960}).addComponent<Image>(Vec2{200, 100}, 4);
    // center and size are screen pixels with y down; srcX to srcH are fractions of the texture,
    // with srcY counted from the top.
    struct Case {
        const char* name;
        FillMethod method;
        float fill;
        bool flipX;
        Vec2 center, size;
        float srcX, srcY, srcW, srcH;
    };
    // The image covers x 440 to 640. A quarter keeps 440 to 490, so its centre is 440 + 25 = 465.
    // Half from the bottom keeps world y 910 to 960, centre 935, which flips to 1920 - 935 = 985.
    // Mirroring leaves the destination alone and moves the source window to the other end, 1 -
    // 0.25 = 0.75.
    const Case cases[] = {
        {"full", FillMethod::Horizontal, 1, false, {540, 960}, {200, 100}, 0, 0, 1, 1},
        {"quarter from the left",
         FillMethod::Horizontal,
         0.25f,
         false,
         {465, 960},
         {50, 100},
         0,
         0,
         0.25f,
         1},
        {"mirrored keeps the picture's right side",
         FillMethod::Horizontal,
         0.25f,
         true,
         {465, 960},
         {50, 100},
         0.75f,
         0,
         0.25f,
         1},
        {"half from the bottom", FillMethod::Vertical, 0.5f, false, {540, 985}, {200, 50}, 0, 0.5f, 1, 0.5f},
        {"overfilled clamps", FillMethod::Horizontal, 1.5f, false, {540, 960}, {200, 100}, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves all the cases, so each sets every field that varies; otherwise a value
        // would carry over from the case before.
        img.fillMethod = c.method;
        img.fillAmount = c.fill;
        img.flipX = c.flipX;
        auto cmds = drawn(img);
        ASSERT_EQ(cmds.size(), 1u);
        const QuadCommand& q = cmds[0].quad;
        EXPECT_EQ(q.texture, 4u);
        EXPECT_NEAR(q.center.x, c.center.x, 1e-3);
        EXPECT_NEAR(q.center.y, c.center.y, 1e-3);
        EXPECT_NEAR(q.size.x, c.size.x, 1e-3);
        EXPECT_NEAR(q.size.y, c.size.y, 1e-3);
        EXPECT_FLOAT_EQ(q.srcX, c.srcX);
        EXPECT_FLOAT_EQ(q.srcY, c.srcY);
        EXPECT_FLOAT_EQ(q.srcW, c.srcW);
        EXPECT_FLOAT_EQ(q.srcH, c.srcH);
        EXPECT_EQ(q.flipX, c.flipX);
    }
    // With nothing left to show there is no command at all, rather than a quad of zero width.
    img.fillAmount = 0;
    EXPECT_TRUE(drawn(img).empty());
}

TEST_F(DrawTest, ImageFollowsRotationScaleAndTint) {
    SceneObject& parent = make("bar", {540, 960});
    parent.transform().setRotation(90);
    parent.transform().setLocalScale({2, 2});
    SceneObject& child = engine.world().create("fill", parent);
    Image& img = child.addComponent<Image>(Vec2{100, 20}, 0, Color{1, 0.5f, 1, 1});
    img.fillAmount = 0.5f;
    img.tint = {0.5f, 1, 1, 0.5f};
    auto cmds = drawn(img);
    ASSERT_EQ(cmds.size(), 1u);
    const QuadCommand& q = cmds[0].quad;
    // The kept half sits 25 local units toward the fill origin, which is "down" after 90°.
    EXPECT_NEAR(q.center.x, 540, 1e-3);
    // The offset of 25 doubles to 50 under the parent's scale, so the centre is at world y 910,
    // screen y 1010.
    EXPECT_NEAR(q.center.y, 1920 - (960 - 50), 1e-3);
    // The size is measured along the quad's own axes, before the turn: 50 x 2 along the fill and
    // 20 x 2 across it.
    EXPECT_NEAR(q.size.x, 100, 1e-3);
    EXPECT_NEAR(q.size.y, 40, 1e-3);
    EXPECT_FLOAT_EQ(q.rotation, 90);
    // The colour given at construction and the tint multiply channel by channel: green is 0.5 x 1,
    // alpha 1 x 0.5.
    EXPECT_EQ(q.color, (Color{0.5f, 0.5f, 1, 0.5f}));

    parent.transform().setLocalScale({-2, 2});
    EXPECT_TRUE(drawn(img)[0].quad.flipX) << "a negative scale mirrors";
}

TEST_F(DrawTest, TextDrawsAtItsAnchorInScreenPixels) {
    SceneObject& obj = make("LevelText", {540, 1800});
    obj.transform().setLocalScale({1.5f, 1.5f});
    obj.transform().setRotation(10);
    Text& text = obj.addComponent<Text>("Level 3");
    text.fontSize = 60;
    text.alignment = TextAlign::Left;
    text.outlineColor = {0, 0, 0, 1};
    text.outlineWidth = 4;
    Canvas half(540, 960);
    DrawList list;
    text.draw(half, list);
    ASSERT_EQ(list.commands().size(), 1u);
    const TextCommand& t = list.commands()[0].text;
    EXPECT_EQ(t.text, "Level 3");
    EXPECT_FLOAT_EQ(t.fontSize, 45);  // 60 x 1.5 scale x 0.5 px per canvas px
    EXPECT_FLOAT_EQ(t.outlineWidth, 3);
    // The canvas is half size and y flips before scaling: 540 x 0.5 = 270 and (1920 - 1800) x 0.5
    // = 60.
    EXPECT_EQ(t.anchor, (Vec2{270, 60}));
    EXPECT_EQ(t.align, TextAlign::Left);
    EXPECT_FLOAT_EQ(t.rotation, 10);

    text.text.clear();
    // The list still holds the first draw's command, so it must be emptied before it can show that
    // an empty text adds none.
    list.clear();
    text.draw(half, list);
    EXPECT_TRUE(list.commands().empty());
}

// A label with a width limit keeps its size while it fits and shrinks in proportion past it.
TEST_F(DrawTest, TextWithAWidthLimitShrinksOnlyWhenTooLong) {
    SceneObject& obj = make("lifeLabel", {540, 960});
    Text& text = obj.addComponent<Text>("12");
    text.fontSize = 100;
    text.maxWidth = 4 * Text::averageAdvance * 100;  // room for four average glyphs
    Canvas full(1080, 1920);
    auto drawnSize = [&](const char* value) {
        text.text = value;
        DrawList list;
        text.draw(full, list);
        return list.commands().at(0).text.fontSize;
    };
    EXPECT_FLOAT_EQ(drawnSize("12"), 100);
    EXPECT_FLOAT_EQ(drawnSize("1234"), 100);
    // The width is judged by the number of characters, dot and space included. "1234" fills the
    // room for four exactly and keeps its size; "2.21 K" counts six, giving 100 x 4/6, and "100.00
    // M" counts eight, giving 50.
    EXPECT_FLOAT_EQ(drawnSize("2.21 K"), 100 * 4.f / 6.f);
    EXPECT_FLOAT_EQ(drawnSize("100.00 M"), 50);
}

TEST_F(DrawTest, TextHelpersWalkTheSubtreeInHierarchyOrder) {
    World& w = engine.world();
    SceneObject& root = make("panel", {0, 0});
    SceneObject& hidden = w.create("hidden", root);
    hidden.addComponent<Text>("hidden");
    hidden.setActive(false);
    SceneObject& a = w.create("a", root);
    a.addComponent<Text>("a");
    w.create("a1", a).addComponent<Text>("a1");
    w.create("b", root).addComponent<Text>("b");
    root.addComponent<Text>("root");

    auto names = [](const std::vector<Text*>& texts) {
        std::vector<std::string> out;
        for (Text* t : texts) out.push_back(t->text);
        return out;
    };
    // The order is parent first, then each child with its own subtree, in order of creation. The
    // root's Text was added last and still leads, and "a1" comes before "b". Inactive objects are
    // left out unless the second argument is true.
    EXPECT_EQ(names(Text::inSubtree(root)), (std::vector<std::string>{"root", "a", "a1", "b"}));
    EXPECT_EQ(names(Text::inSubtree(root, true)),
              (std::vector<std::string>{"root", "hidden", "a", "a1", "b"}));
    EXPECT_EQ(Text::firstInSubtree(root)->text, "root");
    EXPECT_EQ(Text::firstInChildren(root)->text, "a");
    EXPECT_EQ(Text::firstInChildren(root, true)->text, "hidden");
    // The search starts below the given object: "b" has a Text itself but no children, so the
    // result is null.
    EXPECT_EQ(Text::firstInChildren(*root.findChild("b")), nullptr);
}

}  // namespace
