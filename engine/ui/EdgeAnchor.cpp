/*
 * Moves an object outward, once, by the letterbox band's height, dividing the canvas margin by the
 * scale to get canvas units.
 */
#include "engine/ui/EdgeAnchor.h"

#include "engine/core/SceneObject.h"
#include "engine/render/CanvasView.h"

namespace px {

float EdgeAnchor::band(const Screen& screen) {
    const CanvasView canvas(screen);
    return canvas.margin().y / canvas.pixelsPerUnit();
}

void EdgeAnchor::awake() {
    // The shift adds to the current local position, so a second run would move the object twice.
    if (applied_) return;
    applied_ = true;
    const float shift = band(engine().screen());
    if (shift <= 0) return;
    Transform& t = object().transform();
    Vec3 p = t.localPosition();
    p.y += edge == Edge::Top ? shift : -shift;
    t.setLocalPosition(p);
}

}  // namespace px
