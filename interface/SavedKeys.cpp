/*
 * Reads saved values so that callers get a usable number even when the store holds something else.
 * Whole numbers, doubles and the coin total are kept as text and parsed strictly, while amounts
 * are stored as typed floats or integers whose kind is checked first. A value that fails is logged
 * and replaced by the key's default, without being corrected in the store. Only addToCoinTotal
 * writes.
 */
#include "interface/SavedKeys.h"

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "interface/NumberText.h"

namespace keys {

namespace {

// Key texts of the families, built once and kept so IntKey can refer to them.
std::string_view familyKey(std::string_view prefix, int n) {
    // A deque leaves existing elements in place when it grows at the end, so the views handed out
    // earlier stay valid. In a vector, growth would move the strings and leave those views
    // dangling. The search keeps one entry per key, however often it is asked for.
    static std::deque<std::string> texts;
    std::string text = std::string(prefix) + std::to_string(n);
    for (const std::string& t : texts)
        if (t == text) return t;
    texts.push_back(std::move(text));
    return texts.back();
}

// Reported once per key and text to each engine's log, since some keys are read every frame.
// The log keeps only a hash of the last text reported per key, so its memory stays bounded
// however many texts go by.
void reportUnreadable(px::Log& log, TextKey k, const std::string& text,
                      std::string_view what = "not a number") {
    log.errorOnceFor("saved key unreadable\n" + std::string(k.name), std::hash<std::string>{}(text),
                     "saved \"" + std::string(k.name) + "\" is " + std::string(what) + " (" +
                         px::quoted(text) + "); using " + std::string(k.def));
}

}  // namespace

IntKey ISBuyCannon_(int n) {
    return {familyKey(ISBuyCannon_prefix, n), 0};
}
IntKey ISBuyBackground_(int n) {
    return {familyKey(ISBuyBackground_prefix, n), 0};
}

// Nullopt means the text is not entirely a number in range, as with "+5" or "12 "; nothing is
// logged, so the caller decides what that means.
std::optional<std::int32_t> tryWhole32(const px::SavedStore& s, TextKey k) {
    return px::numbers::parseWholeNumber32(get(s, k));
}

std::optional<std::int64_t> tryWhole64(const px::SavedStore& s, TextKey k) {
    return px::numbers::parseWholeNumber64(get(s, k));
}

// The default is text too and goes through the same parser, ending at 0 if it is no number. A
// stored "3000000000" does not fit 32 bits, so it is reported and the default returned.
std::int32_t readWhole32(const px::SavedStore& s, TextKey k, px::Log& log) {
    if (auto v = tryWhole32(s, k)) return *v;
    reportUnreadable(log, k, get(s, k));
    return px::numbers::parseWholeNumber32(k.def).value_or(0);
}

std::int64_t readWhole64(const px::SavedStore& s, TextKey k, px::Log& log) {
    if (auto v = tryWhole64(s, k)) return *v;
    reportUnreadable(log, k, get(s, k));
    return px::numbers::parseWholeNumber64(k.def).value_or(0);
}

// On overflow the sign of b tells which end was passed: the largest value plus 1 stays the largest
// value.
std::int64_t addCoins(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Stricter than readWhole64, as a number below zero is refused as well: "-5" is logged as a
// negative total and the default is returned.
std::int64_t readCoinTotal(const px::SavedStore& s, px::Log& log) {
    const std::int64_t def = px::numbers::parseWholeNumber64(Total_Score.def).value_or(0);
    const std::string text = get(s, Total_Score);
    const std::optional<std::int64_t> total = px::numbers::parseWholeNumber64(text);
    if (!total)
        reportUnreadable(log, Total_Score, text);
    else if (*total < 0)
        reportUnreadable(log, Total_Score, text, "a negative coin total");
    return total && *total >= 0 ? *total : def;
}

// An unreadable total counts as the default, and the sum then replaces the bad text. A negative
// amount must not exceed the total, because readCoinTotal refuses a stored total below zero.
std::int64_t addToCoinTotal(px::SavedStore& s, std::int64_t amount, px::Log& log) {
    const std::int64_t total = addCoins(readCoinTotal(s, log), amount);
    set(s, Total_Score, std::to_string(total));
    return total;
}

double readDouble(const px::SavedStore& s, TextKey k, px::Log& log) {
    if (auto v = px::numbers::parseDouble(get(s, k))) return *v;
    reportUnreadable(log, k, get(s, k));
    return px::numbers::parseDouble(k.def).value_or(0);
}

namespace {
// Reported once per key and value to each engine's log: every stone reads the upgrades.
void reportBadAmount(px::Log& log, std::string_view name, const std::string& what, const std::string& def) {
    // The description is part of the once-only key, so -3 followed by -4 under the same name gives
    // two reports.
    log.errorOnce("saved amount bad\n" + std::string(name) + '\n' + what,
                  "saved \"" + std::string(name) + "\" " + what + "; using " + def);
}
}  // namespace

// A key that was never stored gives the default silently, as that is no error. The kind is checked
// before the value is fetched as a float. Zero is accepted; negative, infinite and NaN values are
// reported and replaced.
float readAmount(const px::SavedStore& s, FloatKey k, px::Log& log) {
    auto kind = s.storedKind(k.name);
    if (!kind) return k.def;
    const std::string def = px::numbers::formatFloat(k.def);
    if (*kind != px::StoredKind::Float) {
        reportBadAmount(log, k.name, std::string("holds a ") + px::kindName(*kind) + ", not a float", def);
        return k.def;
    }
    float v = s.getFloat(k.name, k.def);
    if (std::isfinite(v) && v >= 0) return v;
    reportBadAmount(log, k.name, "is " + px::numbers::formatFloat(v), def);
    return k.def;
}

// Follows the same order as the float version, but an integer needs only the check against
// negative values.
int readAmount(const px::SavedStore& s, IntKey k, px::Log& log) {
    auto kind = s.storedKind(k.name);
    if (!kind) return k.def;
    const std::string def = std::to_string(k.def);
    if (*kind != px::StoredKind::Int) {
        reportBadAmount(log, k.name, std::string("holds a ") + px::kindName(*kind) + ", not an integer", def);
        return k.def;
    }
    int v = s.getInt(k.name, k.def);
    if (v >= 0) return v;
    reportBadAmount(log, k.name, "is " + std::to_string(v), def);
    return k.def;
}

}  // namespace keys
