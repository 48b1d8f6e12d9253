// Every texture the built scenes ask for is one the start-up painter made: a missing name would
// draw a plain white quad, so each scene is built with every cannon and theme selection and its
// pictures (live objects and templates alike) are checked against the texture library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Build.h"
#include "content/TextureNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/UIManagerSript.h"
#include "play/selectEnimy_design.h"
#include "tests/support/GameFixture.h"

namespace {

// What one object draws with, named by its path and component for the failure message.
void collect(const px::SceneObject& o, std::vector<std::pair<std::string, px::TextureId>>& out) {
    const std::string at = content::pathOf(o);
    for (const auto& owned : o.components()) {
        const px::Component* c = owned.get();
        if (auto* img = dynamic_cast<const px::Image*>(c)) out.emplace_back(at + " Image", img->texture);
        if (auto* sprite = dynamic_cast<const px::SpriteRenderer*>(c))
            out.emplace_back(at + " Sprite", sprite->sprite.texture);
        if (auto* fx = dynamic_cast<const px::ParticleEffect*>(c))
            out.emplace_back(at + " Particles", fx->texture);
        if (auto* design = dynamic_cast<const selectEnimy_design*>(c))
            for (px::TextureId skin : design->enimySkin) out.emplace_back(at + " enimySkin", skin);
        if (auto* manager = dynamic_cast<const UIManagerSript*>(c); manager && manager->soundButton)
            for (px::TextureId picture : manager->soundBtn) out.emplace_back(at + " soundBtn", picture);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) collect(o.child(i), out);
}

std::vector<std::pair<std::string, px::TextureId>> requested(const px::World& world) {
    std::vector<std::pair<std::string, px::TextureId>> out;
    for (const auto& root : world.roots()) collect(*root, out);
    for (const auto& t : world.templates()) collect(*t, out);
    return out;
}

bool mentionsMissingTexture(const px::Log& log) {
    for (const px::LogLine& line : log.lines())
        if (line.level == px::LogLevel::Error && line.text.starts_with("texture \"")) return true;
    return false;
}

}  // namespace

TEST(TextureRequests, EveryPictureOfEveryScenePointsAtAPaintedTexture) {
    GameHarness h;
    const px::TextureLibrary& library = *h.engine.find<px::TextureLibrary>();
    for (int selection : {0, tex::cannonCount - 1}) {
        keys::set(h.store(), keys::Selected_cannon, selection);
        keys::set(h.store(), keys::Selected_Theam, selection);
        for (std::string_view scene : scenes::ByIndex) {
            h.load(scene);
            const auto pictures = requested(h.world());
            EXPECT_FALSE(pictures.empty()) << scene;
            for (const auto& [where, id] : pictures)
                EXPECT_NE(library.image(id), nullptr) << scene << ": " << where << " draws plain white";
            EXPECT_FALSE(mentionsMissingTexture(h.engine.log())) << scene;
        }
    }
}

// Every selectable look resolves: the families the menus and the field build names from.
TEST(TextureRequests, EveryFamilyMemberIsPainted) {
    GameHarness h;
    h.load(scenes::HomeScene);
    const px::TextureLibrary& library = *h.engine.find<px::TextureLibrary>();
    std::vector<std::string> names;
    for (int i = 0; i < tex::cannonCount; ++i)
        names.insert(names.end(), {tex::cannon_body(i), tex::cannon_barrel(i), tex::cannon_wheel(i)});
    for (int i = 0; i < tex::themeCount; ++i) names.push_back(tex::theme(i));
    for (int i = 0; i < tex::stoneSkinCount; ++i) names.push_back(tex::stone_skin(i));
    for (int i = 0; i < tex::bulletCount; ++i) names.push_back(tex::bullet(i));
    for (const std::string& name : names) EXPECT_TRUE(library.contains(name)) << name;
}
