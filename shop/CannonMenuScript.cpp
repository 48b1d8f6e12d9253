/*
 * Runs the cannon menu in two stages. A tap on a slide only moves the highlight and rebinds OK, or
 * opens the dialog when the cannon is out of reach; pressing OK is what charges coins, writes
 * ownership and choice, and starts the way home. Coins, ownership and choice live in the saved
 * store and are read again when needed, while isSelected holds the highlight between taps. The
 * slides have to be collected before the stored choice can be checked against them.
 */
#include "shop/CannonMenuScript.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "services/ADManager.h"
#include "shop/CannonMenuRoles.h"

namespace {

// Takes a pointer so that lookups can be chained: a null parent, or one with too few children,
// gives null, which show ignores.
template <class Role>
px::SceneObject* childAt(px::SceneObject* parent, Role role) {
    const auto i = static_cast<std::size_t>(role);
    return parent && i < parent->childCount() ? &parent->child(i) : nullptr;
}

void show(px::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// The engine must hold a SavedStore before start runs, since coins, ownership and choice all pass
// through this reference.
px::SavedStore& CannonMenuScript::store() const {
    return *engine().find<px::SavedStore>();
}

int CannonMenuScript::owned(int i) const {
    return keys::get(store(), keys::ISBuyCannon_(i + 1));
}

std::int64_t CannonMenuScript::readCoins() const {
    return keys::readWhole64(store(), keys::Total_Score, log());
}

int CannonMenuScript::chosenCannon() const {
    // A stored choice that names no slide (a damaged save) keeps the first cannon.
    const int chosen = keys::get(store(), keys::Selected_cannon);
    // Depends on AllSlides being filled: with an empty list every stored choice falls back to 0.
    return chosen >= 0 && chosen < static_cast<int>(AllSlides.size()) ? chosen : 0;
}

void CannonMenuScript::collectSlides() {
    AllSlides.clear();
    px::SceneObject* slider = Slider.get();
    if (!slider) return;
    // A button's place in this list is its cannon index, so the order under Slider decides which
    // price and unlock level it gets. Stopping at cannonCount keeps each index inside those two
    // tables.
    for (px::Button* b : slider->getComponentsInChildren<px::Button>())
        if (b->enabled() && AllSlides.size() < static_cast<std::size_t>(cannonCount))
            AllSlides.emplace_back(b);
}

void CannonMenuScript::start() {
    try {
        if (auto* ads = world().findObjectOfType<ADManager>()) ads->LoadInterstitialad2();
    } catch (const std::exception&) {
        // A failed load only means no interstitial on the way home.
    }
    // Besides showing the total, this writes it back to the store as plain decimal text.
    setupCointext(readCoins());
    keys::set(store(), keys::ISBuyCannon_(1), 1);
    isSelected = keys::get(store(), keys::Selected_cannon);
    log().info(std::to_string(isSelected));
    collectSlides();
    // With ten slides a stored 12 becomes 0 here. Only the highlight is corrected; the stored
    // value stays until OK writes a new one.
    if (isSelected != chosenCannon()) {
        log().error("Selected_cannon " + std::to_string(isSelected) + " is not a cannon; using 0");
        isSelected = 0;
    }
    // Until the first tap, OK keeps whatever is highlighted at the moment of the press.
    if (btnOk)
        btnOk->setAction([ref = px::ComponentRef<CannonMenuScript>(this)] {
            if (ref) ref->SelectCannon(ref->isSelected, 1);
        });
    for (int i = 0; i < static_cast<int>(AllSlides.size()); ++i) {
        const int isOwned = owned(i);
        if (px::Button* slide = AllSlides[static_cast<std::size_t>(i)].get())
            slide->setAction([ref = px::ComponentRef<CannonMenuScript>(this), i, isOwned] {
                if (ref) ref->CheckCannon(i, isOwned);
            });
        // The set-up highlights only an owned choice; changeCannon highlights whatever is selected.
        paintSlide(i, isOwned, isOwned == 1 && i == isSelected);
    }
}

void CannonMenuScript::CheckCannon(int cannonIndex, int isBuy) {
    log().info(std::to_string(cannonIndex) + ", " + std::to_string(isBuy));
    // The slides are bound once, in start, so the passed value can be out of date after a
    // purchase; the stored ownership decides.
    isBuy = owned(cannonIndex);
    if (isBuy == 1) {
        isSelected = cannonIndex;
        bindOk(cannonIndex, 1);
    } else {
        getlevel = keys::readWhole32(store(), keys::Current_Level, log());
        coin = readCoins();
        log().info(std::to_string(getlevel) + ", " + std::to_string(cannonIndex));
        const auto at = static_cast<std::size_t>(cannonIndex);
        // Level is judged before price, so a cannon that fails both shows the level message. For
        // cannon 2 (level 21, price 12000), level 20 is locked whatever the coins; level 21 with
        // 11999 coins gets the coin message, and with 12000 it can be bought.
        const bool locked = getlevel < cannonUnloacLevel[at];
        if (locked || coin < CannonPrice[at]) {
            // The highlight returns to the saved cannon and OK is bound to it, so pressing OK
            // after closing the dialog keeps that cannon, not the tapped one.
            isSelected = chosenCannon();
            bindOk(isSelected, 1);
            openDialog(cannonIndex, locked ? "Reach level " + std::to_string(cannonUnloacLevel[at]) +
                                                 " \n to unlock this Cannon"
                                           : "Not inough coins,\nYou need  " +
                                                 std::to_string(CannonPrice[at]) + " \n to get this Cannon");
            // OK stays disabled while the dialog is up; purchaseDialogBtn enables it again.
            if (btnOk) btnOk->setInteractable(false);
            if (px::SceneObject* close = childAt(PurchaseDialog.get(), CannonDialogChild::Close))
                if (auto* b = close->getComponent<px::Button>())
                    b->setAction([ref = px::ComponentRef<CannonMenuScript>(this)] {
                        if (ref) ref->purchaseDialogBtn();
                    });
        } else {
            if (btnOk) btnOk->setInteractable(true);
            isSelected = cannonIndex;
            // The 0 makes OK a purchase. Nothing is charged or stored by the tap itself.
            bindOk(cannonIndex, 0);
        }
    }
    // Runs last because the repaint uses the isSelected set in the branches above.
    changeCannon();
}

void CannonMenuScript::bindOk(int cannonIndex, int isBuy) {
    if (!btnOk) return;
    btnOk->setAction([ref = px::ComponentRef<CannonMenuScript>(this), cannonIndex, isBuy] {
        if (ref) ref->SelectCannon(cannonIndex, isBuy);
    });
}

void CannonMenuScript::openDialog(int cannonIndex, const std::string& message) {
    px::SceneObject* dialog = PurchaseDialog.get();
    if (!dialog) return;
    dialog->setActive(true);
    px::SceneObject* slide = AllSlides[static_cast<std::size_t>(cannonIndex)]
                                 ? &AllSlides[static_cast<std::size_t>(cannonIndex)]->object()
                                 : nullptr;
    px::SceneObject* from = childAt(slide, CannonSlideChild::Picture);
    px::SceneObject* to = childAt(dialog, CannonDialogChild::Picture);
    // Only the texture is copied, and only when both pictures exist; otherwise the dialog opens
    // with its picture unchanged.
    if (from && to)
        if (auto* source = from->getComponent<px::Image>())
            if (auto* target = to->getComponent<px::Image>()) target->texture = source->texture;
    if (px::SceneObject* o = childAt(dialog, CannonDialogChild::Message))
        if (auto* t = o->getComponent<px::Text>()) t->text = message;
}

void CannonMenuScript::SelectCannon(int cannonIndex, int isBuy) {
    coin = readCoins();
    const auto at = static_cast<std::size_t>(cannonIndex);
    // A second OK before the way home has loaded finds the cannon owned and keeps it uncharged.
    if (isBuy != 1 && owned(cannonIndex) == 1) isBuy = 1;
    if (isBuy == 1) {
        log().info("buy1");
        keys::set(store(), keys::ISBuyCannon_(cannonIndex + 1), 1);
        keys::set(store(), keys::Selected_cannon, cannonIndex);
    } else {
        log().info(std::to_string(CannonPrice[at]) + ", " + std::to_string(coin));
        // The price is tested again against the total just read. If it no longer suffices, nothing
        // is written and the menu still goes home.
        if (coin >= CannonPrice[at]) {
            // With 12500 coins, cannon 1 at 5000 leaves 7500 stored. Ownership is written next,
            // before changeCannon, so the repaint shows the cannon as owned.
            coinCalculetion(CannonPrice[at]);
            keys::set(store(), keys::ISBuyCannon_(cannonIndex + 1), 1);
            keys::set(store(), keys::Selected_cannon, cannonIndex);
            changeCannon();
        }
    }
    startSequence(GoHome());
}

// Does not test the price itself: the caller must already have found the total sufficient, or a
// negative total would be stored.
void CannonMenuScript::coinCalculetion(int cannonPrice) {
    coin = readCoins();
    log().info(std::to_string(cannonPrice) + ", " + std::to_string(coin));
    coin -= cannonPrice;
    log().info("Coin = " + std::to_string(coin));
    setupCointext(coin);
}

void CannonMenuScript::setupCointext(std::int64_t value) {
    log().info("Value = " + std::to_string(value));
    keys::set(store(), keys::Total_Score, std::to_string(value));
    // Affects the log only: 1500 is logged as 1.5 thousand, while 1000 and anything above 1000000
    // log no second line.
    if (value > 1000 && value <= 1000000)
        log().info(px::numbers::formatFloat(static_cast<float>(value) / 1000.f));
    if (TotalCoin) TotalCoin->text = px::numbers::cannonMenuCoinText(value);
}

void CannonMenuScript::changeCannon() {
    // Collected anew, so buttons enabled or disabled since the last call are taken into account
    // before painting.
    collectSlides();
    for (int i = 0; i < static_cast<int>(AllSlides.size()); ++i) paintSlide(i, owned(i), i == isSelected);
}

void CannonMenuScript::paintSlide(int i, int isOwned, bool highlighted) {
    px::Button* slide = AllSlides[static_cast<std::size_t>(i)].get();
    if (!slide) return;
    if (px::Image* look = slide->image()) look->color = clr[highlighted ? 1 : 0];
    px::SceneObject* o = &slide->object();
    const bool have = isOwned == 1;
    // The mark needs ownership as well as selection, so an affordable cannon that was just tapped
    // is tinted but gets no mark until it is bought.
    show(childAt(o, CannonSlideChild::ChoiceMark), have && i == isSelected);
    show(childAt(o, CannonSlideChild::LockedLook), !have);
    show(childAt(o, CannonSlideChild::Picture), have);
    show(childAt(o, CannonSlideChild::Spare), false);
    show(childAt(o, CannonSlideChild::PriceTag), !have);
}

void CannonMenuScript::purchaseDialogBtn() {
    px::SceneObject* dialog = PurchaseDialog.get();
    // Clears the picture so that the next opening cannot show the previous cannon if openDialog
    // finds no picture to copy.
    if (px::SceneObject* picture = childAt(dialog, CannonDialogChild::Picture))
        if (auto* image = picture->getComponent<px::Image>()) image->texture = 0;
    show(dialog, false);
    if (btnOk) btnOk->setInteractable(true);
}

px::Sequence CannonMenuScript::GoHome() {
    co_await px::waitSeconds(0.1);
    engine().scenes().load(scenes::HomeIndex);
    // The advert comes after the load request, so being offline or having no ADManager does not
    // hold up the way home.
    if (const px::Device* device = px::Device::of(engine()); device && device->internetReachable())
        if (auto* ads = world().findObjectOfType<ADManager>()) ads->Show_interstitial();
}
