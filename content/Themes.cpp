// The theme templates: each theme is its picture at the view's size, carrying the generator that
// keeps it alive and the templates of what that generator spawns.
#include "content/Themes.h"

#include "content/Build.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ParticleEffect.h"
#include "interface/Tags.h"
#include "shop/BackgroundManager.h"
#include "shop/ThemeGenerators.h"
#include "shop/ThemeMovers.h"

namespace content {

namespace {

using catalog::DecorationPiece;
using catalog::PieceRole;
using catalog::ThemeEntry;
using catalog::ThemeLife;

// Draw orders in world space: the picture, then what drifts over it, nearer things later.
constexpr int pictureOrder = -100, smokeOrder = -96, cloudOrder = -94, flyerOrder = -92, groundOrder = -90;

// The pieces of a theme with one role.
std::vector<const DecorationPiece*> piecesOf(const ThemeEntry& theme, PieceRole role) {
    // The pointers refer to the catalogue entry's own pieces and keep their listed order, so
    // front() is the first piece of the role in the catalogue.
    std::vector<const DecorationPiece*> out;
    for (const DecorationPiece& piece : theme.decoration)
        if (piece.role == role) out.push_back(&piece);
    return out;
}

px::Sprite pieceSprite(px::Engine& engine, const ThemeEntry& theme, const DecorationPiece& piece) {
    return px::Sprite::whole(texture(engine, catalog::pieceTexture(theme, piece), theme.displayName));
}

// The template of a decoration with its mover; it shows the first piece of its role.
template <class Mover>
const px::SceneObject* decoration(px::Engine& engine, const ThemeEntry& theme, PieceRole role,
                                  const char* name, int order) {
    const std::vector<const DecorationPiece*> pieces = piecesOf(theme, role);
    // A theme without a piece of this role gets no template, and the generator's field is then
    // null.
    if (pieces.empty()) return nullptr;
    const DecorationPiece& piece = *pieces.front();
    px::SceneObject& o = engine.world().createTemplate(name, px::Space::World);
    auto& sprite = o.addComponent<px::SpriteRenderer>();
    sprite.sprite = pieceSprite(engine, theme, piece);
    // The height follows from the picture's pixel proportions: a 300 x 150 piece with a world
    // width of 2 becomes 2 x 1 units.
    sprite.size = {piece.worldWidth, piece.worldWidth * float(piece.height) / float(piece.width)};
    sprite.sortingOrder = order;
    o.addComponent<Mover>();
    return &o;
}

// Every picture of a role, for the generators that draw one per clone.
std::vector<px::Sprite> spritesOf(px::Engine& engine, const ThemeEntry& theme, PieceRole role) {
    // The list is in catalogue order and includes the first piece, the one the template itself
    // shows. It is empty when the theme has no such piece.
    std::vector<px::Sprite> out;
    for (const DecorationPiece* piece : piecesOf(theme, role))
        out.push_back(pieceSprite(engine, theme, *piece));
    return out;
}

// A chimney's smoke: soft puffs rising from the chimney top, drifting right with the wind.
px::ParticleEffect& smoke(px::Engine& engine, px::SceneObject& theme, const ThemeEntry& entry,
                          const char* name, px::Vec2 at) {
    // Unlike the other decorations, which are templates of their own, the smoke is a child of the
    // theme object. Its position is therefore relative to the picture's centre.
    px::SceneObject& o = engine.world().create(name, theme);
    o.transform().setLocalPosition({at.x, at.y, 0});
    auto& fx = o.addComponent<px::ParticleEffect>();
    fx.looping = true;
    // The effect does not start by itself. The generator receives it through chimny1 or chimny2
    // and can start it from there.
    fx.playOnAwake = false;
    fx.duration = 5;
    fx.rate = 7;
    fx.lifetime = {2.6f, 3.6f};
    fx.speed = {0.3f, 0.5f};
    fx.direction = 90;
    fx.spread = 24;
    fx.radius = 0.05f;
    // This pull points right and slightly up, so it acts as the wind that bends the rising puffs.
    fx.gravity = {0.16f, 0.02f};
    fx.startSize = 0.22f;
    fx.endSize = 1.f;
    fx.startColor = px::Color{0.96f, 0.96f, 0.96f, 0.9f};
    // Alpha ends at 0, so a puff has faded out completely when its lifetime is over and does not
    // vanish abruptly.
    fx.endColor = px::Color{0.8f, 0.8f, 0.82f, 0};
    // At 7 puffs a second living at most 3.6 seconds, about 25 are alive at once, so this limit
    // does not cut the plume short.
    fx.maxParticles = 60;
    const std::vector<const DecorationPiece*> puff = piecesOf(entry, PieceRole::Smoke);
    if (!puff.empty())
        fx.texture = texture(engine, catalog::pieceTexture(entry, *puff.front()), entry.displayName);
    fx.sortingOrder = smokeOrder;
    return fx;
}

// Adds the theme's generator, wired to its decoration templates.
void addLife(px::Engine& engine, px::SceneObject& o, const ThemeEntry& theme, px::Vec2 pictureWorld) {
    // A ThemeLife value without a case here would leave its theme as a still picture. The names
    // given to the templates and the generator fields differ between cases, so a new case has to
    // match the fields of its own generator.
    switch (theme.life) {
        case ThemeLife::None:
            break;
        case ThemeLife::Nature: {
            auto& g = o.addComponent<BgNatureScript>();
            g.Cloude = decoration<CloudeScript>(engine, theme, PieceRole::Cloud, "Cloude", cloudOrder);
            // The generator gets the whole set of cloud pictures besides the template, which
            // carries only the first one.
            g.clodeSprite = spritesOf(engine, theme, PieceRole::Cloud);
            break;
        }
        case ThemeLife::Balloons: {
            auto& g = o.addComponent<BgThreeScript>();
            g.Baloon = decoration<BaloonScript>(engine, theme, PieceRole::Balloon, "Baloon", flyerOrder);
            g.BaloonSprite = spritesOf(engine, theme, PieceRole::Balloon);
            break;
        }
        case ThemeLife::Aeroplanes: {
            auto& g = o.addComponent<BGFourScript>();
            g.aerrowPlane =
                decoration<AerrowPlaneScript>(engine, theme, PieceRole::Plane, "aerrowPlane", flyerOrder);
            break;
        }
        case ThemeLife::Industry: {
            auto& g = o.addComponent<BGIndustryScript>();
            // No sprite list goes with this template, unlike in the Nature case, so the generator
            // is handed only the first Cloud piece.
            g.Cloud = decoration<CloudeScript>(engine, theme, PieceRole::Cloud, "Cloud", cloudOrder);
            // The chimney tops of the picture, from its design coordinates to world units.
            auto top = [&](float designX) {
                // Design coordinates start at the top left with y down, while world coordinates
                // start at the picture's centre with y up, hence the two opposite subtractions. On
                // a 9:16 screen the picture is 5.85 x 10.4 units, so the chimney at design (150,
                // 470) lands at about (-1.3, 0.11).
                return px::Vec2{(designX / 540.f - 0.5f) * pictureWorld.x,
                                (0.5f - art::kFactoryChimneyTop / 960.f) * pictureWorld.y};
            };
            g.chimny1 = &smoke(engine, o, theme, "chimny1", top(art::kFactoryChimneys[0]));
            g.chimny2 = &smoke(engine, o, theme, "chimny2", top(art::kFactoryChimneys[1]));
            break;
        }
        case ThemeLife::Train: {
            auto& g = o.addComponent<TrainBackgroundScript>();
            g.Cloude = decoration<CloudeScript>(engine, theme, PieceRole::Cloud, "Cloude", cloudOrder);
            g.train = decoration<TrainScript>(engine, theme, PieceRole::Train, "train", groundOrder);
            break;
        }
        case ThemeLife::River: {
            auto& g = o.addComponent<BGRiverScript>();
            g.Cloude = decoration<CloudeScript>(engine, theme, PieceRole::Cloud, "Cloude", cloudOrder);
            g.Boat = decoration<BoatScript>(engine, theme, PieceRole::Boat, "Boat", groundOrder);
            break;
        }
    }
}

}  // namespace

std::vector<const px::SceneObject*> makeThemeTemplates(px::Engine& engine) {
    // The pictures have to be in the texture library before the loop below asks for them by
    // textureStem.
    ensureThemePictures(engine);
    const px::Screen s = engine.screen();
    const float height = viewHeight * pictureCover;
    // The width follows the screen's shape: 1080 x 1920 gives 5.85 x 10.4 units, 1080 x 2400 gives
    // 4.68 x 10.4. It is computed once per call, so templates already built keep their size if the
    // screen changes later.
    const px::Vec2 pictureWorld{height * float(s.width) / float(s.height), height};
    std::vector<const px::SceneObject*> out;
    for (const ThemeEntry& theme : catalog::themes) {
        px::SceneObject& o =
            engine.world().createTemplate("Theme_" + std::string(theme.displayName), px::Space::World);
        o.transform().setPosition({0, 0, -10});
        auto& sprite = o.addComponent<px::SpriteRenderer>();
        sprite.sprite = px::Sprite::whole(texture(engine, theme.textureStem, tags::Background));
        sprite.size = pictureWorld;
        sprite.sortingOrder = pictureOrder;
        addLife(engine, o, theme, pictureWorld);
        // One template is added per catalogue entry, with none skipped, so a position in this list
        // equals the theme index. Leaving a theme out here would shift the indices after it.
        out.push_back(&o);
    }
    return out;
}

BackgroundManager& buildBackgroundManager(px::Engine& engine) {
    px::SceneObject& o = engine.world().create("BackgroundManager", px::Space::World);
    auto& manager = o.addComponent<BackgroundManager>();
    // The list is filled right after the component is added, because the manager needs it when the
    // scene starts.
    manager.NewBackgrounds = makeThemeTemplates(engine);
    return manager;
}

}  // namespace content
