#pragma once
// UiSystem: the UI's part of the frame. In beginFrame (after Input's, since it is added to the
// engine after Input) it presses and clicks Screen-space buttons from touch 0; in lateUpdate
// it advances every live Animator and ParticleEffect and refreshes the buttons' looks.
//
// Hit testing happens on the canvas (see Canvas): the touch's screen point goes through the
// screen-to-canvas hook, then the top-most target under it is found among live Screen-space
// Images with raycastTarget and Buttons (higher sortingOrder of the object's Image first, then
// the one that went live later). The target's object, or its nearest ancestor, with a Button
// handles the touch; a target without one (a panel background) swallows it.

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"

namespace px {

class Animator;
class Button;
class Image;
class ParticleEffect;

class UiSystem : public System {
public:
    // Registers itself as the engine's UiSystem service and as a frame system; add it after
    // the Input system.
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The engine's UiSystem service, or nullptr.
    static UiSystem* of(Engine& engine) { return engine.find<UiSystem>(); }

    // Presses and clicks buttons from this frame's touch 0.
    void beginFrame() override;
    // Advances animators and particle effects, refreshes button looks.
    void lateUpdate() override;

    // The canvas on the engine's current logical screen.
    Canvas canvas() const { return Canvas(engine_.screen()); }
    // A logical screen point (pixels, y from the bottom) to a canvas point, through the hook.
    Vec2 screenToCanvas(Vec2 screenPoint) const;
    // Replaces the screen-to-canvas conversion (empty: the canvas fit); for a canvas that scales
    // differently from the default fit.
    void setScreenToCanvas(std::function<Vec2(Vec2)> convert) { screenToCanvas_ = std::move(convert); }

    // The button that would handle a touch at this canvas point, or nullptr (nothing there, or
    // a target without a button on top).
    Button* buttonAt(Vec2 canvasPoint) const;
    // The button touch 0 is holding, or nullptr.
    Button* heldButton() const;
    // The finger holding a button turned into a drag (a scrolling list): the button is let go
    // without a click, and the finger presses nothing more until it is lifted.
    void cancelPress();

private:
    void press(Vec2 canvasPoint, int fingerId);
    void release(Vec2 canvasPoint, bool cancelled);

    Engine& engine_;
    std::function<Vec2(Vec2)> screenToCanvas_;
    ObjectHandle held_;  // object of the button pressed by touch 0
    Button* heldButton_ = nullptr;
    int heldFinger_ = -1;
    // This frame's live animators, effects and buttons (kept so lateUpdate does not allocate).
    std::vector<Animator*> animators_;
    std::vector<ParticleEffect*> effects_;
    std::vector<Button*> buttons_;
    mutable std::vector<Image*> images_;  // the look-up of a press, kept between presses
    mutable std::vector<Button*> pressable_;
};

}  // namespace px
