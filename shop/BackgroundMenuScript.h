#pragma once
// BackgroundMenuScript: the background shop. Ten slides, one per theme; a theme becomes available
// at its unlock level and costs nothing, so a tap on an available slide owns and chooses it at once
// and the menu's own background switches to it. A tap on a locked slide explains in the dialog.

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

class BackgroundMenuScript : public px::BehaviourOf<BackgroundMenuScript> {
public:
    std::vector<px::Button*> allBGSlide;        // authored: slide i shows theme i
    px::SceneObject* PurchaseDialog = nullptr;  // authored: child 0 close button, child 1 message
    std::array<int, 10> BGUnlockLevel{1, 11, 21, 36, 41, 61, 76, 81, 91, 101};  // unlock level by theme
    int isSelected = 0;  // the chosen theme, as last read
    int getlevel = 1;    // the player's level, read when the menu opens

    // Set-up: owns theme 0, reads the level and the choice, binds and paints every slide.
    void start() override;
    // Action of slide BgIndex; isBuy is the ownership bound with the action.
    void checkBackground(int BgIndex, int isBuy);
    // Applies the chosen theme, then repaints and rebinds every slide.
    void changeBackground();
    // Closes the dialog.
    void purchaseDialogBtn();
    // The way home, bound with the scene to "btnHome".
    void ButtonClick();

private:
    // Binds checkBackground(i, owned) as slide i's only action and shows its children.
    void paintSlide(int i, int owned);
};
