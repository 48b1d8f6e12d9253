#pragma once
// ThemePainters: the painters of the ten theme pictures and of the decoration sprites that move over
// them. The catalogue refers to them; each paints onto a transparent image of any size (pictures)
// or of the size the catalogue gives (decorations).

#include "engine/paint/PixelImage.h"

namespace content::art {

// Theme pictures, laid out on the 540 x 960 design and painted at the image's size.
void paintMeadow(px::PixelImage& image);
void paintBalloonFestival(px::PixelImage& image);
void paintSkyRoute(px::PixelImage& image);
void paintFactoryTown(px::PixelImage& image);
void paintRailway(px::PixelImage& image);
void paintRiver(px::PixelImage& image);
void paintDesert(px::PixelImage& image);
void paintSnowfield(px::PixelImage& image);
void paintNightCity(px::PixelImage& image);
void paintSunsetBay(px::PixelImage& image);

// Where the factory town's chimneys stand (design x) and where their tops are (design y): the
// chimney smoke starts there.
inline constexpr float kFactoryChimneys[2] = {150.f, 395.f};
inline constexpr float kFactoryChimneyTop = 470.f;

// Decoration sprites.
void paintCloudPuffy(px::PixelImage& image);  // a big white cumulus
void paintCloudLong(px::PixelImage& image);   // a flat, wide white cloud
void paintCloudSmall(px::PixelImage& image);  // a small round white cloud
void paintCloudSmoky(px::PixelImage& image);  // a grey-tinged cloud over the town
void paintCloudRosy(px::PixelImage& image);   // a cloud lit pink by the setting sun
void paintBalloonRed(px::PixelImage& image);
void paintBalloonBlue(px::PixelImage& image);
void paintBalloonGreen(px::PixelImage& image);
void paintBalloonPurple(px::PixelImage& image);
void paintPlaneDay(px::PixelImage& image);    // a white airliner flying right
void paintPlaneNight(px::PixelImage& image);  // a dark airliner with lit windows and beacons
void paintTrain(px::PixelImage& image);       // a locomotive and two carriages heading left
void paintRiverBoat(px::PixelImage& image);   // a little steamer heading right
void paintSailboat(px::PixelImage& image);    // a sailboat heading right
void paintSmokePuff(px::PixelImage& image);   // a soft white puff, tinted by the smoke particles

}  // namespace content::art
