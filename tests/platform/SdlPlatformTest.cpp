// The desktop window on SDL's offscreen driver: clicks go through the letterbox of a wide window
// (nothing on the bars), losing the focus lifts the finger and commits the store, and the
// window's size comes back at the next start.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/EngineServices.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowState.h"
#include "engine/store/SavedStore.h"

namespace px {
namespace {

class SdlPlatformTest : public ::testing::Test {
protected:
    SdlPlatformTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellarix-platform-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        store = SavedStore::inMemory(engine.log());
    }
    ~SdlPlatformTest() override { std::filesystem::remove_all(dir); }

    // Hands every queued SDL event to the platform, as its frame loop does, then runs a frame.
    void frame(SdlPlatform& platform) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) platform.handle(&e);
        engine.frame(1.f / 60);
    }
    static void mouse(SdlPlatform& platform, Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        platform.handle(&e);
    }

    Engine engine;
    std::unique_ptr<SavedStore> store;
    std::filesystem::path dir;
};

TEST_F(SdlPlatformTest, ClicksMapThroughTheLetterboxAndFocusLossLiftsTheFinger) {
    SdlPlatform platform(engine, *store, "test", dir / "window.txt");
    SDL_SetWindowSize(platform.window(), 1600, 900);  // view 506.25 wide from x = 546.875
    frame(platform);
    Input& input = platform.services().input();

    mouse(platform, SDL_MOUSEBUTTONDOWN, 200, 450);  // on the left bar
    frame(platform);
    EXPECT_EQ(input.touchCount(), 0u);
    mouse(platform, SDL_MOUSEBUTTONUP, 200, 450);

    mouse(platform, SDL_MOUSEBUTTONDOWN, 800, 450);  // the middle of the view
    frame(platform);
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_NEAR(input.touch(0).position.x, 540, 0.5f);
    EXPECT_NEAR(input.touch(0).position.y, 960, 0.5f);

    store->setInt("Total_Score", 5);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    platform.handle(&focus);
    EXPECT_FALSE(store->dirty());  // committed at once
    frame(platform);
    ASSERT_EQ(input.touchCount(), 1u);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    mouse(platform, SDL_MOUSEBUTTONUP, 800, 450);  // the release that follows is nobody's
    frame(platform);
    EXPECT_EQ(input.touchCount(), 0u);
}

TEST_F(SdlPlatformTest, TheWindowSizeComesBackAtTheNextStart) {
    {
        SdlPlatform platform(engine, *store, "test", dir / "window.txt");
        SDL_SetWindowSize(platform.window(), 700, 800);
        frame(platform);
    }
    const std::optional<WindowState> saved = WindowState::load(dir / "window.txt", engine.log());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 700);
    EXPECT_EQ(saved->height, 800);
    EXPECT_FALSE(saved->fullscreen);
    SdlPlatform again(engine, *store, "test", dir / "window.txt");
    int w = 0, h = 0;
    SDL_GetWindowSize(again.window(), &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 800);
}

}  // namespace
}  // namespace px
