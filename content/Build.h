#pragma once
// Build: small helpers the scene and template builders share: textures by name, images, texts,
// buttons and panels, so each scene file reads as a layout rather than plumbing.

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// Palette of the interface.
namespace colors {
inline constexpr px::Color green = px::Color::hex(0x3ccf4e);
inline constexpr px::Color blue = px::Color::hex(0x3c8dff);
inline constexpr px::Color orange = px::Color::hex(0xff9a1f);
inline constexpr px::Color red = px::Color::hex(0xff4d5a);
inline constexpr px::Color purple = px::Color::hex(0x9b5cff);
inline constexpr px::Color gold = px::Color::hex(0xffd23f);
inline constexpr px::Color ink = px::Color::hex(0x1d2340);
inline constexpr px::Color white{1, 1, 1, 1};
}  // namespace colors

// The id of a texture painted at start-up for `caller` (an object path or builder); an unknown
// name gives 0, plain white, and is logged once with the caller.
px::TextureId texture(px::Engine& engine, std::string_view name, std::string_view caller);
// The object's name with its parents', "UICanvas/box/Continue", for log lines.
std::string pathOf(const px::SceneObject& object);

// Keeps `o` at its distance from the screen's top (or bottom) edge on screens taller than 9:16,
// where the canvas leaves bands above and below it. Returns `o`.
px::SceneObject& anchorTop(px::SceneObject& o);
px::SceneObject& anchorBottom(px::SceneObject& o);
// A dim layer over the whole screen, named "shade", that also keeps touches from the buttons
// beneath; larger than the canvas so the bands beside or above a letterboxed canvas are covered.
px::SceneObject& screenShade(px::SceneObject& parent, int order, float alpha);
// An image child: texture by name, size in its space's units, tint, local position.
px::Image& image(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size,
                 px::Color tint = colors::white, px::Vec2 at = {}, int order = 0);
// A text child: bold, centred, with a dark outline unless told otherwise.
px::Text& text(px::SceneObject& parent, std::string name, std::string value, float size, px::Vec2 at = {},
               px::Color color = colors::white, int order = 0, float outline = 4);
// A button child: a tinted image with a label; the action runs on click.
px::Button& button(px::SceneObject& parent, std::string name, std::string_view tex, px::Vec2 size,
                   px::Vec2 at, px::Color tint, std::string label, std::function<void()> action,
                   int order = 0);
// An icon drawn on an object (for round buttons).
px::Image& icon(px::SceneObject& parent, std::string_view tex, float size, int order,
                px::Color tint = colors::white);

// An animator playing one clip as its only state (unscaled: it runs while the game is paused).
px::Animator& animate(px::SceneObject& target, const std::string& state, px::AnimationClip clip,
                      bool unscaled = false);

// Marks `child` as its parent's child with a fixed role (the role's value is its index, and a
// behaviour finds it there); a child built out of place is logged as an error.
void checkRole(const px::SceneObject& child, std::size_t role);
template <class Role>
requires std::is_enum_v<Role> px::SceneObject& asRole(px::SceneObject& child, Role role) {
    checkRole(child, static_cast<std::size_t>(role));
    return child;
}
template <class T, class Role>
requires std::is_enum_v<Role> T& asRole(T& component, Role role) {
    checkRole(component.object(), static_cast<std::size_t>(role));
    return component;
}

// Paints the game's art into the render system's texture library once per engine.
void ensureArt(px::Engine& engine);

}  // namespace content
