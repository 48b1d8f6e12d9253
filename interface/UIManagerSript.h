#pragma once
// UIManagerSript: the interface manager of the home and play scenes. It places the chosen
// cannon, shows the coin total, level, score and high score, keeps the high score, enables the
// upgrade button when the coins suffice, and handles the device back key per scene.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"

namespace px {
class Animator;
class Button;
class Image;
class Text;
}  // namespace px
class EnimyGenScript;
class GameScript;
class ADManager;

class UIManagerSript : public px::BehaviourOf<UIManagerSript> {
public:
    // Authored references.
    px::ObjectHandle gameUpdate_panel;            // the update dialog
    px::ObjectHandle Exitgame_panel;              // exit confirmation of the home scene
    px::ComponentRef<px::Animator> contentPanel;  // slide-out menu, bool "isHidden"
    px::ComponentRef<px::Button> soundButton;     // sound on/off; its picture shows the state
    std::vector<const px::SceneObject*> Cannon;   // cannon templates by "Selected_cannon"
    px::ObjectHandle PlayerSpawnPos;              // the cannon's start marker
    px::ObjectHandle perent;                      // parent of the placed cannon
    px::ObjectHandle Tital_panel;                 // upgrade panel title strip
    px::ObjectHandle handeffectEnimation;         // home hand hint
    std::array<px::Color, 4> titalLineColor{};    // title colour per upgrade
    px::ComponentRef<px::Text> totalCoins;
    px::ComponentRef<px::Text> LevelText;
    px::ComponentRef<px::Text> highscore_text;
    px::ComponentRef<px::Text> proc_cur_level;
    px::ComponentRef<px::Text> proc_next_level;
    px::ComponentRef<px::Text> myScore_text;
    px::ComponentRef<px::Button> btn_Upgrade;
    std::array<px::TextureId, 2> soundBtn{};  // 0 sound off, 1 sound on

    // State.
    std::string totScr;
    std::string UpgradeFlag;
    float Fire_Speed = 3;
    int Fire_Power = 100;
    int Earn_Coin = 100;
    int Offline_Earning = 100;
    double HighScore = 0;
    int myScore = 0;  // the current run's score
    std::string curent_scene;
    px::Vec2 playerpos{};
    px::ObjectHandle levelPanel;  // "LevelPanel"
    int soundOff = 1;
    float upgrage_value = 0;
    float next_price = 0;
    float tempconvert_totscore = 0;
    float tempup_value = 0;
    std::string temp_upGrdValue;
    std::string tempUpgradeValue_text;
    bool checkupdate = false;
    px::ObjectHandle upBtn_tital;        // "btntital_text"
    px::ObjectHandle upBtn_curLPower;    // "amt_text"
    px::ObjectHandle UpgradeValue_text;  // "UpgradeValue_text"
    px::ObjectHandle fireSpeedButton;    // "FireSpeed", the first selector
    px::ComponentRef<EnimyGenScript> enimyGenScript;
    GameScript* gameScript = nullptr;  // offline earnings, when present
    ADManager* adManager = nullptr;    // ads, when present
    int cannon_no = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onQuit() override;

    // The interface buttons' handler, dispatching on the button's name.
    void buttonClicks(const std::string& btn);
    // Flips the slide-out menu's "isHidden".
    void ToggleMenu();
    // Refreshes the rewarded-video readiness before the game-over panel is filled.
    void requestVideo_Ad();
    // The ad manager's rewarded-video readiness; false while no ad manager exists.
    bool rewardedVideoReady() const;
    // Timed sequence: 1.5 s of game time, then the level label shows again.
    px::Sequence levelTextVisibel();
    // Timed sequence: opens gameUpdate_panel when a different version is announced, this is
    // the launch's first home visit and no earnings panel is up; then waits 0.5 s.
    px::Sequence active_updatePanel();
    // Formats a price into tempUpgradeValue_text.
    void upgradeButton_valueCOnverter(float value);
    // Timed sequence: revives the hit cannon (panel hidden, cannon running, revival animation),
    // then after 0.01 s of game time starts the revival guard.
    px::Sequence Resume_PlayeExtralife();
    // Timed sequence: the revival guard; 5 s of game time, then the revival animation ends.
    px::Sequence activePlayer_colider();

private:
    void placeCannon();
    void backKey();
    void refreshCoins();
    void refreshPlayTexts();
    void refreshUpgradeButton();
    void stampExitTime();
    // Upgrade panel (UIManagerUpgrades.cpp).
    void selectUpgrade(std::size_t index);
    void buyUpgrade();
    std::string valueText(std::size_t index) const;
    // The other buttons (UIManagerButtons.cpp).
    void toggleSound();
    void leavePausedRun();
    void closeGameOver();
    void takeExtraLife();
    // The icon on the sound button that shows the sound state, or nullptr.
    px::Image* soundPicture() const;
    std::int64_t savedTotal_ = 0;  // the exact saved coin total, read with the shown one
    // The coin total's text and the value read back from it, for the total they were made
    // from: the total changes on a pickup or a purchase, not every frame.
    struct ShownCoins {
        bool made = false;
        std::int64_t total = 0;
        std::string text;
        float value = 0;
    } shownCoins_;
    // The play texts for the level and score they were made from.
    struct ShownPlay {
        bool levelMade = false, scoreMade = false;
        int level = 0, score = 0;
        std::string levelLine, levelText, nextLevelText, scoreText;
    } shownPlay_;
};
