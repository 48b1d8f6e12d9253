// The render system's drawing order, registration and camera shake, sprite geometry, the
// texture library, edge colours of textures and the LRU cache; no SDL needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/paint/TransparentEdges.h"
#include "engine/render/LruCache.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "tests/render/RenderTestSupport.h"

namespace px {
namespace {

using test::placeCamera;
using test::placeSprite;

constexpr float kEps = 1e-3f;

// The red channel of each sprite's colour, in drawing order.
std::vector<int> drawnTags(const RenderSystem& rs) {
    std::vector<int> tags;
    for (const DrawCommand& c : rs.drawList().commands())
        tags.push_back(static_cast<int>(c.quad.color.r * 100 + 0.5f));
    return tags;
}

Color tag(int t) {
    return {t / 100.f, 0, 0, 1};
}

TEST(RenderSystem, DrawsWorldThenFieldThenScreenBySortingOrderThenCreation) {
    Engine e;
    RenderSystem rs(e);
    placeSprite(e, Space::Screen, {}, {1, 1}, tag(1), 0);
    placeSprite(e, Space::World, {}, {1, 1}, tag(2), 5);
    SpriteRenderer& fieldFirst = placeSprite(e, Space::Field, {}, {1, 1}, tag(3), -1);
    SpriteRenderer& worldLow = placeSprite(e, Space::World, {}, {1, 1}, tag(4), 0);
    placeSprite(e, Space::Field, {}, {1, 1}, tag(5), -1);
    placeSprite(e, Space::Screen, {}, {1, 1}, tag(6), -3);
    placeSprite(e, Space::World, {}, {1, 1}, tag(7), 0);
    e.frame(1.f / 60);
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{4, 7, 2, 3, 5, 6, 1}));

    // Hidden and shown again: the drawable keeps its creation place among equal orders.
    fieldFirst.object().setActive(false);
    e.frame(1.f / 60);
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{4, 7, 2, 5, 6, 1}));
    fieldFirst.object().setActive(true);
    e.world().destroy(worldLow.object());
    e.frame(1.f / 60);  // destroyed at the end of this frame: still drawn in it
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{4, 7, 2, 3, 5, 6, 1}));
    e.frame(1.f / 60);
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{7, 2, 3, 5, 6, 1}));
    EXPECT_EQ(rs.drawableCount(), 6u);
}

TEST(RenderSystem, ClonesDrawAfterOlderDrawablesAndDisabledOnesNotAtAll) {
    Engine e;
    SceneObject& prototype = e.world().createTemplate("prototype", Space::Field);
    prototype.addComponent<SpriteRenderer>(Sprite{}, Vec2{1, 1}, tag(9));
    // Created before the system exists: adopted when it starts.
    SpriteRenderer& early = placeSprite(e, Space::Field, {}, {1, 1}, tag(1));
    RenderSystem rs(e);
    e.world().clone(prototype, {});
    placeSprite(e, Space::Field, {}, {1, 1}, tag(2));
    e.world().clone(prototype, {});
    e.frame(1.f / 60);
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{1, 9, 2, 9}));
    early.setEnabled(false);
    e.frame(1.f / 60);
    EXPECT_EQ(drawnTags(rs), (std::vector<int>{9, 2, 9}));
}

// The order is kept from frame to frame and repaired, not rebuilt: every kind of change that
// can put it out of place, checked against a fresh sort of the live drawables by the rules
// (space, then sorting order, then creation) after each frame.
TEST(RenderSystem, KeepsTheDrawingOrderThroughEveryKindOfChange) {
    struct Tracked {
        SpriteRenderer* sprite;
        TextureId id;  // passes through to the quad untouched
        bool dying;    // destroyed this frame: still drawn in it
    };
    Engine e;
    RenderSystem rs(e);
    Random random(7);
    const Space spaces[] = {Space::World, Space::Field, Space::Screen};
    SceneObject& screenRoot = e.world().create("screen root", Space::Screen);
    std::vector<Tracked> tracked;
    TextureId nextId = 1;
    auto spawn = [&] {
        Space space = spaces[random.range(0, 3)];
        SpriteRenderer& s = placeSprite(e, space, {}, {1, 1}, {}, random.range(-2, 3), nextId);
        tracked.push_back({&s, nextId++, false});
    };
    auto expected = [&] {
        std::vector<const Tracked*> live;
        for (const Tracked& t : tracked)
            if (t.sprite->isLive()) live.push_back(&t);
        std::sort(live.begin(), live.end(), [](const Tracked* a, const Tracked* b) {
            auto key = [](const Tracked* t) {
                return std::tuple(static_cast<int>(t->sprite->object().space()), t->sprite->sortingOrder,
                                  t->sprite->creationSerial());
            };
            return key(a) < key(b);
        });
        std::vector<TextureId> ids;
        for (const Tracked* t : live) ids.push_back(t->id);
        return ids;
    };
    auto drawn = [&] {
        std::vector<TextureId> ids;
        for (const DrawCommand& c : rs.drawList().commands()) ids.push_back(c.quad.texture);
        return ids;
    };

    for (int i = 0; i < 20; ++i) spawn();
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        // A burst now and then (many newcomers at once), otherwise a few changes of each kind.
        int changes = frame % 50 == 25 ? 0 : random.range(1, 5);
        if (changes == 0)
            for (int i = 0; i < 100; ++i) spawn();
        for (int c = 0; c < changes && !tracked.empty(); ++c) {
            Tracked& t = tracked[static_cast<std::size_t>(random.range(0, static_cast<int>(tracked.size())))];
            SceneObject& o = t.sprite->object();
            switch (random.range(0, 7)) {
                case 0:
                    t.sprite->sortingOrder = random.range(-4, 3);  // often a tie, sometimes first of all
                    break;
                case 1:
                    o.setActive(!o.activeSelf());
                    break;
                case 2:
                    t.sprite->setEnabled(!t.sprite->enabled());
                    break;
                case 3:
                    o.transform().setParent(o.parent() ? nullptr : &screenRoot);  // changes its space
                    break;
                case 4:
                    if (!t.dying) e.world().destroy(o);
                    t.dying = true;
                    break;
                default:
                    spawn();
                    break;
            }
        }
        const std::vector<TextureId> want = expected();  // before the frame destroys the dying
        e.frame(1.f / 60);
        ASSERT_EQ(drawn(), want);
        std::erase_if(tracked, [](const Tracked& t) { return t.dying; });
        std::size_t live = 0;
        for (const Tracked& t : tracked) live += t.sprite->isLive();
        ASSERT_EQ(rs.drawableCount(), live);
    }
}

// Text commands reuse the storage of earlier frames' commands: whatever a slot held before,
// each frame's list says exactly what this frame drew.
TEST(DrawList, ReusedSlotsHoldOnlyThisFramesCommands) {
    DrawList list;
    QuadCommand quad;
    quad.texture = 7;
    TextCommand longText;
    longText.text = "a line long enough to live outside the string itself";
    longText.fontSize = 40;
    list.text(longText);
    list.quad(quad);
    list.text(longText);
    ASSERT_EQ(list.commands().size(), 3u);

    list.clear();
    EXPECT_TRUE(list.commands().empty());
    list.quad(quad);  // where the long text was
    TextCommand& shortText = list.addText();
    shortText.text.assign("ab");
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].kind, DrawCommand::Kind::Quad);
    EXPECT_EQ(list.commands()[0].quad.texture, 7u);
    EXPECT_EQ(list.commands()[1].kind, DrawCommand::Kind::Text);
    EXPECT_EQ(list.commands()[1].text.text, "ab");
    EXPECT_THROW((void)list.commands().at(2), std::out_of_range) << "the third slot is last frame's";
}

// A pose gathered in one walk is bit for bit what the Transform's own getters give, through
// turned, scaled and mirrored parents, and past the depth the walk keeps on its stack.
TEST(WorldPose, MatchesTheTransformExactly) {
    struct Level {
        Vec3 position;
        float rotation;
        Vec2 scale;
    };
    std::vector<Level> plain = {{{0, 0, 0}, 0, {1, 1}}};
    std::vector<Level> turned = {{{10, -4, 1}, 33.3f, {1.5f, 0.7f}},
                                 {{-3.1f, 2.2f, 0.5f}, -71, {-1, 2.5f}},
                                 {{0.3f, 0.9f, 0}, 12.25f, {0.9f, -1.1f}},
                                 {{0, 0, 0.25f}, 45, {2, 2}}};  // on its parent's pivot
    std::vector<Level> deep;                                    // deeper than the walk keeps on its stack
    for (int i = 0; i < 40; ++i)
        deep.push_back({{0.1f * static_cast<float>(i), -0.2f, 0}, 7.5f, {1.01f, 0.99f}});
    for (const std::vector<Level>* levels : {&plain, &turned, &deep}) {
        SCOPED_TRACE(levels->size());
        Engine e;
        SceneObject* parent = nullptr;
        for (const Level& l : *levels) {
            SceneObject& o =
                parent ? e.world().create("level", *parent) : e.world().create("level", Space::Field);
            o.transform().setLocalPosition(l.position);
            o.transform().setLocalRotation(l.rotation);
            o.transform().setLocalScale(l.scale);
            parent = &o;
        }
        const Transform& t = parent->transform();
        const WorldPose pose = WorldPose::of(t);
        EXPECT_EQ(pose.position, t.position());
        EXPECT_EQ(pose.rotation, t.rotation());
        EXPECT_EQ(pose.scale, t.lossyScale());
        const Vec3 local{12.5f, -3.25f, 0.5f};
        EXPECT_EQ(WorldPose::of(t, local).position, t.localToWorld(local));
    }
}

TEST(RenderSystem, OutlivedByItsDrawablesWithoutHarm) {
    Engine e;
    SpriteRenderer& s = placeSprite(e, Space::World, {}, {1, 1});
    {
        RenderSystem rs(e);
        EXPECT_EQ(rs.drawableCount(), 1u);
        EXPECT_EQ(e.find<RenderSystem>(), &rs);
    }
    EXPECT_EQ(e.find<RenderSystem>(), nullptr);
    EXPECT_EQ(e.find<TextureLibrary>(), nullptr);
    s.object().setActive(false);  // must not reach the system that is gone
    e.world().destroy(s.object());
    e.frame(1.f / 60);
}

TEST(SpriteRenderer, PlacesItsQuadByPositionPivotRotationAndScale) {
    Engine e;
    RenderSystem rs(e);
    placeCamera(e, Space::World, {0, 0, -10}, 5, true);
    placeCamera(e, Space::Field, {539.5f, 959.5f, -10}, 960, false);
    SpriteRenderer& centred = placeSprite(e, Space::Field, {539.5f, 959.5f}, {100, 50});
    SpriteRenderer& corner = placeSprite(e, Space::Field, {539.5f, 959.5f}, {100, 50});
    corner.pivot = {0, 0};
    SpriteRenderer& turned = placeSprite(e, Space::Field, {539.5f, 959.5f}, {100, 50});
    turned.pivot = {0, 0};
    turned.object().transform().setRotation(90);
    SpriteRenderer& mirrored = placeSprite(e, Space::Field, {539.5f, 959.5f}, {100, 50});
    mirrored.pivot = {0, 0};
    mirrored.object().transform().setLocalScale({-2, 1});
    SpriteRenderer& world = placeSprite(e, Space::World, {1, 2}, {1, 1});
    world.flipY = true;
    e.frame(1.f / 60);

    struct Expected {
        Vec2 center, size;
        float rotation;
        bool flipX, flipY;
    };
    const Expected expected[] = {
        {{732, 576}, {192, 192}, 0, false, true},  // world units: 192 px per unit, y down
        {{540, 960}, {100, 50}, 0, false, false},
        {{590, 935}, {100, 50}, 0, false, false},   // pivot bottom-left: centre up and right
        {{515, 910}, {100, 50}, 90, false, false},  // the pivot offset turns with the object
        {{440, 935}, {200, 50}, 0, true, false},    // mirrored about the pivot, twice as wide
    };
    const auto& commands = rs.drawList().commands();
    ASSERT_EQ(commands.size(), std::size(expected));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        const QuadCommand& q = commands[i].quad;
        EXPECT_NEAR(q.center.x, expected[i].center.x, kEps);
        EXPECT_NEAR(q.center.y, expected[i].center.y, kEps);
        EXPECT_NEAR(q.size.x, expected[i].size.x, kEps);
        EXPECT_NEAR(q.size.y, expected[i].size.y, kEps);
        EXPECT_NEAR(q.rotation, expected[i].rotation, kEps);
        EXPECT_EQ(q.flipX, expected[i].flipX);
        EXPECT_EQ(q.flipY, expected[i].flipY);
    }
    (void)centred;
}

TEST(RenderSystem, FieldShakesWithTheMainCameraButTheInterfaceStaysStill) {
    for (bool follows : {true, false}) {
        SCOPED_TRACE(follows);
        Engine e;
        RenderSystem rs(e);
        rs.fieldFollowsMainCamera = follows;
        Camera& main = placeCamera(e, Space::World, {0, 0, -10}, 5, true);
        placeCamera(e, Space::Field, {539.5f, 959.5f, -10}, 960, false);
        placeSprite(e, Space::World, {0, 0}, {1, 1});
        placeSprite(e, Space::Field, {539.5f, 959.5f}, {10, 10});
        placeSprite(e, Space::Screen, {540, 960}, {10, 10});
        e.frame(1.f / 60);
        std::vector<Vec2> rest;
        for (const DrawCommand& c : rs.drawList().commands()) rest.push_back(c.quad.center);

        main.object().transform().setPosition({0.1f, -0.05f, -10});  // 192 px per world unit
        e.frame(1.f / 60);
        const auto& moved = rs.drawList().commands();
        ASSERT_EQ(moved.size(), 3u);
        Vec2 worldShift = moved[0].quad.center - rest[0];
        EXPECT_NEAR(worldShift.x, -19.2f, kEps);
        EXPECT_NEAR(worldShift.y, -9.6f, kEps);
        Vec2 fieldShift = moved[1].quad.center - rest[1];
        EXPECT_NEAR(fieldShift.x, follows ? worldShift.x : 0.f, kEps);
        EXPECT_NEAR(fieldShift.y, follows ? worldShift.y : 0.f, kEps);
        EXPECT_EQ(moved[2].quad.center, rest[2]);
    }
}

TEST(RenderSystem, HandsTheFrameToItsRendererAndMeasuresTextWithout) {
    Engine e;
    NullRenderer null;
    RenderSystem rs(e, &null);
    rs.clearColor = Color::hex(0x102030);
    placeSprite(e, Space::World, {}, {1, 1});
    placeSprite(e, Space::Field, {}, {1, 1});
    SceneObject& label = e.world().create("label", Space::Screen);
    label.addComponent<test::TextDrawable>().text.text = "42";
    e.frame(1.f / 60);
    e.frame(1.f / 60);
    EXPECT_EQ(null.frames(), 2u);
    EXPECT_EQ(null.quads(), 2u) << "counts restart with each frame";
    EXPECT_EQ(null.texts(), 1u);
    EXPECT_EQ(null.clearColor(), rs.clearColor);
    EXPECT_FALSE(rs.screenshot("/tmp/never-written.png"));

    rs.setRenderer(nullptr);
    struct Case {
        const char* text;
        Vec2 size;
    };
    for (const Case& c : {Case{"42", {110, 120}}, Case{"", {0, 120}}, Case{"a\nbcd", {165, 240}},
                          Case{"\xC3\xA9t\xC3\xA9", {165, 120}}}) {
        SCOPED_TRACE(c.text);
        Vec2 size = rs.measureText(c.text, 100, true);
        EXPECT_NEAR(size.x, c.size.x, kEps);
        EXPECT_NEAR(size.y, c.size.y, kEps);
    }
}

TEST(TextureLibrary, NamesIdsAndVersions) {
    TextureLibrary library;
    EXPECT_EQ(library.id("missing"), TextureLibrary::white);
    EXPECT_EQ(library.image(TextureLibrary::white), nullptr);
    TextureId circle = library.add("circle", PixelImage(4, 4, {1, 0, 0, 1}));
    TextureId square = library.add("square", PixelImage(2, 2));
    EXPECT_EQ(circle, 1u);
    EXPECT_EQ(square, 2u);
    EXPECT_EQ(library.id("square"), square);
    EXPECT_EQ(library.name(circle), "circle");
    ASSERT_NE(library.image(circle), nullptr);
    EXPECT_EQ(library.image(circle)->width(), 4);

    std::uint64_t before = library.version(circle);
    EXPECT_EQ(library.add("circle", PixelImage(8, 8)), circle) << "a replaced image keeps its id";
    EXPECT_NE(library.version(circle), before);
    EXPECT_EQ(library.image(circle)->width(), 8);
    EXPECT_EQ(library.size(), 2u);
    std::uint64_t squareVersion = library.version(square);
    library.replace(square, PixelImage(3, 3));
    EXPECT_NE(library.version(square), squareVersion);
    library.replace(99, PixelImage(1, 1));  // unknown: ignored
    EXPECT_EQ(library.size(), 2u);
}

// An unknown name draws white and is reported once, with the name and who asked for it.
TEST(TextureLibrary, ResolveReportsAnUnknownNameOnceWithItsCaller) {
    TextureLibrary library;
    Log log;
    log.setQuiet(true);
    TextureId coin = library.add("coin", PixelImage(2, 2));
    EXPECT_EQ(library.resolve("coin", "UICanvas/coinBox", log), coin);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(library.resolve("coni", "UICanvas/coinBox", log), TextureLibrary::white);
    EXPECT_EQ(library.resolve("coni", "Field/coin", log), TextureLibrary::white);
    ASSERT_EQ(log.lines().size(), 1u);
    const LogLine& line = log.lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("\"coni\""), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("UICanvas/coinBox"), std::string::npos) << line.text;
    EXPECT_EQ(library.resolve("ocin", "Field/coin", log), TextureLibrary::white);
    EXPECT_EQ(log.lines().size(), 2u) << "each missing name is reported once";
}

TEST(TransparentEdges, TransparentNeighboursOfVisiblePixelsTakeTheirColour) {
    PixelImage image(4, 3);  // transparent black
    image.set(0, 1, Rgba8{200, 0, 0, 255});
    image.set(0, 0, Rgba8{0, 0, 100, 85});  // a faint blue above it
    std::vector<std::uint8_t> bytes = pixelsWithBledEdges(image);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = bytes.data() + (y * 4 + x) * 4;
        return Rgba8{p[0], p[1], p[2], p[3]};
    };
    // Next to the red one and the faint blue one: their alpha-weighted mean, still invisible.
    EXPECT_EQ(pixel(1, 1), (Rgba8{150, 0, 25, 0}));
    EXPECT_EQ(pixel(1, 2), (Rgba8{200, 0, 0, 0}));
    EXPECT_EQ(pixel(3, 1), (Rgba8{0, 0, 0, 0})) << "pixels with no visible neighbour stay as they were";
    EXPECT_EQ(pixel(0, 1), (Rgba8{200, 0, 0, 255})) << "visible pixels never change";
    EXPECT_EQ(pixel(0, 0), (Rgba8{0, 0, 100, 85}));
}

TEST(LruCache, StaysBoundedAndDropsTheLeastRecentlyUsed) {
    LruCache<std::string, int> cache(3);
    cache.insert("a", 1);
    cache.insert("b", 2);
    cache.insert("c", 3);
    ASSERT_NE(cache.find("a"), nullptr);  // a is now the most recent; b the least
    cache.insert("d", 4);
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_EQ(*cache.find("d"), 4);
    cache.insert("c", 30);  // an update, not a new entry
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(*cache.find("c"), 30);
    for (int i = 0; i < 1000; ++i) cache.insert(std::to_string(i), i);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_TRUE(cache.contains("999"));
    EXPECT_FALSE(cache.contains("996"));
}

}  // namespace
}  // namespace px
