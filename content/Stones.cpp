// Stone, coin and effect templates.
#include <string>

#include "content/Build.h"
#include "content/Layers.h"
#include "content/Templates.h"
#include "content/TextureNames.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ParticleEffect.h"
#include "interface/Tags.h"
#include "play/BallScript.h"
#include "play/DustCloudScript.h"
#include "play/GoldCoinScript.h"
#include "play/selectEnimy_design.h"

namespace content {

namespace {

// Base of a stone's four layers: base picture 10, skin 11, life text 12, label 13. Dust at 5 and
// coins at 15 leave that range free, so keep new stone layers below 15.
constexpr int stoneOrder = 10;

// What differs between the stone templates. Radius and label are in the template's own units,
// before the parent's scale is applied.
struct StoneKind {
    const char* name;
    std::string_view tag;
    float radius;
    float label;  // font size of the life label
    float mass;
};

// Built on the first call and shared afterwards; makeStone copies the colours into each design
// component.
const std::vector<px::Color>& stoneColors() {
    static const std::vector<px::Color> colors{px::Color::hex(0xff4d5a), px::Color::hex(0xff8a1f),
                                               px::Color::hex(0xffcf1f), px::Color::hex(0x4cd964),
                                               px::Color::hex(0x22c7e8), px::Color::hex(0x4d7cff),
                                               px::Color::hex(0xa05cff), px::Color::hex(0xff5cb8)};
    return colors;
}

// Builds one stone template with two circles on a single body: a solid one that bounces off field
// and cannon, and a slightly larger trigger that only bullets meet. BallScript is not added here
// but by makeStoneTemplates, since it needs the finished small stone and coin.
px::SceneObject& makeStone(px::Engine& engine, const StoneKind& kind) {
    px::SceneObject& s = engine.world().createTemplate(kind.name, px::Space::Field);
    s.setTag(kind.tag);
    px::BodySettings body;
    body.mass = kind.mass;
    body.angularDrag = 0;
    body.fixedRotation = true;  // the stone's own spin is the script's slow turn
    s.addComponent<px::Body>(body);
    px::ColliderSettings solid;
    // Without friction, sliding along a wall or the ground does not slow the stone.
    solid.friction = 0;
    // A little springier than elastic: a wall returns a stone faster than it came, so one sent
    // right at the least horizontal speed comes back from the right wall clearly above it and
    // crosses the field (the ground sets the vertical speed after every bounce anyway).
    solid.bounciness = 1.25f;
    solid.layer = layers::stone;
    solid.collidesWith = layers::stoneMeets;
    s.addComponent<px::CircleCollider>(kind.radius, solid);
    // The trigger reaches 4 units beyond the solid circle, 96 against 92 for the small stone.
    // Being a trigger, it reports a bullet's touch without pushing either of them.
    px::ColliderSettings area;
    area.isTrigger = true;
    area.layer = layers::stoneArea;
    area.collidesWith = layers::stoneAreaMeets;
    s.addComponent<px::CircleCollider>(kind.radius + 4, area);
    auto& look = s.addComponent<px::Image>();
    look.texture = texture(engine, tex::stone_base, kind.name);
    // The picture is a little wider than the solid circle: at radius 92 it is 202.4 across against
    // 184, so about 9 units overhang on each side.
    look.size = {kind.radius * 2.2f, kind.radius * 2.2f};
    look.sortingOrder = stoneOrder;
    px::Image& skin = image(s, "enimy", tex::stone_skin(0), look.size, colors::white, {}, stoneOrder + 1);
    // The life text keeps the exact life; it stays active but invisible. The label is what players read.
    text(s, "lifeText", "0", kind.label, {}, px::Color{1, 1, 1, 0}, stoneOrder + 2, 0);
    // Outline and width limit follow the stone's size: the small stone's font of 74 gives an
    // outline of 6.66, and its radius of 92 a limit of 156.4, inside the 184 diameter.
    px::Text& label =
        text(s, "lifeLabel", "0", kind.label, {}, colors::white, stoneOrder + 3, kind.label * 0.09f);
    label.upright = true;
    label.maxWidth = kind.radius * 1.7f;  // "2.21 K" and longer labels stay inside the stone
    auto& design = s.addComponent<selectEnimy_design>();
    // Loads every skin up front so that the design component can pick one without the engine at
    // hand. The skin image starts with number 0, and design.enimy points at it so that it can be
    // changed on a clone.
    for (int i = 0; i < tex::stoneSkinCount; ++i)
        design.enimySkin.push_back(texture(engine, tex::stone_skin(i), kind.name));
    design.enimy = &skin;
    const auto& colors = stoneColors();
    design.BColor.assign(colors.begin(), colors.end());
    return s;
}

// Plays a one-second effect in two parts: the glow swells to 1.2 within 0.25 seconds and is gone
// by 0.35, while the number keeps rising to 110 for the whole second.
const px::SceneObject* makeCoinEffect(px::Engine& engine) {
    px::SceneObject& fx = engine.world().createTemplate("coinPickup", px::Space::Field);
    image(fx, "glow", tex::coin_flash, {150, 150}, colors::gold.withAlpha(0.9f), {}, 40);
    text(fx, "value", "1", 54, {0, 40}, colors::gold, 41, 5);
    px::AnimationClip rise(1.f);
    rise.track(px::TrackProperty::Position, "value")
        .key(0, px::Vec2{0, 0})
        .key(1.f, px::Vec2{0, 110}, px::Ease::OutCubic);
    // The two equal keys hold the number fully opaque until 0.6 seconds, so it can be read before
    // it fades over the last 0.4.
    rise.track(px::TrackProperty::Alpha, "value").key(0, 1.f).key(0.6f, 1.f).key(1.f, 0.f);
    rise.track(px::TrackProperty::Scale, "glow")
        .key(0, px::Vec2{0.4f, 0.4f})
        .key(0.25f, px::Vec2{1.2f, 1.2f}, px::Ease::OutQuad);
    rise.track(px::TrackProperty::Alpha, "glow").key(0, 0.9f).key(0.35f, 0.f);
    animate(fx, "Rise", std::move(rise));
    return &fx;
}

// Adds an emitter that fires once. With a rate of 0, particles come from the burst alone, so each
// caller has to set burstCount. The parameter tex hides the namespace tex inside this function.
px::ParticleEffect& burst(px::SceneObject& o, px::Engine& engine, std::string_view tex) {
    auto& p = o.addComponent<px::ParticleEffect>();
    p.texture = texture(engine, tex, pathOf(o));
    p.looping = false;
    p.rate = 0;
    p.duration = 0.1f;
    p.sortingOrder = 50;
    return p;
}

// Layers three one-shot emitters: sparks that fall under gravity, slower stars and a single
// expanding ring. The root carries the sparks and the other two are children, so cloning the
// template brings all three.
const px::SceneObject* makeHitEffect(px::Engine& engine) {
    px::SceneObject& fx = engine.world().createTemplate("hitEffect", px::Space::World);
    auto& sparks = burst(fx, engine, tex::spark);
    sparks.burstCount = 22;
    sparks.lifetime = {0.3f, 0.6f};
    sparks.speed = {2.5f, 7.f};
    sparks.gravity = {0, -9};
    sparks.startSize = 0.38f;
    sparks.endSize = 0.04f;
    sparks.startColor = px::Color{1, 1, 0.85f, 1};
    // The second argument is the alpha, so the sparks turn orange and fade out together.
    sparks.endColor = px::Color::hex(0xff8a1f, 0);
    px::SceneObject& stars = engine.world().create("stars", fx);
    auto& twinkle = burst(stars, engine, tex::star_particle);
    twinkle.burstCount = 8;
    twinkle.lifetime = {0.4f, 0.8f};
    twinkle.speed = {1.f, 3.5f};
    twinkle.startSize = 0.5f;
    twinkle.endSize = 0.1f;
    twinkle.startColor = colors::white;
    twinkle.endColor = colors::gold.withAlpha(0);
    // Zero speed and equal lifetime bounds make this one still ring that grows from 0.6 to 2.4 in
    // 0.3 seconds.
    px::SceneObject& ring = engine.world().create("ring", fx);
    auto& flash = burst(ring, engine, tex::ring_flash);
    flash.burstCount = 1;
    flash.lifetime = {0.3f, 0.3f};
    flash.speed = {0, 0};
    flash.startSize = 0.6f;
    flash.endSize = 2.4f;
    flash.startColor = colors::white.withAlpha(0.9f);
    flash.endColor = colors::white.withAlpha(0);
    return &fx;
}

// Unlike the sparks, dust grows as it fades, from 0.45 to 1.2, and the small positive gravity
// lifts it. It replaces the shared order 50 with 5, putting it below the stones' orders.
const px::SceneObject* makeDust(px::Engine& engine) {
    px::SceneObject& fx = engine.world().createTemplate("dustCloud", px::Space::World);
    auto& dust = burst(fx, engine, tex::dust);
    dust.burstCount = 12;
    dust.lifetime = {0.5f, 0.9f};
    dust.speed = {0.6f, 1.8f};
    dust.direction = 90;
    dust.spread = 170;
    dust.radius = 0.25f;
    dust.gravity = {0, 0.6f};
    dust.startSize = 0.45f;
    dust.endSize = 1.2f;
    dust.startColor = px::Color{0.86f, 0.78f, 0.66f, 0.75f};
    dust.endColor = px::Color{0.86f, 0.78f, 0.66f, 0};
    dust.sortingOrder = 5;
    fx.addComponent<DustCloudScript>();
    return &fx;
}

}  // namespace

// Works in order of dependency: the coin needs its pickup effect, and the stones need the coin,
// the hit effect and the small stone. The templates stay owned by the world; t receives pointers
// only.
void makeStoneTemplates(px::Engine& engine, FieldTemplates& t) {
    // The cast is sound because makeCoinEffect creates a mutable object and merely returns it as
    // const. The field is non-const because the effect's text is changed at run time.
    t.coinEffect = const_cast<px::SceneObject*>(makeCoinEffect(engine));
    px::SceneObject& coin = engine.world().createTemplate("coin", px::Space::Field);
    coin.setTag(tags::Gold_Coin);
    px::BodySettings body;
    body.mass = 2;
    body.gravityScale = 120;
    coin.addComponent<px::Body>(body);
    px::ColliderSettings rim;
    rim.bounciness = 0.35f;
    rim.friction = 0.6f;
    rim.layer = layers::coin;
    rim.collidesWith = layers::coinMeets;
    // The collider is 56 across and the picture 64, so the drawn edge extends 4 units past the
    // contact circle.
    coin.addComponent<px::CircleCollider>(28.f, rim);
    auto& look = coin.addComponent<px::Image>();
    look.texture = texture(engine, tex::coin, "coin");
    look.size = {64, 64};
    look.sortingOrder = 15;
    coin.addComponent<GoldCoinScript>().coinEffect = t.coinEffect;
    // A 1440-wide screen gives 1.33, which draws the 64-unit coin about 85 wide. The coin carries
    // this scale itself, whereas stones get theirs from their parent.
    const float s = static_cast<float>(engine.screen().width) / 1080.f;  // authored for a 1080-wide field
    coin.transform().setLocalScale({s, s});
    t.coin = &coin;
    t.hitEffect = makeHitEffect(engine);
    t.dust = makeDust(engine);

    // Sizes before the stones' parent scales them (0.74 on the reference screen).
    px::SceneObject& small = makeStone(engine, {"smallStone", tags::Enimy1, 92, 74, 3});
    px::SceneObject& big = makeStone(engine, {"bigStone", tags::Enimy2, 128, 96, 5});
    px::SceneObject& odd = makeStone(engine, {"heavyStone", tags::Enimy0, 112, 84, 4});
    // Gives a stone its behaviour and the templates it clones. Each kind, the small stone
    // included, gets the small stone as cStone, which is why all three are built before any is
    // configured.
    auto configure = [&](px::SceneObject& s) {
        auto& ball = s.addComponent<BallScript>();
        ball.cStone = &small;
        ball.goldCoin = &coin;
        ball.Bullet_hitEffect = t.hitEffect;
        ball.MinVelocity_X = 160;
    };
    for (px::SceneObject* s : {&big, &small, &odd}) configure(*s);
    // The authored-speed stone keeps its own limits and gravity.
    auto* heavy = odd.getComponent<BallScript>();
    // These lines must follow the configure loop: it adds the BallScript that heavy points to, and
    // without it the pointer would be null.
    heavy->TargetVelocity_Y = 1750;
    heavy->MinVelocity_Y = 1350;
    heavy->TargetVelocity_X = 80;
    heavy->new_graviryScale = 190;
    t.smallStone = &small;
    // Only stones the generator counts are released: an uncounted one would let a level end
    // with it still on the field, under the level-complete dialog.
    t.stones = {&big, &small};
    t.authoredSpeedStone = &odd;
}

}  // namespace content
