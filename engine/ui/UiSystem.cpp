/*
 * Turns touches into button presses and clicks in beginFrame(), and advances animators, then
 * effects, then button looks in lateUpdate(). One button at most is held at a time, recorded as an
 * object handle, a button pointer and a finger id, which press() sets together and release()
 * clears together. buttonAt() decides the target for pressing, holding and releasing alike, so a
 * click needs the same button to be on top at both ends.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <tuple>

#include "engine/input/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"

namespace px {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // Room for a busy scene's lists, so play does not grow them one peak at a time.
    animators_.reserve(256);
    effects_.reserve(256);
    buttons_.reserve(256);
    engine_.provide<UiSystem>(this);
    engine_.addSystem(this);
}

UiSystem::~UiSystem() {
    engine_.removeSystem(this);
    // Withdraws the service only if it is still this one, so a UiSystem provided later stays
    // registered.
    if (engine_.find<UiSystem>() == this) engine_.provide<UiSystem>(nullptr);
}

Vec2 UiSystem::screenToCanvas(Vec2 screenPoint) const {
    return screenToCanvas_ ? screenToCanvas_(screenPoint) : canvas().screenToCanvas(screenPoint);
}

Button* UiSystem::buttonAt(Vec2 p) const {
    // The top-most target under p: higher sorting order first, then the later one.
    SceneObject* top = nullptr;
    std::tuple<int, std::uint64_t> best{};
    auto consider = [&](SceneObject& obj, int order, std::uint64_t serial) {
        // Tuples compare by sorting order first, then by serial: (5, 2) beats (3, 9), and (5, 7)
        // beats (5, 2).
        std::tuple<int, std::uint64_t> key{order, serial};
        if (!top || key > best) {
            top = &obj;
            best = key;
        }
    };
    World& world = engine_.world();
    world.findObjectsOfType(images_);
    for (Image* img : images_) {
        if (!img->raycastTarget || !img->isLive() || img->object().space() != Space::Screen) continue;
        Vec2 c = img->object().transform().position().xy();
        Vec2 half = img->scaledSize() * 0.5f;
        if (std::fabs(p.x - c.x) <= half.x && std::fabs(p.y - c.y) <= half.y)
            consider(img->object(), img->sortingOrder, img->liveOrder());
    }
    world.findObjectsOfType(pressable_);
    for (Button* b : pressable_) {
        if (!b->isLive() || b->object().space() != Space::Screen || !b->contains(p)) continue;
        const Image* img = b->image();
        // Ranks the button where its picture is drawn; without an Image it uses order 0 and its
        // own serial.
        consider(b->object(), img ? img->sortingOrder : 0, img ? img->liveOrder() : b->liveOrder());
    }
    // The touch goes to the nearest enabled button at or above the target.
    for (SceneObject* o = top; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* b = componentCast<Button>(c.get()); b && b->enabled()) return b;
    return nullptr;
}

// The stored pointer is only compared with the object's present buttons, never followed, because
// the button or its object may have gone since the press.
Button* UiSystem::heldButton() const {
    SceneObject* obj = held_.get();
    if (!obj) return nullptr;
    for (Button* b : obj->getComponents<Button>())
        if (b == heldButton_) return b;
    return nullptr;
}

void UiSystem::cancelPress() {
    if (heldFinger_ >= 0) release({}, true);
}

void UiSystem::press(Vec2 p, int fingerId) {
    Button* b = buttonAt(p);
    // A button that is not interactable still takes the touch: the press ends here instead of
    // passing to another button.
    if (!b || !b->interactable()) return;
    held_ = b->object().handle();
    heldButton_ = b;
    heldFinger_ = fingerId;
    b->setPressed(true);
}

// The held state is cleared before click() runs, so an action that calls cancelPress() finds
// nothing held. When cancelled is true p is not read, so callers may pass an empty point.
void UiSystem::release(Vec2 p, bool cancelled) {
    Button* b = heldButton();
    held_.reset();
    heldButton_ = nullptr;
    heldFinger_ = -1;
    if (!b) return;
    b->setPressed(false);
    if (!cancelled && b->isLive() && b->interactable() && buttonAt(p) == b) b->click();
}

void UiSystem::beginFrame() {
    Input* input = Input::of(engine_);
    if (!input) return;

    // The finger holding a button: released, cancelled, or still held (pressed look while inside).
    if (heldFinger_ >= 0) {
        const Touch* holding = nullptr;
        for (const Touch& t : input->touches())
            if (t.fingerId == heldFinger_) holding = &t;
        Button* b = heldButton();
        // A finger that vanished without an end phase, or a button that is gone, counts as a
        // cancel and never clicks.
        if (!holding || !b) {
            release({}, true);
        } else {
            Vec2 p = screenToCanvas(holding->position);
            if (holding->phase == TouchPhase::Ended || holding->phase == TouchPhase::Cancelled)
                release(p, holding->phase == TouchPhase::Cancelled);
            else
                b->setPressed(b->isLive() && b->interactable() && buttonAt(p) == b);
        }
    }

    // The block above may have just freed the finger, so a new touch can press in the same frame.
    // Requiring Began means a finger sliding onto a button does not press it.
    if (heldFinger_ < 0 && input->touchCount() > 0) {
        const Touch& first = input->touch(0);
        if (first.phase == TouchPhase::Began) press(screenToCanvas(first.position), first.fingerId);
    }
}

void UiSystem::lateUpdate() {
    World& world = engine_.world();
    const Time& time = engine_.time();
    world.findObjectsOfType(animators_);
    for (Animator* a : animators_)
        if (a->isLive()) a->update(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    world.findObjectsOfType(effects_);
    for (ParticleEffect* p : effects_)
        if (p->isLive()) p->update(p->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    // Looks come last, so the tint follows the state buttons have once animators and effects have
    // run.
    world.findObjectsOfType(buttons_);
    for (Button* b : buttons_) b->refreshLook();
}

}  // namespace px
