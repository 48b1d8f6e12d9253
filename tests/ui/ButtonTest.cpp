// Buttons: click actions, presses and clicks from touch 0, interactable look, hit testing on
// the canvas and the top-most target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

using namespace px;

namespace {

// Sets up an engine with touch input and the UiSystem and records the name of each clicked button
// in order, so a test can check both how many clicks there were and whose. The engine is declared
// first because input and ui are built on it.
class ButtonTest : public ::testing::Test {
protected:
    // A Screen-space button with an Image of `size` centred at `center` (canvas pixels).
    Button& makeButton(const std::string& name, Vec2 center, Vec2 size = {200, 100}, int order = 0) {
        SceneObject& obj = engine.world().create(name, Space::Screen);
        obj.transform().setPosition(Vec3(center));
        obj.addComponent<Image>(size).sortingOrder = order;
        Button& b = obj.addComponent<Button>();
        // The name is captured by value, as the action runs long after makeButton has returned.
        b.addAction([this, name] { clicks.push_back(name); });
        return b;
    }
    void frame() { engine.frame(1 / 60.f); }
    // A finger goes down at `down` (screen pixels), holds a frame, and lifts at `up`.
    void drag(Vec2 down, Vec2 up) {
        input.pointerDown(0, down);
        frame();
        input.pointerMove(0, up);
        frame();
        input.pointerUp(0, up);
        frame();
    }
    void tap(Vec2 at) { drag(at, at); }

    Engine engine;
    Input input{engine};
    UiSystem ui{engine};
    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ActionsAreAddedRemovedAndReplaced) {
    SceneObject& obj = engine.world().create("b", Space::Screen);
    Button& b = obj.addComponent<Button>();
    std::string ran;
    Button::ActionId first = b.addAction([&] { ran += "a"; });
    Button::ActionId second = b.addAction([&] { ran += "b"; });
    // Ids have to differ, since removeAction has nothing else to tell two actions by.
    EXPECT_NE(first, second);
    b.click();
    EXPECT_EQ(ran, "ab");

    ran.clear();
    EXPECT_TRUE(b.removeAction(first));
    EXPECT_FALSE(b.removeAction(first)) << "an id is removed once";
    b.click();
    EXPECT_EQ(ran, "b");

    ran.clear();
    // Replaces the whole list, not just one entry: the action left over from above is gone and the
    // count is 1.
    b.setAction([&] { ran += "c"; });
    EXPECT_EQ(b.actionCount(), 1u);
    b.click();
    EXPECT_EQ(ran, "c");

    ran.clear();
    b.removeAllActions();
    b.click();
    EXPECT_EQ(ran, "");

    // An action that adds another one only takes effect from the next click.
    b.setAction([&] {
        ran += "x";
        // Each click adds one more action, but a click runs only those present when it began. The
        // first therefore gives "x" and the second "xy", although that one adds another "y" action
        // as well.
        b.addAction([&] { ran += "y"; });
    });
    b.click();
    EXPECT_EQ(ran, "x");
    ran.clear();
    b.click();
    EXPECT_EQ(ran, "xy");
}

TEST_F(ButtonTest, ClickNeedsPressAndReleaseInsideTheSameButton) {
    makeButton("play", {540, 960});  // covers x 440..640, y 910..1010
    struct Case {
        const char* name;
        Vec2 down, up;
        std::size_t clicks;
    };
    // The edge row lands on the top right corner, 540 + 100 and 960 + 50, and shows that the
    // borders count as inside. In the two rows that cross the border, one end of the drag is on
    // the button, and that is not enough for a click.
    const Case cases[] = {
        {"tap inside", {540, 960}, {540, 960}, 1},
        {"tap on the edge", {640, 1010}, {640, 1010}, 1},
        {"drag within the button", {450, 920}, {630, 1000}, 1},
        {"starts outside, released inside", {540, 1200}, {540, 960}, 0},
        {"starts inside, released outside", {540, 960}, {540, 1200}, 0},
        {"tap outside", {700, 960}, {700, 960}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        drag(c.down, c.up);
        EXPECT_EQ(clicks.size(), c.clicks);
    }
}

TEST_F(ButtonTest, ACancelledPressNeverClicksAndTheFingerPressesNothingMore) {
    Button& b = makeButton("slide", {540, 960});
    input.pointerDown(0, {540, 960});
    frame();
    ASSERT_TRUE(b.pressed());
    ui.cancelPress();  // the finger became a drag
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(ui.heldButton(), nullptr);
    // Still inside the button. Without the cancel the press would have gone on, and a finger that
    // merely slides out and back does press again; after a cancel the button stays unpressed until
    // a new touch begins.
    input.pointerMove(0, {560, 960});
    frame();
    EXPECT_FALSE(b.pressed()) << "a moving finger does not press again";
    input.pointerUp(0, {540, 960});
    frame();
    EXPECT_TRUE(clicks.empty());
    tap({540, 960});
    EXPECT_EQ(clicks.size(), 1u) << "the next touch taps as usual";
}

TEST_F(ButtonTest, TapWithinOneFrameClicksOnTheNextFrame) {
    makeButton("play", {540, 960});
    input.pointerDown(0, {540, 960});
    input.pointerUp(0, {540, 960});
    // The first frame handles only the press and leaves the release for the second, so a tap
    // shorter than a frame is not lost. The third frame checks that the click is not repeated.
    frame();
    EXPECT_TRUE(clicks.empty());
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});
    frame();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, InteractableFlagGatesClicksAndPicksTheLook) {
    Button& b = makeButton("upgrade", {540, 960});
    Image& img = *b.object().getComponent<Image>();
    frame();
    EXPECT_EQ(img.tint, b.normalColor);

    b.setInteractable(false);
    // The tint changes inside setInteractable, without waiting for a frame.
    EXPECT_EQ(img.tint, b.disabledColor);
    EXPECT_LT(img.tint.a, 1.f);
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());

    // Code may still run the button's actions itself.
    b.click();
    // click() does not look at the interactable flag; only touches do. This one click is the total
    // the rest of the test keeps comparing with.
    EXPECT_EQ(clicks.size(), 1u);

    b.setInteractable(true);
    EXPECT_EQ(img.tint, b.normalColor);
    input.pointerDown(0, {540, 960});
    frame();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(img.tint, b.pressedColor);
    input.pointerMove(0, {540, 1300});  // out of the button: no pressed look
    frame();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(img.tint, b.normalColor);
    // The finger never lifted, so coming back onto the button where it started restores the press.
    input.pointerMove(0, {540, 960});
    frame();
    EXPECT_TRUE(b.pressed());
    // Made non-interactable while held: the release does not click.
    b.setInteractable(false);
    input.pointerUp(0, {540, 960});
    frame();
    // Still the one click made from code.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(b.pressed());
}

TEST_F(ButtonTest, HiddenOrDisabledButtonsDoNotClick) {
    Button& b = makeButton("menu", {540, 960});
    // An inactive object and a disabled component are two separate ways to switch a button off, so
    // each gets a tap of its own before the list is checked.
    b.object().setActive(false);
    tap({540, 960});
    b.object().setActive(true);
    b.setEnabled(false);
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());
    b.setEnabled(true);
    tap({540, 960});
    EXPECT_EQ(clicks.size(), 1u);

    // Hidden between press and release.
    input.pointerDown(0, {540, 960});
    frame();
    // The press was valid, but the button must also be active at the release for the click to
    // count.
    b.object().setActive(false);
    input.pointerUp(0, {540, 960});
    frame();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, TopMostTargetTakesTheTouch) {
    // The three buttons overlap at x 540: high covers 440 to 640, low 460 to 660 and later 420 to
    // 620. The same tap hits them all, and sorting order decides first, then creation order.
    makeButton("high", {540, 960}, {200, 100}, 5);
    makeButton("low", {560, 960}, {200, 100}, 1);  // created later, drawn below
    tap({540, 960});
    EXPECT_EQ(clicks, std::vector<std::string>{"high"});

    clicks.clear();
    makeButton("later", {520, 960}, {200, 100}, 5);  // same order, created later: on top
    tap({540, 960});
    EXPECT_EQ(clicks, std::vector<std::string>{"later"});

    // A panel drawn over the buttons swallows the touch unless it lets touches through.
    clicks.clear();
    SceneObject& panel = engine.world().create("panel", Space::Screen);
    panel.transform().setPosition({540, 960, 0});
    // The panel has no button, yet its image is the top target at order 10, so the touch ends
    // there and does not fall through to the buttons below.
    Image& cover = panel.addComponent<Image>(Vec2{1080, 1920});
    cover.sortingOrder = 10;
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());
    cover.raycastTarget = false;
    tap({540, 960});
    EXPECT_EQ(clicks, std::vector<std::string>{"later"});
}

TEST_F(ButtonTest, ChildImageOfAButtonClicksTheButton) {
    Button& b = makeButton("sound", {300, 300}, {100, 100});
    SceneObject& icon = engine.world().create("icon", b.object());
    // The button covers x 250 to 350 and the icon, centred at 380, covers 350 to 410. The tap at
    // 380 therefore touches only the icon, and the click goes up to the button that is its parent.
    icon.transform().setLocalPosition({80, 0, 0});  // sticks out of the button's own rectangle
    icon.addComponent<Image>(Vec2{60, 60}).sortingOrder = 1;
    tap({380, 300});
    EXPECT_EQ(clicks, std::vector<std::string>{"sound"});
}

TEST_F(ButtonTest, HitRectangleUsesSizeOrImageAndTheLossyScale) {
    Button& b = makeButton("b", {540, 960}, {200, 100});
    struct Case {
        const char* name;
        Vec2 parentScale;
        Vec2 size;
        Vec2 point;
        bool inside;
    };
    // The button is centred at x 540, and a size of zero means the image's 200 is used. It then
    // reaches to 640, or to 740 under a scale of 2. An explicit 400 reaches to 740 too, but halved
    // by the parent it ends at 640, which leaves 641 outside.
    const Case cases[] = {
        {"image size", {1, 1}, {0, 0}, {639, 960}, true},
        {"beyond the image", {1, 1}, {0, 0}, {641, 960}, false},
        {"scaled parent doubles it", {2, 2}, {0, 0}, {739, 960}, true},
        {"explicit size wins", {1, 1}, {400, 100}, {739, 960}, true},
        {"explicit size is scaled too", {0.5f, 0.5f}, {400, 100}, {641, 960}, false},
    };
    SceneObject& parent = engine.world().create("parent", Space::Screen);
    // The parent stands on the button's centre, so scaling it grows the button in place instead of
    // shifting it.
    parent.transform().setPosition({540, 960, 0});
    b.object().transform().setParent(&parent, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.transform().setLocalScale(c.parentScale);
        b.size = c.size;
        EXPECT_EQ(b.contains(c.point), c.inside);
        // contains() tests the rectangle alone, while buttonAt() searches the scene as a touch
        // would; both must agree in each row.
        EXPECT_EQ(ui.buttonAt(c.point) == &b, c.inside);
    }
}

TEST_F(ButtonTest, OnlyScreenSpaceButtonsAreHit) {
    SceneObject& obj = engine.world().create("field", Space::Field);
    // The same coordinates and size as the Screen-space buttons of the other tests, so the space
    // is what keeps the tap from hitting.
    obj.transform().setPosition({540, 960, 0});
    obj.addComponent<Image>(Vec2{200, 100});
    obj.addComponent<Button>().addAction([this] { clicks.push_back("field"); });
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, TouchesAreMappedThroughTheCanvasFit) {
    makeButton("corner", {100, 100}, {100, 100});
    struct Case {
        Screen screen;
        Vec2 touch;  // logical screen pixels, y up
        bool hits;
    };
    // The button covers canvas 50 to 150 on both axes. A half-size screen doubles the touch, so
    // (50, 50) becomes (100, 100). On the wider screen the margin is subtracted: x 200 becomes 100
    // and hits, x 100 becomes 0 and misses.
    const Case cases[] = {
        {{1080, 1920}, {100, 100}, true},  {{540, 960}, {50, 50}, true},  // half-size 9:16 screen
        {{540, 960}, {100, 100}, false},                                  // lands at canvas (200, 200)
        {{1280, 1920}, {200, 100}, true},  // wider screen: 100 px margin left and right
        {{1280, 1920}, {100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
        // Swapped under a running UiSystem, so the next tap must already use the new fit.
        engine.screen() = c.screen;
        clicks.clear();
        tap(c.touch);
        EXPECT_EQ(!clicks.empty(), c.hits);
    }
    // The hook replaces the fit.
    engine.screen() = {1080, 1920};
    // Turns the touch at (50, 50) into canvas (100, 100), the button's centre.
    ui.setScreenToCanvas([](Vec2 p) { return p * 2; });
    clicks.clear();
    tap({50, 50});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(Canvas, ConvertsBothWaysAndLetterboxes) {
    // The height already fits at scale 1, so the 1080 wide canvas leaves 200 pixels over, 100 on
    // each side.
    Canvas canvas(1280, 1920);
    EXPECT_EQ(canvas.margin(), (Vec2{100, 0}));
    EXPECT_FLOAT_EQ(canvas.pixelsPerUnit(), 1.f);
    EXPECT_EQ(canvas.canvasToScreen({0, 0}), (Vec2{100, 0}));
    EXPECT_EQ(canvas.toScreen({0, 0}), (Vec2{100, 1920})) << "draw lists count y from the top";
    Canvas small(540, 1200);  // taller than 9:16: margin above and below
    // 540 / 1080 gives the scale 0.5. The canvas then takes 960 of the 1200 pixels in height, and
    // the other 240 are split into 120 above and below.
    EXPECT_FLOAT_EQ(small.pixelsPerUnit(), 0.5f);
    EXPECT_EQ(small.margin(), (Vec2{0, 120}));
    Vec2 p{321, 1234};
    // Passes through (160.5, 737): half of each coordinate, plus the lower margin of 120 on y.
    Vec2 back = small.screenToCanvas(small.canvasToScreen(p));
    EXPECT_FLOAT_EQ(back.x, p.x);
    EXPECT_FLOAT_EQ(back.y, p.y);
}

TEST_F(ButtonTest, ClonedButtonsKeepTheirActionsAndLook) {
    SceneObject& tpl = engine.world().createTemplate("tpl", Space::Screen);
    tpl.addComponent<Image>(Vec2{100, 100});
    Button& original = tpl.addComponent<Button>();
    // Captures the fixture, not the button, so the copied action still writes to the same list
    // when the clone runs it.
    original.addAction([this] { clicks.push_back("clone"); });
    original.setInteractable(false);
    SceneObject& copy = engine.world().clone(tpl, {200, 200, 0});
    Button& b = *copy.getComponent<Button>();
    // The flag and the dimmed look come along with the copy, so the clone has to be made
    // interactable before a tap can click it.
    EXPECT_FALSE(b.interactable());
    EXPECT_EQ(copy.getComponent<Image>()->tint, b.disabledColor);
    b.setInteractable(true);
    tap({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"clone"});
}

}  // namespace
