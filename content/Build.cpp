#include "content/Build.h"

#include "content/ArtCache.h"

#include "content/Art.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"

namespace content {

px::TextureId texture(px::Engine& engine, std::string_view name) {
    auto* library = engine.find<px::TextureLibrary>();
    return library ? library->id(name) : 0;
}

px::Image& image(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size, px::Color tint,
                 px::Vec2 at, int order) {
    px::SceneObject& o = parent.world().create(std::move(name), parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& img = o.addComponent<px::Image>();
    img.texture = texture(parent.engine(), tex);
    img.size = size;
    img.color = tint;
    img.sortingOrder = order;
    return img;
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

px::Button& button(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size, px::Vec2 at,
                   px::Color tint, std::string label, std::function<void()> action, int order) {
    px::Image& img = image(parent, std::move(name), tex, size, tint, at, order);
    px::SceneObject& o = img.object();
    auto& b = o.addComponent<px::Button>();
    if (action) b.addAction(std::move(action));
    if (!label.empty()) text(o, "label", std::move(label), size.y * 0.36f, {0, size.y * 0.04f}, colors::white, order + 1, 3);
    return b;
}

px::Image& icon(px::SceneObject& parent, std::string_view tex, float size, int order, px::Color tint) {
    return image(parent, "icon", tex, {size, size}, tint, {}, order);
}

px::Animator& animate(px::SceneObject& target, std::string state, px::AnimationClip clip, bool unscaled) {
    auto& anim = target.addComponent<px::Animator>();
    anim.unscaledTime = unscaled;
    anim.addState(state, std::move(clip));
    anim.setDefaultState(state);
    return anim;
}

void ensureArt(px::Engine& engine) {
    auto* library = engine.find<px::TextureLibrary>();
    if (!library || library->id("stone_base") != 0) return;
    // With the disk cache (the game) the art is read into the engine's library directly, so that
    // no second copy stays in memory; without it (tests build many engines) it is painted once per
    // process and copied into each engine.
    if (!artCacheFolder().empty()) {
        paintArt(*library);
        return;
    }
    static const px::TextureLibrary painted = [] {
        px::TextureLibrary l;
        paintArt(l);
        return l;
    }();
    for (const std::string& name : artNames())
        if (const px::PixelImage* img = painted.image(painted.id(name))) library->add(name, *img);
}

}  // namespace content
