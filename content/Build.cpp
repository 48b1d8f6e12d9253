/*
 * Turns short calls from the scene and template builders into finished objects. The drawing
 * helpers create a child under the given parent, set up its component and return a reference for
 * further changes. image() is the base of button(), icon() and screenShade(), and asks texture()
 * for its picture, passing its own path for the log. ensureArt() has to run first, because it
 * registers the pictures that are then looked up by name.
 */
#include "content/Build.h"

#include "content/Art.h"
#include "content/TextureNames.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/EdgeAnchor.h"

namespace content {

px::SceneObject& anchorTop(px::SceneObject& o) {
    o.addComponent<px::EdgeAnchor>(px::EdgeAnchor::Edge::Top);
    return o;
}

px::SceneObject& anchorBottom(px::SceneObject& o) {
    o.addComponent<px::EdgeAnchor>(px::EdgeAnchor::Edge::Bottom);
    return o;
}

px::TextureId texture(px::Engine& engine, std::string_view name, std::string_view caller) {
    auto* library = engine.find<px::TextureLibrary>();
    return library ? library->resolve(name, caller, engine.log()) : 0;
}

// Walks up to the root, putting each parent's name in front: "Continue" becomes "box/Continue",
// then "UICanvas/box/Continue".
std::string pathOf(const px::SceneObject& object) {
    std::string path = object.name();
    for (const px::SceneObject* p = object.parent(); p; p = p->parent()) path.insert(0, p->name() + "/");
    return path;
}

px::Image& image(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size,
                 px::Color tint, px::Vec2 at, int order) {
    px::SceneObject& o = parent.world().create(std::move(name), parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& img = o.addComponent<px::Image>();
    // The object already hangs under its parent here, so a logged path shows the whole chain.
    img.texture = texture(parent.engine(), tex, pathOf(o));
    img.size = size;
    img.color = tint;
    img.sortingOrder = order;
    return img;
}

px::SceneObject& screenShade(px::SceneObject& parent, int order, float alpha) {
    return image(parent, "shade", tex::shade, {1080 * 3, 1920 * 3}, px::Color{0.04f, 0.05f, 0.12f, alpha}, {},
                 order)
        .object();
}

px::Text& text(px::SceneObject& parent, std::string name, std::string value, float size, px::Vec2 at,
               px::Color color, int order, float outline) {
    px::SceneObject& o = parent.world().create(std::move(name), parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& t = o.addComponent<px::Text>(std::move(value));
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    t.sortingOrder = order;
    if (outline > 0) {
        t.outlineColor = colors::ink.withAlpha(0.85f);
        t.outlineWidth = outline;
    }
    return t;
}

px::Button& button(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size,
                   px::Vec2 at, px::Color tint, std::string label, std::function<void()> action, int order) {
    px::Image& img = image(parent, std::move(name), tex, size, tint, at, order);
    px::SceneObject& o = img.object();
    auto& b = o.addComponent<px::Button>();
    // An empty action adds nothing, so a caller can pass nullptr and attach the click later
    // through the returned button.
    if (action) b.addAction(std::move(action));
    // The label scales with the button's height: 150 high gives font size 54, raised by 6. It
    // draws one order above the image.
    if (!label.empty())
        text(o, "label", std::move(label), size.y * 0.36f, {0, size.y * 0.04f}, colors::white, order + 1, 3);
    return b;
}

px::Image& icon(px::SceneObject& parent, std::string_view tex, float size, int order, px::Color tint) {
    return image(parent, "icon", tex, {size, size}, tint, {}, order);
}

px::Animator& animate(px::SceneObject& target, const std::string& state, px::AnimationClip clip,
                      bool unscaled) {
    auto& anim = target.addComponent<px::Animator>();
    anim.unscaledTime = unscaled;
    anim.addState(state, std::move(clip));
    anim.setDefaultState(state);
    return anim;
}

// Only reports; a misplaced child stays where it is. The index is read at the moment of the call,
// so a child inserted ahead of it later goes unnoticed.
void checkRole(const px::SceneObject& child, std::size_t role) {
    const std::size_t at = child.transform().siblingIndex();
    if (at != role)
        child.engine().log().error("\"" + pathOf(child) + "\" is child " + std::to_string(at) +
                                   ", its role is child " + std::to_string(role));
}

void ensureArt(px::Engine& engine) {
    auto* library = engine.find<px::TextureLibrary>();
    if (!library) return;
    // Recipes only: each picture is made (read from the disk cache, else painted) when a scene
    // that uses it opens, and let go after a scene change that leaves it unused.
    if (!library->contains(tex::stone_base)) paintArt(*library);
    // The test above takes stone_base as the sign that all recipes are in, so they are added once
    // per library, while this runs on every call.
    library->beginScene();
}

}  // namespace content
