/*
 * Runs the background menu against the saved store. At set-up it reads the level, the choice and
 * the ownership of each theme, then paints the slides and binds their taps. A tap either opens the
 * dialog, leaving the save untouched, or writes ownership and choice and then repaints from what
 * was written. Painting reads the level and choice kept in the object, so both have to be loaded
 * before the first slide is painted.
 */
#include "shop/BackgroundMenuScript.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "services/ADManager.h"
#include "shop/BackgroundManager.h"
#include "shop/BackgroundMenuRoles.h"

namespace {

template <class Role>
px::SceneObject* childAt(px::SceneObject& parent, Role role) {
    const auto i = static_cast<std::size_t>(role);
    // An index past the last child gives null, so a slide or dialog built with fewer children is
    // skipped instead of read out of range.
    return i < parent.childCount() ? &parent.child(i) : nullptr;
}

template <class Role>
void showChild(px::SceneObject& parent, Role role, bool shown) {
    if (px::SceneObject* c = childAt(parent, role)) c->setActive(shown);
}

}  // namespace

void BackgroundMenuScript::start() {
    try {
        if (auto* ads = world().findObjectOfType<ADManager>()) ads->LoadInterstitialad2();
    } catch (const std::exception&) {
        // A failed load only means no interstitial this time.
    }
    px::SavedStore* store = engine().find<px::SavedStore>();
    if (!store) {
        log().error("BackgroundMenuScript: no saved store");
        return;
    }
    getlevel = keys::readWhole32(*store, keys::Current_Level, log());
    // Written before the loop so that slide 0 paints as owned even on a new save. Ownership keys
    // count from 1 while slides count from 0, hence the + 1 at the other uses.
    keys::set(*store, keys::ISBuyBackground_(1), 1);
    isSelected = keys::get(*store, keys::Selected_Theam);
    for (int i = 0; i < static_cast<int>(allBGSlide.size()); ++i)
        paintSlide(i, keys::get(*store, keys::ISBuyBackground_(i + 1)));
}

void BackgroundMenuScript::checkBackground(int BgIndex, int isBuy) {
    px::SavedStore* store = engine().find<px::SavedStore>();
    // Valid indices are those of the unlock table, 0 to 9; a slide beyond it does nothing when
    // tapped.
    if (!store || BgIndex < 0 || BgIndex >= static_cast<int>(BGUnlockLevel.size())) return;
    if (isBuy != 1) {
        const int level = keys::readWhole32(*store, keys::Current_Level, log());
        const int unlock = BGUnlockLevel[static_cast<std::size_t>(BgIndex)];
        // For theme 2 the unlock level is 21: level 20 opens the dialog, level 21 falls through to
        // the writes below.
        if (level < unlock) {
            if (!PurchaseDialog) return;
            PurchaseDialog->setActive(true);
            if (px::SceneObject* message = childAt(*PurchaseDialog, BackgroundDialogChild::Message))
                if (auto* text = message->getComponent<px::Text>())
                    text->text = "Reach level " + std::to_string(unlock) + " \n to unlock this Background";
            if (px::SceneObject* close = childAt(*PurchaseDialog, BackgroundDialogChild::Close))
                if (auto* button = close->getComponent<px::Button>())
                    button->setAction([ref = px::ComponentRef<BackgroundMenuScript>(this)] {
                        if (ref) ref->purchaseDialogBtn();
                    });
            return;
        }
    }
    // Owned already, or reached and taken free of charge.
    keys::set(*store, keys::ISBuyBackground_(BgIndex + 1), 1);
    // The choice must be stored before changeBackground, which reads it back to decide which slide
    // gets the mark.
    keys::set(*store, keys::Selected_Theam, BgIndex);
    changeBackground();
}

void BackgroundMenuScript::changeBackground() {
    if (auto* manager = world().findObjectOfType<BackgroundManager>()) manager->setTheam();
    px::SavedStore* store = engine().find<px::SavedStore>();
    if (!store) return;
    isSelected = keys::get(*store, keys::Selected_Theam);
    log().info(std::to_string(isSelected));
    for (int i = 0; i < static_cast<int>(allBGSlide.size()); ++i) {
        const int owned = keys::get(*store, keys::ISBuyBackground_(i + 1));
        const std::string n = std::to_string(i + 1);
        // With slide 2 owned and chosen the log shows "3, 1" then "3, 2"; owned but not chosen
        // gives "3, 1" then "3, 3"; not owned gives "3, 4".
        if (owned == 1) {
            log().info(n + ", 1");
            log().info(n + (i == isSelected ? ", 2" : ", 3"));
        } else {
            log().info(n + ", 4");
        }
        paintSlide(i, owned);
    }
}

void BackgroundMenuScript::purchaseDialogBtn() {
    if (PurchaseDialog) PurchaseDialog->setActive(false);
}

void BackgroundMenuScript::ButtonClick() {
    engine().scenes().load(scenes::HomeIndex);
    if (auto* ads = world().findObjectOfType<ADManager>()) {
        ads->destroyBanner();
        ads->Show_interstitial();  // shows only when online and loaded
    }
}

void BackgroundMenuScript::paintSlide(int i, int owned) {
    px::Button* slide = allBGSlide[static_cast<std::size_t>(i)];
    if (!slide) return;
    // Ownership is captured by value, so the action is only as fresh as the last paint;
    // changeBackground repaints after each write to renew it.
    slide->setAction([ref = px::ComponentRef<BackgroundMenuScript>(this), i, owned] {
        if (ref) ref->checkBackground(i, owned);
    });
    px::SceneObject& o = slide->object();
    // At level 10 an unowned theme 1 (unlock 11) is locked. At level 11 it shows neither mark:
    // free to take, not yet taken.
    const bool locked = owned != 1 && i < static_cast<int>(BGUnlockLevel.size()) &&
                        getlevel < BGUnlockLevel[static_cast<std::size_t>(i)];
    showChild(o, BackgroundSlideChild::ChoiceMark, owned == 1 && i == isSelected);
    showChild(o, BackgroundSlideChild::Spare, false);
    showChild(o, BackgroundSlideChild::LockMark, locked);
}
