#pragma once
// NumberText: every number text the game shows or reads back, in one place.
//
// Abbreviated texts ("1.23 K", "4.50 M", "2.00 B") pick their unit by strict thresholds (above
// 1,000,000,000 billions, above 1,000,000 millions, above 1,000 thousands, otherwise plain digits).
// Each place in the game has its own variant of the division and of the plain case; each variant
// is a named function here. Two-decimal texts are rounded from the decimal value a reader sees
// (the shortest text that reads back as the same number), with ties away from zero, so 1,125
// shows "1.13 K" although printf would give "1.12". Whole-number texts round halves to even.
// Non-finite values print as "inf", "-inf" or "nan" (followed by the unit where one applies);
// the readers reject such texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace px::numbers {

// ---- Plain decimal text -------------------------------------------------------------------

// Reads a 32-bit whole number: optional '-', digits only, nothing else, within range.
std::optional<std::int32_t> parseWholeNumber32(std::string_view text);

// Reads a 64-bit whole number with the same strict rules as parseWholeNumber32.
std::optional<std::int64_t> parseWholeNumber64(std::string_view text);

// Reads a finite 64-bit float; the whole text must be consumed (no spaces, no leading '+').
std::optional<double> parseDouble(std::string_view text);

// Reads a finite 32-bit float with the same strict rules as parseDouble.
std::optional<float> parseFloat(std::string_view text);

// Plain digits of v, never an exponent: whole values without a point (11.0 -> "11"), others
// as the shortest text that reads back as v (10.5 -> "10.5"). Negative zero prints "0".
std::string formatDouble(double v);

// The same for a 32-bit float, shortest in float precision (3.0f -> "3", 0.1f -> "0.1").
std::string formatFloat(float v);

// v rounded to the nearest whole number, halves to even (2.5 -> "2", 3.5 -> "4"), plain digits.
std::string wholeNumberText(double v);

// ---- Abbreviated texts --------------------------------------------------------------------

// Coin total, and the same form for upgrade prices: v / unit with two decimals and " K", " M"
// or " B"; at most 1,000 the whole number of v with halves to even (1,000 -> "1000").
std::string coinText(float v);

// Upgrade price text (upgradeButton_valueCOnverter and the price shown after a purchase).
inline std::string priceText(float v) {
    return coinText(v);
}

// The number a coin text stands for: a last character 'K', 'M' or 'B' is dropped, the rest
// (spaces around it allowed) is read as a decimal number and scaled by the unit; any other
// text is read whole. "1.23 K" -> 1230, "12" -> 12. Nullopt when the rest is not a number.
std::optional<double> coinTextValue(std::string_view text);

// A price text read back: the text without its unit letter and the number it stands for.
struct PriceReading {
    std::string withoutUnit;      // the text with its last character dropped when it has a unit
    std::optional<double> value;  // the shown number times the unit; nullopt if not a number
};

// Reads a price text back: if it contains 'B' (else 'M', else 'K') its last character is
// dropped, the rest read as a number and scaled by the unit; otherwise the whole text is read.
PriceReading readPriceText(std::string_view text);

// Stone life label after a non-fatal hit: like coinText, v / unit with two decimals.
std::string lifeLabelDecimal(float v);

// Stone life label of a split child: whole units first (1,500 -> "1.00 K"), plain v at most 1,000.
std::string lifeLabelWhole(std::int32_t v);

// Label of a newly released stone: v / unit with two decimals (1,500 -> "1.50 K"); at most
// 1,000 the plain decimal text of v without rounding.
std::string generatorLifeLabel(double v);

// Cannon menu coin count: thresholds on the integer, division in 32-bit float precision
// (16,777,217 is read as 16,777,216); at most 1,000 the plain integer. 64-bit, since the
// stored total outgrows 32 bits in a long game.
std::string cannonMenuCoinText(std::int64_t v);

}  // namespace px::numbers
