#include "interface/SavedKeys.h"

#include <cmath>
#include <deque>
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

// Reported once per key and text to each engine's log, since some keys are read every frame.
void reportUnreadable(px::Log& log, TextKey k, const std::string& text) {
    log.errorOnce("saved key unreadable\n" + std::string(k.name) + '\n' + text,
                  "saved \"" + std::string(k.name) + "\" is not a number (\"" + text + "\"); using " +
                      std::string(k.def));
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

double readDouble(const px::SavedStore& s, TextKey k, px::Log& log) {
    if (auto v = px::numbers::parseDouble(get(s, k))) return *v;
    reportUnreadable(log, k, get(s, k));
    return px::numbers::parseDouble(k.def).value_or(0);
}

namespace {
// Reported once per key and value to each engine's log: every stone reads the upgrades.
void reportBadAmount(px::Log& log, std::string_view name, const std::string& what, const std::string& def) {
    log.errorOnce("saved amount bad\n" + std::string(name) + '\n' + what,
                  "saved \"" + std::string(name) + "\" " + what + "; using " + def);
}
}  // namespace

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
