/*
 * Works out what the player earned while away and pays it on confirmation. At start it reads the
 * coin total and the stored stamp, turns the gap into hours, and on the home scene draws an amount
 * between two bounds and shows it with an effect. The drawn amount stays in the object until the
 * confirm button adds it to the total and saves the sum, so the number shown is the number paid.
 * Confirming and destruction both write a new stamp, from which the next start measures.
 */
#include "interface/GameScript.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasView.h"
#include "engine/store/SavedStore.h"
#include "engine/ui/Text.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/UIManagerSript.h"

namespace offline {

namespace {

// 32-bit integer arithmetic as the earnings rules mean it: wraps on overflow instead of
// leaving the result undefined.
std::int32_t wrap32(std::int64_t v) {
    // The step through an unsigned type keeps the low 32 bits, so 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} * b);
}
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} - b);
}

constexpr double fullHours = 5;  // time away beyond this earns nothing more
constexpr std::int32_t perHour = 700;
constexpr std::int32_t fullPay = 3500;  // 5 hours of 700

}  // namespace

// Integer division drops the last digit of the upgrade: 59 counts as 5, and anything from 0 to 9
// earns nothing. With 2 hours, level 3 and upgrade 50, e is 5 and the bounds are 2*2*700*5/100 =
// 140 and 2*3*700*5/100 = 210. At level 1 the lower bound is 0.
EarningBounds earningBounds(double hours, std::int32_t level, std::int32_t offlineEarning) {
    const std::int32_t e = offlineEarning / 10;
    if (hours < fullHours) {
        const double below = static_cast<double>(sub32(level, 1));
        return {hours * below * perHour * e / 100, hours * level * perHour * e / 100};
    }
    // The same level 3 and e of 5 give 5*(10500-3500)/100 = 350 and 10500*5/100 = 525, which meets
    // the formula above at exactly 5 hours. Each product wraps before the division by 100, which
    // then drops the fraction.
    const std::int32_t lower = mul32(e, sub32(mul32(level, fullPay), fullPay)) / 100;
    const std::int32_t upper = mul32(mul32(level, fullPay), e) / 100;
    return {static_cast<double>(lower), static_cast<double>(upper)};
}

std::int32_t drawEarning(px::Random& random, EarningBounds bounds) {
    const float drawn = random.range(static_cast<float>(bounds.lower), static_cast<float>(bounds.upper));
    const double whole = std::nearbyint(static_cast<double>(drawn));  // halves to even
    // These checks must come before the cast, because converting NaN or a value outside the 32-bit
    // range to an integer is undefined.
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (whole <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

// A sum can only overflow in the direction of the amount's sign, so that sign picks the limit to
// stay at.
std::int64_t addCoinsSaturating(std::int64_t total, std::int64_t amount) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(total, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace offline

namespace {

// The store must be registered with the engine before this is called; setEndTime does its own
// checked look-up instead.
px::SavedStore& storeOf(px::Engine& e) {
    return *e.find<px::SavedStore>();
}

// Text made only of whitespace comes back empty, which readTimeAway treats as no stamp.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

void setShown(px::ObjectHandle h, bool shown) {
    if (px::SceneObject* o = h.get()) o->setActive(shown);
}

}  // namespace

void GameScript::start() {
    uIManagerSript = world().findObjectOfType<UIManagerSript>();
    totalCoins = keys::readWhole64(storeOf(engine()), keys::Total_Score, log());
    curent_scene = engine().scenes().activeName();
    // The current time has to be set before readTimeAway, which subtracts the stamp from it, and
    // the hours must be known before the test below. Exactly half an hour pays nothing, nor does a
    // stamp in the future, whose hours are negative.
    dateCurrent = std::time(nullptr);
    readTimeAway();
    if (curent_scene == scenes::HomeScene && oflinetime > 0.5) {
        allowToplay = 0;
        setShown(handeffect_panel, false);
        calculateEarnings();
        showJackpot();
        earnPanel_active = true;
    } else {
        earnPanel_active = false;
    }
}

// Both early returns leave oflinetime at its initial 0, so start shows no panel.
void GameScript::readTimeAway() {
    const std::string stamp = trimmed(keys::get(storeOf(engine()), keys::exitTime_prefeb));
    if (stamp.empty()) return;
    // A stamp that is not exactly "yyyy/MM/dd HH:mm:ss" counts as none: nothing is paid.
    std::optional<std::time_t> last = px::parseLocalDateTime(stamp);
    if (!last) {
        log().error("exitTime_prefeb \"" + stamp + "\" is not a date and time; no offline earnings");
        return;
    }
    Lastdate = *last;
    oflinetime = std::difftime(dateCurrent, Lastdate) / 3600.0;
}

void GameScript::calculateEarnings() {
    px::SavedStore& store = storeOf(engine());
    const std::int32_t level = keys::readWhole32(store, keys::Current_Level, log());
    const std::int32_t upgrade = keys::get(store, keys::Offline_Earning_GameScript);
    const offline::EarningBounds bounds = offline::earningBounds(oflinetime, level, upgrade);
    value1 = bounds.lower;
    value2 = bounds.upper;
    // The draw is kept even when there is no text to show it in, since btnClick pays from this
    // field.
    offline_earning = offline::drawEarning(random(), bounds);
    if (px::Text* shown = Earned_coin.get()) shown->text = std::to_string(offline_earning);
}

void GameScript::showJackpot() {
    // The panel opens before the checks, so a missing template, marker or camera costs only the
    // effect and the player can still confirm.
    setShown(Earned_cointPanel, true);
    const px::SceneObject* marker = JeckPotSpwnPoint.get();
    px::Camera* camera = px::Camera::main(engine());
    if (!Jeckpot_Effect_particle || !marker || !camera) return;
    // The marker stands on the UI canvas; its canvas point becomes a screen point, 4 units in
    // front of the main camera, and then a point of the world the effect lives in.
    const px::Vec3 m = marker->transform().position();
    const px::Vec2 screen = px::CanvasView(engine().screen()).canvasToScreen({m.x, m.y});
    const px::Vec3 at = camera->screenToWorld({screen.x, screen.y, 4});
    // Only x and y come from the projected point; the clone is shifted by 2.5 and 7 and placed at
    // depth 0. Its handle is kept so that confirming can remove it.
    px::SceneObject& effect = world().clone(*Jeckpot_Effect_particle, {at.x + 2.5f, at.y + 7, 0}, 0);
    gen_Jeckpot_Effect = effect.handle();
    // The sound plays when the stored value is 1, whatever the key's name suggests.
    if (keys::get(storeOf(engine()), keys::SoundOff_pref) == 1)
        if (auto* sound = effect.getComponentInChildren<px::AudioSource>()) sound->play();
}

void GameScript::btnClick(const std::string& btn) {
    if (btn == "offline_coin_ok") {
        totalCoins = offline::addCoinsSaturating(totalCoins, offline_earning);
        keys::set(storeOf(engine()), keys::Total_Score, std::to_string(totalCoins));
        if (px::SceneObject* particle = world().findByName("JeckPot_Particle")) world().destroy(*particle);
        setShown(Earned_cointPanel, false);
        setShown(handeffect_panel, true);
        earnPanel_active = false;
        if (px::SceneObject* effect = gen_Jeckpot_Effect.get()) world().destroy(*effect);
        allowToplay = 1;
        // Moving the stamp to now keeps the hours just paid from being counted again at the next
        // start.
        setEndTime();
        if (UIManagerSript* manager = uIManagerSript.get()) startSequence(manager->active_updatePanel());
    } else if (btn == "offlinePnl_getMore") {
        // Closes the panel only: nothing is paid, the effect stays and play stays held back.
        setShown(Earned_cointPanel, false);
    }
}

void GameScript::setEndTime() {
    // Also runs from destruction, which may come after the store has been taken away.
    if (auto* store = engine().find<px::SavedStore>())
        keys::set(*store, keys::exitTime_prefeb, px::nowLocalDateTimeText());
}

// The stamp is renewed here in whichever scene the object lived, whether or not a payment was
// confirmed.
void GameScript::onDestroyed() {
    setEndTime();
}
