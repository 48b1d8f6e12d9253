#include "interface/SavedKeys.h"

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "interface/NumberText.h"

namespace keys {

namespace {

// Key texts of the families, built once and kept so IntKey can refer to them.
std::string_view familyKey(std::string_view prefix, int n) {
    static std::deque<std::string> texts;
    std::string text = std::string(prefix) + std::to_string(n);
    for (const std::string& t : texts)
        if (t == text) return t;
    texts.push_back(std::move(text));
    return texts.back();
}

// Reported once per key and text, since some keys are read every frame. Only a hash of the
// last text reported is kept per key, so memory stays bounded however many texts go by.
void reportUnreadable(px::Log& log, TextKey k, const std::string& text, std::string_view what = "not a number") {
    static std::map<std::string, std::size_t, std::less<>> reported;
    const std::size_t hash = std::hash<std::string>{}(text);
    auto it = reported.find(k.name);
    if (it != reported.end() && it->second == hash) return;
    if (it == reported.end()) reported.emplace(std::string(k.name), hash);
    else it->second = hash;
    log.error("saved \"" + std::string(k.name) + "\" is " + std::string(what) + " (" + px::quoted(text) +
              "); using " + std::string(k.def));
}

}  // namespace

IntKey ISBuyCannon_(int n) { return {familyKey(ISBuyCannon_prefix, n), 0}; }
IntKey ISBuyBackground_(int n) { return {familyKey(ISBuyBackground_prefix, n), 0}; }

std::optional<std::int32_t> tryWhole32(const px::SavedStore& s, TextKey k) {
    return px::numbers::parseWholeNumber32(get(s, k));
}

std::optional<std::int64_t> tryWhole64(const px::SavedStore& s, TextKey k) {
    return px::numbers::parseWholeNumber64(get(s, k));
}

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

std::int64_t addCoins(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t readCoinTotal(const px::SavedStore& s, px::Log& log) {
    const std::int64_t def = px::numbers::parseWholeNumber64(Total_Score.def).value_or(0);
    const std::string text = get(s, Total_Score);
    const std::optional<std::int64_t> total = px::numbers::parseWholeNumber64(text);
    if (!total) reportUnreadable(log, Total_Score, text);
    else if (*total < 0) reportUnreadable(log, Total_Score, text, "a negative coin total");
    return total && *total >= 0 ? *total : def;
}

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

}  // namespace keys
