#pragma once
// PlayField: the real play scene with hand-placed stones and bullets, for tests of hits, coins,
// the ground and the generator. Stones are clones of the generator's own templates.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Text.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "play/BallScript.h"
#include "play/EnimyGenScript.h"
#include "play/GunScript.h"
#include "tests/support/GameFixture.h"

class PlayField : public GameFixture {
public:
    // Index of a stone template in the generator's list; Heavy, the authored-speed stone, is
    // not in the list (it is never released) but stays among the scene's templates.
    enum Kind { Big = 0, Small = 1, Heavy = 2 };
    // The template of a stone kind in a built play scene.
    static const px::SceneObject& stoneTemplate(px::World& world, Kind kind) {
        if (kind != Heavy) return *world.findObjectOfType<EnimyGenScript>()->stone.at(kind);
        for (const auto& t : world.templates())
            if (t->tag() == tags::Enimy0) return *t;
        throw std::runtime_error("no authored-speed stone template");
    }

protected:
    // The play scene running (finger down and moving). Holding stones, the generator releases
    // none (until a level-up); holding fire, the cannon does not shoot.
    void play(bool holdStones = true, bool holdFire = true) {
        load(scenes::PlayScene);
        if (holdStones) gen().GenTimer = 1e9f;
        if (holdFire) gun().gameRunning_status = false;
        touchDown(540, 600);
        touchMove(560, 600);
    }
    EnimyGenScript& gen() {
        auto* g = world().findObjectOfType<EnimyGenScript>();
        if (!g) throw std::runtime_error("no stone generator");
        return *g;
    }
    GunScript& gun() {
        px::SceneObject* cannon = world().findWithTag(tags::Player);
        if (!cannon) throw std::runtime_error("no cannon");
        return *cannon->getComponent<GunScript>();
    }
    // A stone of the given kind named `life`, its life text and label set to `life`, started.
    px::SceneObject& stone(Kind kind, const std::string& life, px::Vec3 at = {300, 1300, 0}) {
        px::SceneObject& s = world().clone(stoneTemplate(world(), kind), at, 0, world().findByName("Canvas"));
        s.setName(life);
        for (px::Text* t : px::Text::inSubtree(s)) t->text = life;
        step();
        return s;
    }
    // A bullet of the cannon's first kind, started (it lives 2 s).
    px::SceneObject& bullet(px::Vec3 at = {900, 300, 0}) {
        px::SceneObject& b = world().clone(*gun().bltPrefeb[0], at, 0, world().findByName("bulletgen"));
        step();
        return b;
    }
    // The bullet entering the stone's trigger area, as the physics step reports it.
    void hit(px::SceneObject& s, px::SceneObject& b) {
        s.getComponent<BallScript>()->onTrigger(*b.getComponent<px::CapsuleCollider>());
    }
    std::string lifeText(const px::SceneObject& s) { return px::Text::inSubtree(s).at(0)->text; }
    std::string lifeLabel(const px::SceneObject& s) { return px::Text::inSubtree(s).at(1)->text; }
    std::vector<px::SceneObject*> tagged(std::string_view tag) { return world().findAllWithTag(tag); }
    std::size_t bigOrSmall() {
        return world().countWithTag(tags::Enimy2) + world().countWithTag(tags::Enimy1);
    }
    std::size_t allStones() { return bigOrSmall() + world().countWithTag(tags::Enimy0); }
    // Steps until the generator has released `count` stones in this level; false after maxFrames.
    bool runUntilReleased(int count, int maxFrames = 120) {
        for (int i = 0; i < maxFrames && gen().next_stn < count; ++i) step();
        return gen().next_stn >= count;
    }
    // On an empty field: the level's points scored (and the target lowered to them if needed),
    // then the frames of the level-up and of the next level's computation.
    void completeLevel(std::int64_t scored) {
        gen().level_target_completed = scored;
        gen().Temp_target = std::min<std::int64_t>(gen().Temp_target, scored);
        step(2);
    }
    // Removes every stone of the three kinds (at the end of the next frame).
    void clearStones() {
        for (std::string_view tag : {tags::Enimy0, tags::Enimy1, tags::Enimy2})
            for (px::SceneObject* s : tagged(tag)) world().destroy(*s);
    }
};
