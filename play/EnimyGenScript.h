#pragma once
// EnimyGenScript: runs the levels of the play scene. It computes each level's points, cuts them
// into 8 to 11 stone lives, releases the stones from the top corners, counts the points scored,
// and on a cleared field advances the saved level and opens the level-complete dialog.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Text;
}
class UIManagerSript;
class ProcessBarScript;

class EnimyGenScript : public px::BehaviourOf<EnimyGenScript> {
public:
    // Authored references.
    std::vector<const px::SceneObject*> stone;           // stone kinds; index 0 the big stone
    px::ObjectHandle perant;                             // new stones go under its parent
    const px::SceneObject* level_Change_Enim = nullptr;  // level-change animation template
    px::ObjectHandle levelPanel;                         // its first child is the level label
    px::ComponentRef<px::Text> level_enim_txt;           // "Level " + the new level
    px::ObjectHandle leveComplateDialog;                 // the level-complete dialog

    // Working state.
    px::Vec3 leftCreat{-570, 950, 0};
    px::Vec3 RightCreat{570, 950, 0};
    float GenTimer = 2;
    static constexpr std::array<int, 9> rend_multiplayer{10, 20, 15, 25, 30, 35, 40, 45, 50};
    std::vector<int> stone_life_ary;
    std::array<int, 30> stoneTo_gen{};
    int next_stn = 0;
    double St_life = 0;
    int getlevel = 1;
    int level_point = 0;
    double genrated_point = 0;
    std::int64_t Temp_target = 0;
    std::int64_t level_target_completed = 0;  // points scored in this level
    int nextLevelFlag = 1;
    int gen_flag = 0;
    int leveComplateDialogActive = 2;  // 2 first level, 0 dialog due, 1 showing
    std::vector<px::Text*> txt;
    px::ComponentRef<UIManagerSript> uIManagerSript;
    px::ComponentRef<ProcessBarScript> processBarScript;
    std::string curent_scene;

    void awake() override;
    void start() override;
    void update() override;

    // Computes level_point for the saved level, then cuts it into stone lives.
    void targetPointCaculation();
    // Cuts level_point into stone lives and kinds; sets Temp_target and the bar's MaxXp.
    void RendomStone_life();
    // Timed sequence: 1 s of game time, then the stone's gravity scale becomes 1.
    px::Sequence addGravityOnBall(px::ObjectHandle ball);
    // The level-complete dialog's buttons: "Home" or "Continue".
    void levelComplateDialog_Buttons(const std::string& b);

    // Level points for level L from the stored base B (see targetPointCaculation); the table
    // of the level ranges, with `draw` giving the random parts.
    static int levelPoints(int L, int B, int multiplierDraw, int highDraw);

private:
    void levelUp();
    void release();
};
