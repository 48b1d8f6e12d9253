#pragma once
// RenderSystem: keeps the live Drawables and draws the frame. Each render builds one DrawList:
// the World space first (main camera), then the Field (field camera), then the Screen (UI
// canvas); inside a space by sortingOrder, then by creation. The list goes to a Renderer back
// end (SDL or null). It also owns the TextureLibrary, offered as a service of its own.
//
// Camera shake: the field camera follows the main camera's displacement from its rest position,
// converted to screen pixels, so shaking the main camera shakes the whole play field (World and
// Field) while the UI stays still. The field camera's own conversions do not include it.
// Spaces without a camera are drawn as if by a default one: World by the main camera at rest
// (half-height 5), Field pixel for pixel on the logical screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/CameraView.h"
#include "engine/render/CanvasView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"

namespace px {

class RenderSystem : public System {
public:
    // Joins engine as a system and as the RenderSystem and TextureLibrary services, adopting the
    // drawables already live; renderer (not owned) may be null: the list is then only built.
    explicit RenderSystem(Engine& engine, Renderer* renderer = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The back end the frame goes to (not owned; null: build the list only).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    TextureLibrary& textures() { return textures_; }
    const TextureLibrary& textures() const { return textures_; }

    // The colour the frame is cleared to.
    Color clearColor{0, 0, 0, 1};
    // Whether the Field moves with the main camera's displacement from mainCameraRest.
    bool fieldFollowsMainCamera = true;
    // The main camera's rest position, in world units.
    Vec3 mainCameraRest{0, 0, -10};

    // Whether every frame goes to the renderer; when false, render() only builds the list and
    // saveLastFrame() draws it (a headless run that only wants its last frame as a picture).
    bool drawEveryFrame = true;

    // Builds the frame's DrawList and hands it to the renderer (see drawEveryFrame).
    void render() override;
    // Recomputes the space views from the cameras and the logical screen (render does this).
    void refreshViews();
    // Builds the DrawList of every live drawable into drawList() (render does this).
    void buildDrawList();
    // The list built by the last render.
    const DrawList& drawList() const { return list_; }
    // The view of space as of the last render (or refreshViews).
    const SpaceView& view(Space space) const;
    const CameraView& worldView() const { return worldView_; }
    const CameraView& fieldView() const { return fieldView_; }
    const CanvasView& canvasView() const { return canvasView_; }

    // Text size in screen pixels through the renderer (the approximate null measure without one).
    Vec2 measureText(std::string_view text, float fontSize, bool bold) const;
    // Saves the last frame as a PNG through the renderer; false without one or on failure.
    bool screenshot(const std::string& path) const;
    // Draws the last frame's list when frames are not drawn as they go, then saves it as screenshot().
    bool saveLastFrame(const std::string& path);
    // Number of registered (live) drawables.
    std::size_t drawableCount() const { return sorted_.size() - holes_; }

private:
    friend class Drawable;
    void add(Drawable& d);
    void remove(Drawable& d);

    // Space and sorting order packed so one comparison orders both, then creation.
    struct SortKey {
        std::uint64_t rank;
        std::uint64_t serial;
        Drawable* drawable;
        bool operator<(const SortKey& o) const { return rank != o.rank ? rank < o.rank : serial < o.serial; }
    };
    static SortKey keyOf(Drawable& d);
    // Puts sorted_ back in order after keys changed or drawables joined at its end; the
    // entries before `from` are known to be in order.
    void restoreOrder(std::size_t from);

    Engine& engine_;
    Renderer* renderer_;
    TextureLibrary textures_;
    // The live drawables in the last frame's drawing order, newcomers at the end; a drawable
    // knows its slot, and one that left leaves a null hole until the next build. The order
    // barely changes between frames, so each build refreshes the keys and repairs the order.
    std::vector<SortKey> sorted_;
    std::size_t holes_ = 0;
    std::size_t firstHole_ = 0;  // the lowest slot left since the last build (when holes_ > 0)
    std::size_t joined_ = 0;     // drawables appended since the last build
    std::uint64_t nextSerial_ = 1;
    DrawList list_;
    CameraView worldView_, fieldView_;
    CanvasView canvasView_;
};

}  // namespace px
