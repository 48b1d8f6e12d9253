// Recipe textures: made on first use with the recipe's pixels, kept while a scene resolves or
// draws them, released after a scene change that leaves them unused and made again identical.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureLibrary.h"

namespace {

using Making = px::TextureLibrary::Making;

// A small picture that differs per seed, so a mix-up between recipes shows.
px::PixelImage picture(int seed) {
    px::PixelImage image(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.set(x, y,
                      px::Rgba8{std::uint8_t(seed * 40 + x), std::uint8_t(y * 60), std::uint8_t(seed), 255});
    return image;
}

class TextureLifetimeTest : public ::testing::Test {
protected:
    // Adds a recipe that counts how often it runs.
    px::TextureId recipe(const std::string& name, int seed, Making making = Making::WithScene) {
        return library.addRecipe(
            name, 4, 3,
            [this, name, seed] {
                ++made[name];
                return picture(seed);
            },
            making);
    }
    // One frame of a scene that draws `drawn`, as a back end runs it.
    void frame(const std::vector<px::TextureId>& drawn) {
        library.prepare(drawn);
        library.finishFrame();
    }
    // A scene change: the new scene's build resolves `uses`, then its first frames draw `drawn`.
    void openScene(const std::vector<std::string>& uses, const std::vector<px::TextureId>& drawn = {}) {
        library.beginScene();
        for (const std::string& name : uses) library.resolve(name, "test", log);
        frame(drawn);
        frame(drawn);
    }

    px::TextureLibrary library;
    px::Log log;
    std::map<std::string, int> made;
};

TEST_F(TextureLifetimeTest, MadeOnFirstUseWithTheRecipesPixels) {
    const px::TextureId a = recipe("a", 1), b = recipe("b", 2);
    const px::TextureId fixed = library.add("fixed", picture(3));
    EXPECT_FALSE(library.isMade(a));
    EXPECT_EQ(library.imageSize(a), (std::pair{4, 3})) << "the size is known before the image exists";
    EXPECT_EQ(library.madeBytes(), picture(3).pixels().size()) << "only the fixed image exists";
    ASSERT_NE(library.image(a), nullptr);
    EXPECT_EQ(library.image(a)->pixels(), picture(1).pixels());
    EXPECT_EQ(library.image(b)->pixels(), picture(2).pixels());
    EXPECT_EQ(library.image(fixed)->pixels(), picture(3).pixels());
    EXPECT_EQ(made["a"], 1) << "made once, then kept";
    EXPECT_EQ(made["b"], 1);
}

TEST_F(TextureLifetimeTest, UnusedTexturesGoAfterASceneChangeAndComeBackIdentical) {
    const px::TextureId menu = recipe("menu", 1), play = recipe("play", 2), both = recipe("both", 3);
    const px::TextureId shown = recipe("shown", 4, Making::WhenDrawn),
                        other = recipe("other", 5, Making::WhenDrawn);
    const px::TextureId fixed = library.add("fixed", picture(6));

    // The opening frame makes only what it draws; the next one what the scene resolved.
    library.beginScene();
    for (const char* name : {"menu", "both", "shown", "other"}) library.resolve(name, "test", log);
    frame({shown});
    EXPECT_TRUE(library.isMade(shown));
    EXPECT_FALSE(library.isMade(menu)) << "not drawn: it does not hold up the opening frame";
    frame({shown});
    struct Case {
        const char* what;
        px::TextureId id;
        bool made;
    };
    for (const Case& c : std::vector<Case>{{"resolved by the scene", menu, true},
                                           {"resolved by the scene", both, true},
                                           {"not used", play, false},
                                           {"made when drawn, drawn", shown, true},
                                           {"made when drawn, not drawn", other, false}})
        EXPECT_EQ(library.isMade(c.id), c.made) << "menu scene: " << c.what << " " << library.name(c.id);
    const std::uint64_t menuVersion = library.version(menu), releases = library.releases();

    openScene({"play", "both"});
    for (const Case& c : std::vector<Case>{{"unused by the new scene", menu, false},
                                           {"resolved by the new scene", play, true},
                                           {"resolved by both scenes", both, true},
                                           {"no longer drawn", shown, false},
                                           {"a fixed image", fixed, true}})
        EXPECT_EQ(library.isMade(c.id), c.made) << "play scene: " << c.what << " " << library.name(c.id);
    EXPECT_GT(library.releases(), releases) << "back ends learn that copies must go";
    EXPECT_EQ(made["both"], 1) << "kept across the change, not made again";

    // Needed again: the same pixels under a new version, so back ends upload it afresh.
    ASSERT_NE(library.image(menu), nullptr);
    EXPECT_EQ(library.image(menu)->pixels(), picture(1).pixels());
    EXPECT_NE(library.version(menu), menuVersion);
    EXPECT_EQ(made["menu"], 2);
}

TEST_F(TextureLifetimeTest, KeptWhileDrawnAndLentPixelsComeBackUnchanged) {
    const px::TextureId kept = recipe("kept", 1);
    library.image(kept);
    // Drawn in the new scene's first frame without the build resolving it (an object kept across
    // the load): it stays.
    openScene({}, {kept});
    EXPECT_TRUE(library.isMade(kept));
    // A back end that holds its own copy lets the library drop its pixels; same version after.
    const std::uint64_t version = library.version(kept);
    library.lend(kept);
    EXPECT_EQ(library.madeBytes(), 0u);
    EXPECT_TRUE(library.isMade(kept)) << "a lent texture still exists in the back end";
    frame({kept});
    EXPECT_EQ(made["kept"], 1) << "drawing a lent texture does not make it again";
    EXPECT_EQ(library.image(kept)->pixels(), picture(1).pixels());
    EXPECT_EQ(library.version(kept), version);
}

TEST_F(TextureLifetimeTest, TakenPixelsAreMovedOutLikeALoanAndFixedImagesStay) {
    // A recipe taken before it is made, once made, and again while lent: the caller always gets
    // the recipe's pixels, the library keeps none, and the version stays that of the first make.
    const px::TextureId taken = recipe("taken", 2);
    const px::TextureId fixed = library.add("fixed", picture(3));
    const std::size_t fixedBytes = library.madeBytes();
    std::uint64_t version = 0;
    const struct {
        const char* when;
        bool makeFirst;
        int madeAfter;
    } cases[] = {{"not made yet", false, 1}, {"made", true, 2}, {"lent", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.makeFirst) library.image(taken);
        const px::PixelImage image = library.take(taken);
        EXPECT_EQ(image.pixels(), picture(2).pixels());
        EXPECT_EQ(made["taken"], c.madeAfter);
        EXPECT_EQ(library.madeBytes(), fixedBytes) << "the taken pixels are not kept too";
        EXPECT_TRUE(library.isMade(taken));
        if (version == 0) version = library.version(taken);
        EXPECT_EQ(library.version(taken), version) << "taken pixels come back as they were";
    }
    // A fixed image is the library's own: taking gives nothing and leaves it whole.
    EXPECT_EQ(library.take(fixed).width(), 0);
    EXPECT_EQ(library.image(fixed)->pixels(), picture(3).pixels());
    EXPECT_EQ(library.take(px::TextureLibrary::white).width(), 0);
}

}  // namespace
