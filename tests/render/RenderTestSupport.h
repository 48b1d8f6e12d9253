#pragma once
// Small helpers shared by the render tests: a text drawable (the UI's own Text lives elsewhere)
// and shortcuts for placing cameras and sprites.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/SpriteRenderer.h"

namespace px::test {

// Emits one TextCommand at its object's position, font size in the units of its space.
class TextDrawable : public ComponentOf<TextDrawable, Drawable> {
public:
    TextCommand text;
    float size = 32;
    void draw(const SpaceView& view, DrawList& out) const override {
        TextCommand t = text;
        t.anchor = view.toScreen(object().transform().position().xy());
        t.fontSize = size * view.pixelsPerUnit();
        out.text(std::move(t));
    }
};

// A camera object at pos viewing space with the given half-height.
inline Camera& placeCamera(Engine& e, Space space, Vec3 pos, float orthographicSize, bool isMain) {
    SceneObject& o = e.world().create(isMain ? "Main Camera" : "Field Camera", space);
    o.transform().setPosition(pos);
    Camera& c = o.addComponent<Camera>();
    c.viewSpace = space;
    c.orthographicSize = orthographicSize;
    c.isMain = isMain;
    return c;
}

// A sprite object in space at pos; the colour's red channel doubles as a tag for order tests.
inline SpriteRenderer& placeSprite(Engine& e, Space space, Vec3 pos, Vec2 size, Color color = {},
                                   int sortingOrder = 0, TextureId texture = 0) {
    SceneObject& o = e.world().create("sprite", space);
    o.transform().setPosition(pos);
    SpriteRenderer& s = o.addComponent<SpriteRenderer>(Sprite::whole(texture), size, color);
    s.sortingOrder = sortingOrder;
    return s;
}

}  // namespace px::test
