#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace px {

Image::Image(const Image& o)
    : ComponentOf<Image, Drawable>(o),
      texture(o.texture),
      color(o.color),
      tint(o.tint),
      size(o.size),
      fillAmount(o.fillAmount),
      fillMethod(o.fillMethod),
      flipX(o.flipX),
      raycastTarget(o.raycastTarget) {}

void Image::onEnable() {
    Drawable::onEnable();
    if (liveOrder_ == 0) liveOrder_ = Canvas::nextOrder(engine());
}

Vec2 Image::scaledSize() const {
    Vec2 s = object().transform().lossyScale();
    return {std::fabs(size.x * s.x), std::fabs(size.y * s.y)};
}

void Image::draw(const SpaceView& view, DrawList& out) const {
    // The alpha alone first: many pictures are faded out, and they need no more.
    if (color.a * tint.a <= 0 || fillAmount <= 0 || size.x == 0 || size.y == 0) return;
    emit(view, out);
}

void Image::emit(const SpaceView& view, DrawList& out) const {
    const Transform& t = object().transform();
    QuadCommand& q = out.addQuad();
    q.texture = texture;
    q.color = color * tint;
    q.srcX = 0;
    q.srcY = 0;
    q.srcW = 1;
    q.srcH = 1;
    Vec2 kept = size;
    WorldPose pose;
    if (fillAmount >= 1) {
        pose = WorldPose::of(t);  // whole, the common case: centred on its object
    } else {
        // Cropped in the object's local frame: the kept part stays flush with the fill origin.
        const float fill = std::clamp(fillAmount, 0.f, 1.f);
        Vec2 local{};
        if (fillMethod == FillMethod::Horizontal) {
            kept.x = size.x * fill;
            local.x = -size.x * (1 - fill) * 0.5f;
            q.srcW = fill;
            q.srcX = flipX ? 1 - fill : 0;  // a mirrored picture shows its right part first
        } else {
            kept.y = size.y * fill;
            local.y = -size.y * (1 - fill) * 0.5f;
            q.srcH = fill;
            q.srcY = 1 - fill;  // texture rows count from the top
        }
        pose = WorldPose::of(t, Vec3(local));
    }
    const float ppu = view.pixelsPerUnit();
    q.center = view.toScreen(pose.position.xy());
    q.size = {std::fabs(kept.x * pose.scale.x) * ppu, std::fabs(kept.y * pose.scale.y) * ppu};
    q.rotation = pose.rotation;
    q.flipX = flipX != (pose.scale.x < 0);
    q.flipY = pose.scale.y < 0;
}

}  // namespace px
