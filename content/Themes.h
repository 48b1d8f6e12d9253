#pragma once
// Themes: the ten theme templates (picture, generator, decoration templates and, for the factory
// town, chimney smoke) and the BackgroundManager that shows the chosen one in a scene.

#include <string>
#include <vector>

#include "content/Catalog.h"
#include "engine/core/Engine.h"

class BackgroundManager;

namespace content {

// A theme picture is this much larger than the view, so a camera shake never shows its edge.
inline constexpr float pictureCover = 1.04f;
// Height of the view in world units (the main camera's half-height is 5).
inline constexpr float viewHeight = 10.f;

// A size in pixels.
struct PictureSize {
    int width, height;
};
// The small picture of each theme on the shop's slides.
inline constexpr PictureSize thumbnailSize{216, 384};
// Name of a theme's thumbnail texture.
std::string thumbnailTexture(const catalog::ThemeEntry& theme);
// The size a theme picture is painted at on this screen.
PictureSize pictureSize(px::Screen screen);
// Adds the ten pictures at the engine's screen size to its texture library as recipes, made when drawn.
void ensureThemePictures(px::Engine& engine);

// The ten theme templates, by theme index.
std::vector<const px::SceneObject*> makeThemeTemplates(px::Engine& engine);
// The scene's BackgroundManager, holding the theme templates; it shows the chosen theme as the
// scene starts.
BackgroundManager& buildBackgroundManager(px::Engine& engine);

}  // namespace content
