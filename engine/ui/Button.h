#pragma once
// Button: a clickable UI rectangle with click actions. Code adds actions (each gets an id),
// removes them by id or all at once, or replaces them with a single one; click() runs them in
// the order they were added. The UiSystem presses and clicks buttons from touch 0: a click
// fires on release inside the button after a press that began inside it, only while the
// button is interactable and active in the hierarchy. The look tints the object's Image:
// normal colour, pressed colour while held, disabled colour when not interactable.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace px {

class Image;

class Button : public ComponentOf<Button> {
public:
    using ActionId = std::uint32_t;

    Button() = default;
    Button(const Button& other);

    // Adds an action run by every click; returns its id (never 0).
    ActionId addAction(std::function<void()> action);
    // Removes the action with this id; false when there is none.
    bool removeAction(ActionId id);
    // Removes every action.
    void removeAllActions();
    // Replaces every action by this one; returns its id.
    ActionId setAction(std::function<void()> action);
    // Number of actions.
    std::size_t actionCount() const { return actions_.size(); }
    // Runs every action, in order, whatever the button's state (code may click a button).
    // Actions added or removed by an action take effect from the next click.
    void click();

    // Whether touches can press and click the button; also picks its look.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // True while touch 0 holds the button down with the finger inside it.
    bool pressed() const { return pressed_; }

    // Hit-test size in the units of its space before scale; zero: the Image's size.
    Vec2 size{0, 0};
    // Tints applied to the object's Image for each look.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The hit rectangle's half extents after the object's scale, in its space's units.
    Vec2 halfExtents() const;
    // Whether a point of the object's space lies inside the hit rectangle (edges included).
    bool contains(Vec2 point) const;
    // The Image that shows the look (the object's own), or nullptr.
    Image* image() const;
    // The look's tint for the current state.
    Color currentTint() const;
    // Writes the look's tint to the Image.
    void refreshLook();
    // The order taken when it first went live; see Canvas::nextOrder().
    std::uint64_t liveOrder() const { return liveOrder_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class UiSystem;
    void setPressed(bool on);

    struct Action {
        ActionId id;
        std::function<void()> run;
    };
    std::vector<Action> actions_;
    ActionId nextId_ = 1;
    bool interactable_ = true;
    bool pressed_ = false;
    std::uint64_t liveOrder_ = 0;
};

}  // namespace px
