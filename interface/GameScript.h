#pragma once
// GameScript: offline earnings on the home screen. At creation it measures the hours since the
// stored activity stamp; after more than half an hour away it draws an amount from a range that
// grows with the level, the offline-earnings upgrade and the hours away (up to 5), shows it in
// the earned-coins panel with the jackpot effect, holds back the start of play and the update
// dialog, and pays it into the coin total when the player confirms. It also keeps the stamp.

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace px {
class Random;
class Text;
}  // namespace px
class UIManagerSript;

// The arithmetic of offline earnings, apart from the scene so every edge can be checked.
namespace offline {

// Lower and upper bound of one payment, in coins.
struct EarningBounds {
    double lower = 0;
    double upper = 0;
};

// The bounds for `hours` away at `level` with the offline-earnings upgrade value
// `offlineEarning`: below 5 hours in 64-bit floats, from 5 hours on in 32-bit integers
// (wrapping as 32-bit arithmetic does, never undefined), so time beyond 5 hours earns no more.
EarningBounds earningBounds(double hours, std::int32_t level, std::int32_t offlineEarning);

// A uniform 32-bit float draw between the bounds (both included), rounded to a whole number
// with halves to even; clamped to the 32-bit range.
std::int32_t drawEarning(px::Random& random, EarningBounds bounds);

// total + amount, staying at the largest (or smallest) 64-bit value instead of wrapping.
std::int64_t addCoinsSaturating(std::int64_t total, std::int64_t amount);

}  // namespace offline

class GameScript : public px::BehaviourOf<GameScript> {
public:
    const px::SceneObject* Jeckpot_Effect_particle = nullptr;  // the jackpot effect template
    px::ObjectHandle handeffect_panel;                         // the home screen's drag hint
    px::ObjectHandle Earned_cointPanel;                        // the earned-coins panel
    px::ObjectHandle JeckPotSpwnPoint;                         // Screen-space marker of the jackpot
    std::time_t dateCurrent = 0;                               // now, at creation
    std::time_t Lastdate = 0;                                  // the stored stamp, when it parsed
    px::ObjectHandle gen_Jeckpot_Effect;                       // the live jackpot clone
    std::string curent_scene;                                  // the active scene at creation
    px::ComponentRef<px::Text> Earned_coin;                    // shows the amount earned
    int allowToplay = 1;                                       // 1: a touch may start a run
    double oflinetime = 0;                                     // hours since the stamp; 0 without one
    double value1 = 0;                                         // lower bound of the earnings
    double value2 = 0;                                         // upper bound of the earnings
    int offline_earning = 0;                                   // the coins earned
    std::int64_t totalCoins = 0;                               // the coin total read at creation
    px::ComponentRef<UIManagerSript> uIManagerSript;           // the scene's interface manager
    bool earnPanel_active = false;                             // true while the panel is up

    void start() override;
    void onDestroyed() override;

    // The earned-coins panel's buttons: "offline_coin_ok" pays and closes, "offlinePnl_getMore"
    // only closes the panel; any other name does nothing.
    void btnClick(const std::string& btn);
    // Writes the current local time to "exitTime_prefeb".
    void setEndTime();

private:
    void readTimeAway();
    void calculateEarnings();
    void showJackpot();
};
