// UIManagerSript: the home screen's upgrade panel, selecting an upgrade and buying it.
//
// The panel's price text is the authority for the price: a purchase charges the price as shown
// and grows the next price from it. The coins are taken from the exact stored total, so a
// purchase the stored coins cannot pay changes nothing, and two presses in one frame each pay
// their own price.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "interface/UIManagerSript.h"
#include "interface/Upgrades.h"

namespace numbers = px::numbers;

namespace {

px::Text* textOf(px::ObjectHandle h) {
    px::SceneObject* o = h.get();
    return o ? px::Text::firstInSubtree(*o) : nullptr;
}

void show(px::ObjectHandle h, const std::string& value) {
    if (px::Text* t = textOf(h)) t->text = value;
}

// Adds without passing the largest int (a damaged save may hold a value near it).
int raised(int value, int step) {
    return value > std::numeric_limits<int>::max() - step ? std::numeric_limits<int>::max() : value + step;
}

}  // namespace

std::string UIManagerSript::valueText(std::size_t index) const {
    switch (index) {
        case 0:
            return numbers::formatFloat(Fire_Speed);
        case 1:
            return std::to_string(Fire_Power);
        case 2:
            return std::to_string(Earn_Coin);
        default:
            return std::to_string(Offline_Earning);
    }
}

void UIManagerSript::selectUpgrade(std::size_t index) {
    const upgrades::Upgrade& u = upgrades::all[index];
    UpgradeFlag = std::string(u.selector);
    if (px::SceneObject* strip = Tital_panel.get())
        if (auto* picture = strip->getComponent<px::Image>()) picture->color = titalLineColor[index];
    show(upBtn_tital, std::string(u.title));
    show(upBtn_curLPower, valueText(index));
    upgradeButton_valueCOnverter(keys::readAmount(*engine().find<px::SavedStore>(), u.price, log()));
    show(UpgradeValue_text, tempUpgradeValue_text);
}

void UIManagerSript::buyUpgrade() {
    const auto index = upgrades::indexOf(UpgradeFlag);
    px::Text* priceText = textOf(UpgradeValue_text);
    if (!index || !priceText) return;
    const upgrades::Upgrade& u = upgrades::all[*index];
    px::SavedStore& store = *engine().find<px::SavedStore>();

    // The shown price, read back through its unit letter.
    numbers::PriceReading reading = numbers::readPriceText(priceText->text);
    temp_upGrdValue = reading.withoutUnit;
    if (!reading.value || *reading.value < 0) {
        log().error("upgrade price \"" + priceText->text + "\" is not a price; nothing bought");
        return;
    }
    const double a = *reading.value;
    upgrage_value = static_cast<float>(a);
    next_price = upgrage_value * u.growth / 100.f;
    next_price = upgrage_value + next_price;

    // Paid from the exact stored total; a purchase it cannot pay changes nothing.
    const std::int64_t total = keys::readWhole64(store, keys::Total_Score, log());
    if (static_cast<long double>(total) < static_cast<long double>(a)) {
        log().info("upgrade " + std::string(u.selector) + " costs more than the " + std::to_string(total) +
                   " coins saved");
        return;
    }
    if (!std::isfinite(next_price)) {
        log().error("upgrade " + std::string(u.selector) + " has no next price after " + priceText->text);
        return;
    }
    const long double rest = std::nearbyint(static_cast<long double>(total) - static_cast<long double>(a));
    keys::set(store, keys::Total_Score, std::to_string(static_cast<std::int64_t>(rest)));

    priceText->text = numbers::priceText(next_price);
    keys::set(store, u.price, next_price);
    if (u.floatValue) {
        Fire_Speed += static_cast<float>(u.step);
        keys::set(store, u.floatKey, Fire_Speed);
    } else {
        int& value = *index == 1 ? Fire_Power : *index == 2 ? Earn_Coin : Offline_Earning;
        value = raised(value, u.step);
        keys::set(store, u.intKey, value);
    }
    show(upBtn_curLPower, valueText(*index));
}

void UIManagerSript::upgradeButton_valueCOnverter(float value) {
    tempUpgradeValue_text = numbers::priceText(value);
}
