#pragma once
// GunScript: the cannon. It follows the finger along its height line, fires bullets with a
// sideways spread at the saved fire speed, pauses the play scene when the finger lifts, starts
// play from the home screen, and ends the run when a stone touches it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace px {
class Animator;
class Collider;
class Image;
}  // namespace px
class EnimyGenScript;
class UIManagerSript;
class GameScript;
class ADManager;

class GunScript : public px::BehaviourOf<GunScript> {
public:
    // True while the revival animation plays; shots then leave the "BulletHit" trigger alone.
    bool IsAliveAnimationRun = false;
    // Bullet templates; one of them, drawn at set-up, serves the whole life of the cannon.
    std::vector<const px::SceneObject*> bltPrefeb;
    // The pause overlay template.
    const px::SceneObject* pouseEnimation = nullptr;
    // The cannon's main collider (authored).
    px::ComponentRef<px::Collider> player_colider;

    // Working state, public as collaborators read and write it.
    px::ObjectHandle distFrom;         // the object tagged "LeftWall"
    px::ObjectHandle target;           // "target": its y is the height line
    px::ObjectHandle bulletPOint;      // "bulletgen": every bullet becomes its child
    float timer = 0;                   // firing accumulator, s
    float dist = 0;                    // this frame's distance to the left wall
    float moveDist = 0;                // distance to the left wall when the finger last rested
    GameScript* gameScript = nullptr;  // offline earnings of the home scene, when present
    int pos_flag = 0;                  // step of the spread cycle
    px::Touch touch{};                 // copy of touch 0 of this frame
    px::Vec2 gunPos{};                 // where the finger wants the cannon
    px::ComponentRef<EnimyGenScript> enimyGenScript;
    px::ComponentRef<UIManagerSript> UIManager;
    std::string curent_scene;
    bool gameRunning_status = true;    // the cannon may fire
    float fireSpeed = 3;               // shots per second
    int randomBullet = 0;              // index into bltPrefeb
    bool pouse_flag = false;           // the pause overlay is up
    px::ObjectHandle pouse;            // the live pause overlay
    float fireRate = 0;                // s between shots
    bool gameover = false;             // a stone has hit the cannon
    ADManager* adManager = nullptr;    // ads manager, when present
    float bulletH = 40, bulletW = 40;  // bullet size terms
    px::ComponentRef<px::Animator> CannonAnimetions;
    px::ComponentRef<px::Image> image;   // the cannon's picture, taken when the revival guard ends
    px::ObjectHandle gameOver_pnl;       // "gameOver_panel"
    px::ObjectHandle gameOverPanel_btn;  // its child 0, the panel content

    void awake() override;
    void start() override;
    void update() override;
    void onCollision(const px::Contact& contact) override;
    void remapReferences(const px::CloneMap& map) override;

    // Follows the finger, resumes from pause, starts play from the home screen.
    void getTouchInput();
    // Timed sequence: 0.01 s of game time, then the sideways nudge of one bullet.
    px::Sequence changeBullet_Pos(px::ObjectHandle bullet_pos, float RPS);
    // Sideways nudge of one bullet by the spread cycle for fire speed RPS.
    void boolpos(px::ObjectHandle bullet, float RPS);
    // Authored event: the revival animation has ended.
    void isAliveAnimation() { IsAliveAnimationRun = false; }
    // Authored event: vibrates the device once.
    void vibratePhone();
    // Timed sequence: fills the game-over panel for the extra-life flag U.
    px::Sequence changBtnText(int getExtralife_Used);
    // Timed sequence: the end of the revival guard (colliders back, picture opaque).
    px::Sequence activePlayer_colider();
    // Timed sequence: 1 s of game time, then shows the game-over panel.
    px::Sequence GameOver();

    // The sideways offset for fire speed S at spread step flag, and the next step; false when
    // the speed has no spread or the step is not part of its cycle.
    static bool spreadStep(float S, int flag, float& offset, int& next);

private:
    std::vector<px::SceneObject*> wheels_;  // reused every frame
    void fire();
    void rotateWheels();
    void pause();
    bool dialogShowing() const;
    void hit();
};
