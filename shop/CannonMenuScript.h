#pragma once
// CannonMenuScript: the cannon shop. Ten slides, one per cannon; a tap on a slide inspects that
// cannon and sets what the OK button does: keep an owned cannon, buy an affordable one, or (for a
// cannon locked by level or too dear) explain in the dialog and keep the chosen cannon. OK writes
// the choice and goes home; the interface manager places the chosen cannon in play.
//
// The coin total is read and written as a 64-bit number, and a purchase is charged from the total
// as stored at the moment OK is pressed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace px {
class Button;
class SavedStore;
class Text;
}  // namespace px

class CannonMenuScript : public px::BehaviourOf<CannonMenuScript> {
public:
    static constexpr int cannonCount = 10;

    px::ObjectHandle Slider;          // authored: every active button at or below it is a slide
    px::ObjectHandle PurchaseDialog;  // authored: child 0 close button, 1 message, 2 picture
    std::vector<px::ComponentRef<px::Button>> AllSlides;  // the slides, collected from Slider
    px::ComponentRef<px::Button> btnOk;                   // authored: confirms the current slide
    std::array<px::Color, 2> clr{};  // authored: 0 a plain slide, 1 the highlighted slide
    std::array<int, cannonCount> cannonUnloacLevel{1, 5, 21, 36, 41, 56, 71, 86, 101, 1001};
    std::array<int, cannonCount> CannonPrice{0,      5000,   12000,  15000,   20000,
                                             100000, 300000, 500000, 1000000, 50000000};
    int isSelected = 0;                    // index of the highlighted cannon
    std::int64_t coin = 0;                 // coin total as last read
    int getlevel = 1;                      // player's level as last read
    px::ComponentRef<px::Text> TotalCoin;  // authored: shows the coin total

    // Set-up: asks for the second interstitial, shows the coin total, owns cannon 0, binds OK
    // and every slide and paints them.
    void start() override;

private:
    // Action of slide cannonIndex; isBuy is the ownership bound with the action (re-read here).
    void CheckCannon(int cannonIndex, int isBuy);
    // OK pressed: isBuy 1 keeps an owned cannon, 0 buys it when the coins suffice; then home.
    void SelectCannon(int cannonIndex, int isBuy);
    // Repaints every slide from the saved ownership and isSelected.
    void changeCannon();
    // Takes cannonPrice off the stored coin total.
    void coinCalculetion(int cannonPrice);
    // Stores the coin total and shows it in short form.
    void setupCointext(std::int64_t value);
    // Closes the dialog and gives OK back.
    void purchaseDialogBtn();
    // Waits 0.1 s of game time, loads the home scene and, when online, shows an interstitial.
    px::Sequence GoHome();

    // Replaces OK's actions by SelectCannon(cannonIndex, isBuy).
    void bindOk(int cannonIndex, int isBuy);
    // Shows the dialog with the tapped slide's picture and this message.
    void openDialog(int cannonIndex, const std::string& message);
    // Ownership of cannon i from "ISBuyCannon_" + (i + 1).
    int owned(int i) const;
    // Shows slide i's children for its ownership and tints it plain or highlighted.
    void paintSlide(int i, int isOwned, bool highlighted);
    // "Selected_cannon", or 0 when it names no slide.
    int chosenCannon() const;
    // The stored coin total (64-bit; unreadable text gives the default with one logged error).
    std::int64_t readCoins() const;
    px::SavedStore& store() const;
    void collectSlides();
};
