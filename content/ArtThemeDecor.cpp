// The decoration sprites that drift over the themes: clouds, balloons, aeroplanes, the train, the
// boats and the puff the chimney smoke is made of. Each is painted on a transparent image and
// keeps a margin, so the drawn sprite has no hard edge.
#include <cmath>

#include "content/ThemeKit.h"
#include "content/ThemePainters.h"

namespace content::art {

namespace {

// A cloud filling most of the image, seeded for its outline.
void cloudPiece(PixelImage& image, Color body, Color shade, std::uint32_t seed, float widthShare = 0.8f) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // The billows rise well above the centre, so the cloud sits low in its image.
    cloud(p, {w * 0.5f, h * 0.68f}, w * widthShare, body, shade, seed);
}

// A hot-air balloon: an envelope with gores in two colours, ropes and a basket.
void balloon(PixelImage& image, Color a, Color b) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // The centre follows the height but the radius follows the width, so the image has to be
    // taller than wide. The top lies at 0.38h - 0.42w, which stays inside only when h is more than
    // about 1.1 times w. At 100 by 140 the envelope runs from y 11 to 106 and the basket from 120
    // to 134.
    const Vec2 c{w * 0.5f, h * 0.38f};
    const float r = w * 0.42f;
    px::Path env;
    // The path starts at the crown and goes down the right side, across the flat mouth and up the
    // mirrored left side. A control point at 1.35r does not mean the curve gets that wide: it
    // bulges to about 0.87r, so the envelope spans roughly 13% to 87% of the width.
    env.moveTo({c.x, c.y - r})
        .cubicTo({c.x + r * 1.35f, c.y - r}, {c.x + r * 0.9f, c.y + r * 0.9f},
                 {c.x + r * 0.22f, c.y + r * 1.25f})
        .lineTo({c.x - r * 0.22f, c.y + r * 1.25f})
        .cubicTo({c.x - r * 0.9f, c.y + r * 0.9f}, {c.x - r * 1.35f, c.y - r}, {c.x, c.y - r})
        .close();
    const Shape envelope = Shape::fill(env);
    outlinedFill(p, envelope, Paint::solid(a), darker(a, 0.5f), 3.f);
    // The gores are taller than the envelope, from 1.3r above the centre to 1.5r below it, and
    // rely on this clip to end at its outline.
    p.setClip(p.mask(envelope));
    // Counting by two gives three gores, at -0.72r, 0 and 0.72r, each 0.32r wide, with the base
    // colour showing between them.
    for (int k = -2; k <= 2; k += 2)
        p.fill(Shape::ellipse({c.x + float(k) * r * 0.36f, c.y + r * 0.1f}, {r * 0.16f, r * 1.4f}), b);
    // One translucent layer over both colours makes the envelope look round, so it has to come
    // after the gores. It goes from a white highlight at the upper left, through fully clear at
    // 45% of the radius, to a dark far edge.
    p.fill(envelope,
           Paint::radial(c - Vec2{r * 0.4f, r * 0.45f}, r * 1.7f,
                         {{0.f, grey(1.f, 0.35f)}, {0.45f, grey(1.f, 0.f)}, {1.f, grey(0.f, 0.25f)}}));
    // Ropes and basket hang below the mouth, outside the clip, and would vanish if it were still
    // set.
    p.clearClip();
    const float basketTop = h * 0.86f;
    // Each rope runs from a corner of the mouth, 0.092w from the middle, to 0.08w at the basket's
    // top edge. That is inside the basket's half width of 0.1w, and the basket is painted
    // afterwards over the rope ends.
    for (float side : {-1.f, 1.f})
        p.fill(
            Shape::line({c.x + side * r * 0.22f, c.y + r * 1.25f}, {c.x + side * w * 0.08f, basketTop}, 2.f),
            Color::hex(0x6A4A30));
    outlinedFill(p, Shape::roundedRect({c.x - w * 0.1f, basketTop}, {w * 0.2f, h * 0.1f}, 3.f),
                 Paint::solid(Color::hex(0xC08A50)), Color::hex(0x5A3A20), 2.f);
}

// An airliner flying right: fuselage, wing, tail fin, windows; `lit` adds beacons and glowing windows.
void plane(PixelImage& image, Color body, Color trim, bool lit) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // Lengths along the body are shares of `len` and start at `left`, while thicknesses are shares
    // of the height, so a wider image gives a longer plane and not a fatter one. The nose ends at
    // 0.92w, the fin rises to 0.07h and the near wing hangs down to 0.97h.
    const float cy = h * 0.55f, len = w * 0.84f, left = w * 0.08f, r = h * 0.15f;
    // Far wing behind the body, then the fin, the body and the near wing.
    p.fill(Shape::polygon({{left + len * 0.42f, cy},
                           {left + len * 0.58f, cy},
                           {left + len * 0.5f, cy - h * 0.3f},
                           {left + len * 0.44f, cy - h * 0.3f}}),
           darker(body, 0.2f));
    p.fill(Shape::polygon({{left + len * 0.02f, cy - r},
                           {left + len * 0.16f, cy - r},
                           {left + len * 0.06f, cy - h * 0.48f},
                           {left - len * 0.02f, cy - h * 0.48f}}),
           trim);
    px::Path hull;
    // The outline runs along the roof to 86% of the length, rounds the nose with two curves,
    // returns along the belly and sweeps up to the tail. The cockpit window starts at the same
    // 86%, where the nose begins to bend, so the two shares belong together.
    hull.moveTo({left, cy - r})
        .lineTo({left + len * 0.86f, cy - r})
        .quadTo({left + len, cy - r * 0.6f}, {left + len, cy + r * 0.2f})
        .quadTo({left + len * 0.98f, cy + r}, {left + len * 0.86f, cy + r})
        .lineTo({left + len * 0.1f, cy + r})
        .quadTo({left - len * 0.02f, cy + r * 0.4f}, {left, cy - r})
        .close();
    const Shape fuselage = Shape::fill(hull);
    outlinedFill(p, fuselage, Paint::vertical(cy - r, cy + r, lighter(body, 0.3f), darker(body, 0.15f)),
                 darker(body, 0.55f), 2.f);
    p.fill(Shape::rect({left + len * 0.1f, cy + r * 0.25f}, {len * 0.8f, r * 0.25f}), trim);
    const Color window = lit ? Color::hex(0xFFE07A) : Color::hex(0x5A8AC0);
    // Spacing follows the length and radius follows the height. Starting at 20% and stepping by
    // 5.5% while below 80% gives eleven windows, the last at 75%, clear of the cockpit.
    for (float x = left + len * 0.2f; x < left + len * 0.8f; x += len * 0.055f)
        p.fill(Shape::circle({x, cy - r * 0.3f}, r * 0.2f), window);
    p.fill(Shape::roundedRect({left + len * 0.86f, cy - r * 0.7f}, {len * 0.08f, r * 0.5f}, 2.f), window);
    // The wing root starts inside the body, at 0.2r below the middle line, and is painted over the
    // trim stripe so that the wing seems to come out towards the viewer.
    p.fill(Shape::polygon({{left + len * 0.40f, cy + r * 0.2f},
                           {left + len * 0.58f, cy + r * 0.2f},
                           {left + len * 0.44f, cy + h * 0.42f},
                           {left + len * 0.36f, cy + h * 0.42f}}),
           darker(body, 0.08f));
    // The beacons sit on the near wing's tip and the top of the fin. Their offsets of 0.42h and
    // 0.48h repeat those of the two polygons, so reshaping a wing or fin means moving its light
    // too.
    if (lit) {
        glow(p, {left + len * 0.4f, cy + h * 0.42f}, h * 0.14f, Color::hex(0xFF4040, 0.9f));
        glow(p, {left, cy - h * 0.48f}, h * 0.12f, Color::hex(0xFFFFFF, 0.9f));
    }
}

// A boat heading right: a hull with a raised, pointed bow at the right and a square stern at the
// left; `sail` gives it a mast and sails instead of a cabin.
void boat(PixelImage& image, Color hullColor, Color trim, bool sail) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // `deck` is the hull's height at the stern only. The top edge climbs by 0.1h on its way to the
    // bow, so at the mast, 0.45w, it is already about 0.04h higher and covers the level of the
    // mast's foot.
    const float deck = h * 0.66f, keel = h * 0.9f;
    const Shape hull = Shape::polygon({{w * 0.05f, deck},
                                       {w * 0.99f, deck - h * 0.1f},
                                       {w * 0.78f, keel},
                                       {w * 0.1f, keel},
                                       {w * 0.05f, deck + h * 0.1f}});
    outlinedFill(p, hull, Paint::vertical(deck, keel, hullColor, darker(hullColor, 0.3f)),
                 darker(hullColor, 0.6f), 2.5f);
    // The stripe rises towards the bow with the hull but less steeply. Its right end is slanted
    // from 0.93w to 0.91w to stay just inside the sloping bow, since no clip is set here.
    p.fill(Shape::polygon({{w * 0.06f, deck + h * 0.04f},
                           {w * 0.93f, deck - h * 0.03f},
                           {w * 0.91f, deck + h * 0.01f},
                           {w * 0.06f, deck + h * 0.08f}}),
           trim);
    if (sail) {
        p.fill(Shape::line({w * 0.45f, deck}, {w * 0.45f, h * 0.06f}, 3.f), Color::hex(0x6A4A30));
        // The two sails leave a gap from 0.42w to 0.48w in which the mast at 0.45w stays visible.
        // Their lower edges end above the deck line, and the larger one points to the bow.
        outlinedFill(
            p,
            Shape::polygon(
                {{w * 0.48f, h * 0.08f}, {w * 0.48f, deck - h * 0.08f}, {w * 0.9f, deck - h * 0.1f}}),
            Paint::horizontal(w * 0.48f, w * 0.9f, grey(1.f), Color::hex(0xFFE6C8)), Color::hex(0x8A6A5A),
            2.f);
        outlinedFill(
            p,
            Shape::polygon(
                {{w * 0.42f, h * 0.16f}, {w * 0.42f, deck - h * 0.06f}, {w * 0.14f, deck - h * 0.04f}}),
            Paint::solid(trim), darker(trim, 0.4f), 2.f);
    } else {
        // The cabin reaches 0.01h below the deck line, which leaves no gap between it and the
        // hull. The funnel painted later stands exactly on the cabin roof: it starts 0.46h above
        // the deck and is 0.2h tall, ending at 0.26h.
        outlinedFill(p, Shape::roundedRect({w * 0.14f, deck - h * 0.26f}, {w * 0.42f, h * 0.27f}, 4.f),
                     Paint::solid(Color::hex(0xFFF6E8)), Color::hex(0x6A5A50), 2.f);
        for (float x : {0.22f, 0.34f, 0.46f})
            p.fill(Shape::circle({w * x, deck - h * 0.14f}, h * 0.04f), Color::hex(0x4A90C8));
        outlinedFill(p, Shape::rect({w * 0.24f, deck - h * 0.46f}, {w * 0.1f, h * 0.2f}), Paint::solid(trim),
                     darker(trim, 0.5f), 2.f);
        p.fill(Shape::line({w * 0.6f, deck - h * 0.02f}, {w * 0.86f, deck - h * 0.08f}, 2.f),
               Color::hex(0x6A5A50));
    }
}

// A railway car body from x0 to x1 on rail height `rail`, with windows and two bogies.
void car(Painter& p, float x0, float x1, float top, float rail, Color body, Color trim) {
    // Wheel size comes from the car's height. The body ends 1.6 radii above the rail while the
    // wheels are 2 radii tall, so they overlap it by 0.4 radii and must be painted after it. With
    // top 24 and rail 96 the radius is 11.5 and the body ends near 77.6.
    const float wheelR = (rail - top) * 0.16f, bottom = rail - wheelR * 1.6f;
    outlinedFill(p, Shape::roundedRect({x0, top}, {x1 - x0, bottom - top}, 6.f),
                 Paint::vertical(top, bottom, lighter(body, 0.2f), darker(body, 0.15f)), darker(body, 0.6f),
                 2.5f);
    p.fill(Shape::rect({x0 + 2.f, bottom - (bottom - top) * 0.22f}, {x1 - x0 - 4.f, (bottom - top) * 0.1f}),
           trim);
    // Window width and spacing are fixed in pixels, so a longer car gets more windows, not wider
    // ones. A car of 100 pixels gets two, at 12 and 42: a third at 72 would end at 92, which is
    // not below the limit of 92. At 40 pixels or less there are none.
    for (float x = x0 + 12.f; x + 20.f < x1 - 8.f; x += 30.f)
        p.fill(Shape::roundedRect({x, top + (bottom - top) * 0.18f}, {20.f, (bottom - top) * 0.32f}, 3.f),
               Color::hex(0xCDEBFF));
    // The bogies are centred at 20% and 80% of the car. Wheels of a pair stand 2.4 radii apart,
    // which leaves a gap of 0.4 radii between their rims.
    for (float x : {x0 + (x1 - x0) * 0.2f, x0 + (x1 - x0) * 0.8f})
        for (float dx : {-wheelR * 1.2f, wheelR * 1.2f}) {
            p.fill(Shape::circle({x + dx, rail - wheelR}, wheelR), Color::hex(0x2A2E36));
            p.fill(Shape::circle({x + dx, rail - wheelR}, wheelR * 0.4f), Color::hex(0xA0A8B4));
        }
}

}  // namespace

void paintCloudPuffy(PixelImage& image) {
    cloudPiece(image, grey(1.f), Color::hex(0xD6EAF8), 101u);
}
void paintCloudLong(PixelImage& image) {
    // Body and shade carry the same opacity of 0.95, so the sky shows through this cloud evenly.
    cloudPiece(image, grey(1.f, 0.95f), Color::hex(0xDCEEFA, 0.95f), 102u);
}
void paintCloudSmall(PixelImage& image) {
    cloudPiece(image, grey(1.f), Color::hex(0xD6EAF8), 103u);
}
void paintCloudSmoky(PixelImage& image) {
    cloudPiece(image, Color::hex(0xF2F0EE), Color::hex(0xB8B4B4), 104u);
}
void paintCloudRosy(PixelImage& image) {
    cloudPiece(image, Color::hex(0xFFD6D0), Color::hex(0xC87A9A), 105u);
}

void paintBalloonRed(PixelImage& image) {
    balloon(image, Color::hex(0xFF4D5A), Color::hex(0xFFE14D));
}
void paintBalloonBlue(PixelImage& image) {
    balloon(image, Color::hex(0x3C8DFF), Color::hex(0xFFFFFF));
}
void paintBalloonGreen(PixelImage& image) {
    balloon(image, Color::hex(0x3CCF4E), Color::hex(0xFF9A1F));
}
void paintBalloonPurple(PixelImage& image) {
    balloon(image, Color::hex(0x9B5CFF), Color::hex(0xFF8AC8));
}

void paintPlaneDay(PixelImage& image) {
    plane(image, Color::hex(0xF4F8FC), Color::hex(0xE2483B), false);
}
void paintPlaneNight(PixelImage& image) {
    plane(image, Color::hex(0x4A5478), Color::hex(0x8A96C0), true);
}

void paintTrain(PixelImage& image) {
    Painter p(image);
    const float w = float(image.width()), h = float(image.height());
    // Everything stands on one rail height, and the three vehicles share the width as 0.02 to 0.3,
    // 0.32 to 0.64 and 0.66 to 0.98, with couplings' worth of space between. The train faces left,
    // whereas the aeroplanes and boats in these sprites face right.
    const float top = h * 0.2f, rail = h * 0.96f;
    // The locomotive leads at the left: a rounded nose, a cab and a headlight.
    const float nose = w * 0.02f, locoEnd = w * 0.3f;
    px::Path loco;
    loco.moveTo({nose + w * 0.06f, top})
        .lineTo({locoEnd, top})
        .lineTo({locoEnd, rail - h * 0.2f})
        .lineTo({nose, rail - h * 0.2f})
        .quadTo({nose, top + h * 0.1f}, {nose + w * 0.06f, top})
        .close();
    outlinedFill(p, Shape::fill(loco), Paint::vertical(top, rail, Color::hex(0xFF6A5A), Color::hex(0xC8302A)),
                 Color::hex(0x5A1210), 2.5f);
    p.fill(Shape::roundedRect({nose + w * 0.05f, top + h * 0.12f}, {w * 0.08f, h * 0.22f}, 4.f),
           Color::hex(0xCDEBFF));
    p.fill(Shape::rect({nose, rail - h * 0.36f}, {locoEnd - nose, h * 0.06f}), Color::hex(0xFFE14D));
    glow(p, {nose + w * 0.01f, rail - h * 0.3f}, h * 0.12f, Color::hex(0xFFF6B0, 0.9f));
    // Wheels are sized by the height but placed by the width. Each pair just touches, being two
    // radii apart, and reaches up to the body's lower edge at rail - 0.2h. The first wheel starts
    // at 0.08w - 0.2h, so the image must be at least 2.5 times as wide as it is high.
    for (float dx : {w * 0.06f, w * 0.22f})
        for (float side : {-1.f, 1.f}) {
            const float x = nose + dx + side * h * 0.1f, r = h * 0.1f;
            p.fill(Shape::circle({x, rail - r}, r), Color::hex(0x2A2E36));
            p.fill(Shape::circle({x, rail - r}, r * 0.4f), Color::hex(0xA0A8B4));
        }
    // The cars' roofs are 0.04h lower than the locomotive's, which lets it stand out as the
    // leader.
    car(p, w * 0.32f, w * 0.64f, top + h * 0.04f, rail, Color::hex(0x3C8DFF), Color::hex(0xFFFFFF));
    car(p, w * 0.66f, w * 0.98f, top + h * 0.04f, rail, Color::hex(0x3CCF4E), Color::hex(0xFFFFFF));
}

void paintRiverBoat(PixelImage& image) {
    boat(image, Color::hex(0xFF6A4A), Color::hex(0xFFFFFF), false);
}
void paintSailboat(PixelImage& image) {
    boat(image, Color::hex(0xF4E8D8), Color::hex(0x3C8DFF), true);
}

void paintSmokePuff(PixelImage& image) {
    Painter p(image);
    const float w = float(image.width());
    // Both axes use the width, so the image is expected to be square. At 64 pixels the glow
    // reaches 32, just to the edges, and the denser core reaches 19; the core's highlight is
    // shifted to the upper left.
    glow(p, {w * 0.5f, w * 0.5f}, w * 0.5f, grey(1.f, 0.9f));
    p.fill(Shape::circle({w * 0.5f, w * 0.5f}, w * 0.3f),
           Paint::radial({w * 0.45f, w * 0.42f}, w * 0.34f, grey(1.f, 0.85f), grey(0.9f, 0.5f)));
}

}  // namespace content::art
