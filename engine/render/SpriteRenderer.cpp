/*
 * Places one sprite: the quad's centre is worked out in the object's own space, then the view
 * turns it into screen coordinates and pixel sizes. Sizes go out positive, with mirroring carried
 * separately as flags.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace px {

void SpriteRenderer::draw(const SpaceView& view, DrawList& out) const {
    if (color.a <= 0) return;
    const WorldPose pose = WorldPose::of(object().transform());
    Vec2 scale = pose.scale;
    float w = size.x * scale.x, h = size.y * scale.y;
    if (w == 0 || h == 0) return;
    // Mirroring by flag or by negative scale both happen about the pivot.
    float signX = (w < 0) != flipX ? -1.f : 1.f;
    // A flipped flag on a negatively scaled axis cancels out, leaving the picture unmirrored.
    float signY = (h < 0) != flipY ? -1.f : 1.f;
    w = std::fabs(w);
    h = std::fabs(h);

    float degrees = pose.rotation;
    float radians = degrees * degreesToRadians;
    float c = std::cos(radians), s = std::sin(radians);
    // Runs from the pivot to the centre before turning: pivot.x 0, w 4 and signX -1 give -2.
    Vec2 offset{(0.5f - pivot.x) * w * signX, (0.5f - pivot.y) * h * signY};
    Vec2 center = pose.position.xy() + Vec2{c * offset.x - s * offset.y, s * offset.x + c * offset.y};

    const float ppu = view.pixelsPerUnit();
    QuadCommand& q = out.addQuad();
    q.texture = sprite.texture;
    q.srcX = sprite.x;
    q.srcY = sprite.y;
    q.srcW = sprite.width;
    q.srcH = sprite.height;
    q.center = view.toScreen(center);
    q.size = {w * ppu, h * ppu};
    q.rotation = degrees;
    q.color = color;
    q.flipX = signX < 0;
    q.flipY = signY < 0;
}

}  // namespace px
