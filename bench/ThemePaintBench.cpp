// Painting the theme pictures at the screen's size: the cost each picture adds to the first scene
// build on a screen size (pictures are painted once per size and process), and the whole set as
// the game paints it, side by side on a few threads.
#include <benchmark/benchmark.h>

#include "content/ArtKit.h"
#include "content/Catalog.h"
#include "content/Themes.h"

namespace {

// One picture at the reference screen's picture size; argument: theme index.
void ThemePicture(benchmark::State& state) {
    const content::catalog::ThemeEntry& theme = content::catalog::themes[std::size_t(state.range(0))];
    const content::PictureSize size = content::pictureSize({1080, 1920});
    for (auto _ : state) {
        px::PixelImage image(size.width, size.height);
        theme.picture(image);
        benchmark::DoNotOptimize(image.pixels().data());
    }
    state.SetLabel(std::string(theme.displayName));
}
BENCHMARK(ThemePicture)->DenseRange(0, content::catalog::themeCount - 1)->Unit(benchmark::kMillisecond);

// All ten pictures through the threaded painter, per screen size; arguments: width, height.
void AllThemePictures(benchmark::State& state) {
    const content::PictureSize size = content::pictureSize({int(state.range(0)), int(state.range(1))});
    std::vector<content::art::ArtPiece> pieces;
    for (const content::catalog::ThemeEntry& theme : content::catalog::themes)
        pieces.push_back({std::string(theme.textureStem), size.width, size.height, theme.picture});
    for (auto _ : state) benchmark::DoNotOptimize(content::art::paintPieces(pieces).data());
}
BENCHMARK(AllThemePictures)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({1440, 3200})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
