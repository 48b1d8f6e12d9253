#pragma once
// The game's procedural art: every texture is a recipe of the TextureLibrary under a fixed name,
// painted (or read from the disk cache) when a scene needs it. Sizes below are what each texture is painted
// at (px); the game scales them.
//
// Tinted at run time (painted in white and greys so the tint gives the colour):
//   stone_base, button, button_round, bar_fill, title_strip, panel (white-ish; may be tinted),
//   every icon_*, spark, star_particle, ring_flash, shade.
// Overlays in semi-transparent white/black only, drawn over a tinted stone: stone_skin_0 .. 5.
// Painted in their own colours: coin, coin_small_icon, bullet_*, cannon_*, dust, coin_flash,
//   ground, wall (a soft light strip for the left wall; mirror it for the right), panel_dark,
//   bar_back, hand, theme_*.
//
// Names and sizes:
//   stone_base, stone_skin_0..5 256x256 | coin 96x96 | coin_small_icon 64x64 | bullet_0..2 48x48
//   cannon_N_body 256x160, cannon_N_barrel 128x200 (muzzle up), cannon_N_wheel 96x96, N = 0..9
//   dust 128x128 | spark 64x64 | star_particle 64x64 | ring_flash 128x128 | coin_flash 128x128
//   ground 1080x160 (surface at the top edge) | wall 32x512
//   panel 512x512 | panel_dark 512x512 (corner radius 64, about 12 px kept for the shadow) | button 512x160
//   button_round 160x160 | bar_back 600x48 | bar_fill 600x48 | title_strip 1000x110 | hand 180x220
//   (fingertip near the top centre) | icon_* 128x128 | shade 8x8 | theme_N_thumb 216x384 and
//   theme_N_<piece> (sizes in the catalogue); the full pictures theme_N come from ensureThemePictures

#include <string>
#include <vector>

namespace px {
class TextureLibrary;
}

namespace content {

// Adds every texture named by artNames() to `library` as a recipe (an existing name is
// replaced): made when first needed, read from the cache in artCacheFolder() (ArtCache.h) when
// this program painted it there before, else painted (and written there). Deterministic: the
// same pixels on every run.
void paintArt(px::TextureLibrary& library);

// Every texture name paintArt adds, in a stable order.
std::vector<std::string> artNames();

}  // namespace content
