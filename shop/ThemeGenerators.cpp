#include "shop/ThemeGenerators.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "interface/Tags.h"

namespace {

constexpr float spawnLineX = -3.5f;  // one-way decorations enter here, left of the view
constexpr float edgeX = 5.f;         // trains and boats enter at ±edgeX
constexpr float trainY = -2.f;
constexpr int boatLimit = 6;  // two-sided movers on the river at most

// Counts `countdown` down by dt; when it passes below 0 it is drawn anew from [low, high] (the
// overshoot is dropped, so a long frame spawns once) and the result is true.
bool countDown(float& countdown, float dt, px::Random& random, float low, float high) {
    countdown -= dt;
    if (countdown >= 0) return false;
    countdown = random.range(low, high);
    return true;
}

// Clones a one-way decoration at the spawn line, y drawn from [low, high], under the generator;
// with pictures given, the clone shows one drawn at random.
void spawnOneWay(px::Behaviour& generator, px::Random& random, const px::SceneObject* original, float low,
                 float high, float rotation, const std::vector<px::Sprite>* pictures = nullptr) {
    if (!original) return;
    px::SceneObject& self = generator.object();
    const float y = random.range(low, high);
    px::SceneObject& clone = self.world().clone(*original, {spawnLineX, y, 0}, rotation, &self);
    if (pictures && !pictures->empty())
        if (auto* sprite = clone.getComponent<px::SpriteRenderer>())
            sprite->sprite =
                (*pictures)[static_cast<std::size_t>(random.range(0, static_cast<int>(pictures->size())))];
}

// The trains' and boats' side draw, height (fixed when yLow equals yHigh), limit check and spawn. mirrorLeft:
// the sprite is mirrored when the object enters at the left edge (trains), else when it enters at the right
// (boats).
void spawnTwoSided(px::Behaviour& generator, px::Random& random, px::Log& log,
                   const px::SceneObject* original, float yLow, float yHigh, std::size_t limit,
                   bool mirrorLeft) {
    px::SceneObject& self = generator.object();
    const int side = random.range(0, 2);
    const float x = side == 0 ? edgeX : -edgeX;
    const float y = yLow == yHigh ? yLow : random.range(yLow, yHigh);
    const std::size_t crossing =
        self.world().countWithTag(tags::Inst_Left) + self.world().countWithTag(tags::Inst_Right);
    if (crossing >= limit) {
        log.error("Error");
        return;
    }
    if (!original) return;
    px::SceneObject& clone = self.world().clone(*original, {x, y, 0}, 0, &self);
    const bool fromLeft = x < 0;
    clone.setTag(std::string(fromLeft ? tags::Inst_Left : tags::Inst_Right));
    if (auto* sprite = clone.getComponent<px::SpriteRenderer>()) sprite->flipX = fromLeft == mirrorLeft;
}

}  // namespace

void BgNatureScript::update() {
    if (countDown(GenTime, time().deltaTime, random(), 4, 8))
        spawnOneWay(*this, random(), Cloude, 0, 4.1f, 0, &clodeSprite);
}

void BgThreeScript::update() {
    if (countDown(GenTime, time().deltaTime, random(), 1, 5))
        spawnOneWay(*this, random(), Baloon, 1.5f, 4, 0, &BaloonSprite);
}

void BGFourScript::update() {
    if (countDown(GenTime, time().deltaTime, random(), 5, 15))
        spawnOneWay(*this, random(), aerrowPlane, 1.5f, 4, object().transform().rotation() - 17.f);
}

void BGIndustryScript::awake() {
    GenTime = 1;
    if (chimny1) chimny1->play();
    if (chimny2) chimny2->play();
}

void BGIndustryScript::update() {
    if (countDown(GenTime, time().deltaTime, random(), 5, 15))
        spawnOneWay(*this, random(), Cloud, 1.5f, 4, 0);
}

void TrainBackgroundScript::update() {
    const float dt = time().deltaTime;
    trainGentime -= dt;
    if (countDown(GenTime, dt, random(), 5, 15)) spawnOneWay(*this, random(), Cloude, 1.5f, 4, 0);
    if (trainGentime < 0) {
        trainGentime = random().range(5.f, 6.f);
        // One train at a time: any train or boat still crossing blocks the next.
        spawnTwoSided(*this, random(), log(), train, trainY, trainY, 1, true);
    }
}

void BGRiverScript::update() {
    const float dt = time().deltaTime;
    BoatGentime -= dt;
    if (countDown(GenTime, dt, random(), 5, 15)) spawnOneWay(*this, random(), Cloude, 1.5f, 4, 0);
    if (BoatGentime < 0) {
        BoatGentime = random().range(5.f, 6.f);
        spawnTwoSided(*this, random(), log(), Boat, -2.75f, -2.4f, boatLimit, false);
    }
}
