/*
 * Keeps a button's click actions, its look and its hit area. The interactable and pressed flags
 * choose a colour in currentTint, and refreshLook writes it to the tint of the Image on the same
 * object, so methods that change a flag finish by calling it. click runs the actions without
 * consulting either flag.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MissingService.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace px {

// pressed_ and liveOrder_ are left out, since a copied order would stop onEnable from drawing a
// new one. nextId_ goes along with the actions so new ids cannot clash with copied ones.
Button::Button(const Button& o)
    : ComponentOf<Button>(o),
      size(o.size),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor),
      actions_(o.actions_),
      nextId_(o.nextId_),
      interactable_(o.interactable_) {}

Button::ActionId Button::addAction(std::function<void()> action) {
    ActionId id = nextId_++;
    actions_.push_back({id, std::move(action)});
    return id;
}

bool Button::removeAction(ActionId id) {
    auto it = std::find_if(actions_.begin(), actions_.end(), [id](const Action& a) { return a.id == id; });
    if (it == actions_.end()) return false;
    actions_.erase(it);
    return true;
}

void Button::removeAllActions() {
    actions_.clear();
}

// nextId_ keeps counting, so an id from a replaced action cannot remove the new one.
Button::ActionId Button::setAction(std::function<void()> action) {
    actions_.clear();
    return addAction(std::move(action));
}

void Button::click() {
    // A copy, so an action may add, remove or replace actions (or destroy the button's object).
    std::vector<Action> run = actions_;
    for (Action& a : run) {
        if (!a.run) continue;
        // A handler that finds a service missing stops there; the error is logged already.
        try {
            // After a MissingService the next action still runs; any other exception leaves click
            // and skips the rest.
            a.run();
        } catch (const MissingService&) {
        }
    }
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    refreshLook();
}

void Button::setPressed(bool on) {
    if (pressed_ == on) return;
    pressed_ = on;
    refreshLook();
}

Image* Button::image() const {
    return object().getComponent<Image>();
}

// The Image's size is used only when both components are zero. fabs keeps mirrored objects
// pressable: size 100 by 40 at scale (-2, 1) gives (100, 20).
Vec2 Button::halfExtents() const {
    Vec2 s = size;
    if (s.x == 0 && s.y == 0)
        if (const Image* img = image()) s = img->size;
    Vec2 scale = object().transform().lossyScale();
    return {std::fabs(s.x * scale.x) * 0.5f, std::fabs(s.y * scale.y) * 0.5f};
}

bool Button::contains(Vec2 p) const {
    Vec2 c = object().transform().position().xy();
    Vec2 h = halfExtents();
    return std::fabs(p.x - c.x) <= h.x && std::fabs(p.y - c.y) <= h.y;
}

Color Button::currentTint() const {
    if (!interactable_) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::refreshLook() {
    if (Image* img = image()) img->tint = currentTint();
}

void Button::onEnable() {
    // Drawn once, so disabling and enabling again keeps the order.
    if (liveOrder_ == 0) liveOrder_ = Canvas::nextOrder(engine());
    refreshLook();
}

void Button::onDisable() {
    pressed_ = false;
    refreshLook();
}

}  // namespace px
