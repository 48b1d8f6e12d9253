// Children with fixed roles sit where the behaviours look for them: the built play scene is
// checked role by role, so reordering a panel's children fails here instead of showing the
// wrong button.
#include <gtest/gtest.h>

#include <string>

#include "interface/SceneNames.h"
#include "interface/Tags.h"
#include "play/CannonRoles.h"
#include "play/GameOverPanelRoles.h"
#include "play/LevelPanelRoles.h"
#include "tests/support/GameFixture.h"

namespace {

template <class Role>
struct RoleCase {
    Role role;
    const char* name;
};

template <class Role, std::size_t N>
void expectRoles(const px::SceneObject& parent, const RoleCase<Role> (&cases)[N]) {
    for (const RoleCase<Role>& c : cases) {
        ASSERT_TRUE(parent.hasChild(c.role)) << parent.name() << " lacks " << c.name;
        EXPECT_EQ(parent.child(c.role).name(), c.name) << parent.name();
    }
}

class ChildRolesTest : public GameFixture {
protected:
    void SetUp() override { load(scenes::PlayScene); }
};

}  // namespace

TEST_F(ChildRolesTest, GameOverPanel) {
    px::SceneObject& panel = object("gameOver_panel");
    expectRoles(panel, {RoleCase<GameOverPanelChild>{GameOverPanelChild::Content, "gameOverPanel_btn"}});
    const RoleCase<GameOverRole> roles[] = {
        {GameOverRole::Title, "gameover_title"},
        {GameOverRole::ExtraLife, "btnExtraLife_gameoverPanel"},
        {GameOverRole::Retry, "btnClose_gameoverPanel_noAD"},
        {GameOverRole::Banner, "gameover_face"},
        {GameOverRole::Level, "gameover_level"},
    };
    expectRoles(panel.child(GameOverPanelChild::Content), roles);
}

TEST_F(ChildRolesTest, LevelPanelAndCannon) {
    expectRoles(object("LevelPanel"), {RoleCase<LevelPanelRole>{LevelPanelRole::LevelText, "LevelText"}});
    px::SceneObject* cannon = world().findWithTag(tags::Player);
    ASSERT_NE(cannon, nullptr);
    expectRoles(*cannon, {RoleCase<CannonChild>{CannonChild::Shadow, "shadow"},
                          RoleCase<CannonChild>{CannonChild::Barrel, "barrel"}});
}

// Building every scene places each role where it belongs (content reports a misplaced one).
TEST(ChildRoles, NoSceneBuildsAChildOutOfPlace) {
    GameHarness h;
    for (std::string_view scene : scenes::ByIndex) {
        h.load(scene);
        for (const px::LogLine& line : h.engine.log().lines())
            EXPECT_EQ(line.text.find("its role is child"), std::string::npos) << scene << ": " << line.text;
    }
}
