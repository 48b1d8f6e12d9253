#include "interface/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <type_traits>

namespace px::numbers {

namespace {

// A decimal number as a reader sees it: (negative ? -1 : 1) x 0.digits x 10^pointPosition.
struct Decimal {
    bool negative = false;
    std::string digits;     // significant digits, first one non-zero unless the value is zero
    int pointPosition = 0;  // digits before the decimal point (may be negative or beyond the digits)
};

// Splits a scientific text such as "-1.125e+03" into a Decimal.
Decimal decimalFromScientific(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    int exponent = 0;
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    d.pointPosition = exponent + 1;
    return d;
}

// The shortest decimal reading of a finite float or double, in the value's own precision.
template <class Real>
Decimal decimalOf(Real v) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    return decimalFromScientific(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

// The decimal number divided by 10^unitPower, rounded to hundredths with ties away from zero,
// as text with exactly two decimals and at least one digit before the point.
std::string twoDecimals(const Decimal& d, int unitPower) {
    // Digits of d / 10^unitPower x 100 that lie before the point; the next digit decides rounding.
    int whole = d.pointPosition - unitPower + 2;
    int count = static_cast<int>(d.digits.size());
    std::string hundredths;
    char next = '0';
    if (whole <= 0) {
        hundredths = "0";
        if (whole == 0) next = d.digits[0];
    } else if (whole >= count) {
        hundredths = d.digits + std::string(static_cast<std::size_t>(whole - count), '0');
    } else {
        hundredths = d.digits.substr(0, static_cast<std::size_t>(whole));
        next = d.digits[static_cast<std::size_t>(whole)];
    }
    if (next >= '5') {  // at or beyond the half: away from zero
        std::size_t i = hundredths.size();
        while (i > 0 && hundredths[i - 1] == '9') hundredths[--i] = '0';
        if (i == 0)
            hundredths.insert(hundredths.begin(), '1');
        else
            ++hundredths[i - 1];
    }
    std::size_t firstNonZero = hundredths.find_first_not_of('0');
    hundredths.erase(0, firstNonZero == std::string::npos ? hundredths.size() : firstNonZero);
    bool zero = hundredths.empty();
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
    hundredths.insert(hundredths.size() - 2, 1, '.');
    return (d.negative && !zero ? "-" : "") + hundredths;
}

// The unit chosen by the strict thresholds, as a power of ten (0 for plain text).
template <class Number>
int unitPowerOf(Number v) {
    if (v > static_cast<Number>(1000000000)) return 9;
    if (v > static_cast<Number>(1000000)) return 6;
    if (v > static_cast<Number>(1000)) return 3;
    return 0;
}

const char* unitSuffix(int unitPower) {
    switch (unitPower) {
        case 9:
            return " B";
        case 6:
            return " M";
        case 3:
            return " K";
        default:
            return "";
    }
}

int unitPowerOfLetter(char letter) {
    switch (letter) {
        case 'B':
            return 9;
        case 'M':
            return 6;
        case 'K':
            return 3;
        default:
            return 0;
    }
}

std::string nonFiniteText(double v) {
    if (std::isnan(v)) return "nan";
    return v < 0 ? "-inf" : "inf";
}

// A real value v / unit with two decimals and the unit's suffix, for a chosen unit.
template <class Real>
std::string abbreviatedReal(Real v, int unitPower) {
    if (!std::isfinite(v)) return nonFiniteText(v) + unitSuffix(unitPower);
    return twoDecimals(decimalOf(v), unitPower) + unitSuffix(unitPower);
}

// Reads a decimal number (optional sign, digits with at most one point, spaces around
// allowed) and scales it by 10^unitPower exactly before rounding to a double.
std::optional<double> readScaledDecimal(std::string_view text, int unitPower) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string number;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        if (text[0] == '-') number += '-';
        i = 1;
    }
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
        number += text[i];
    }
    if (!digit) return std::nullopt;
    number += 'e' + std::to_string(unitPower);
    return parseDouble(number);
}

// Strict reader shared by the whole-number and real parsers: whole text, finite result.
template <class Number>
std::optional<Number> parseStrict(std::string_view text) {
    Number value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    bool consumed = result.ptr == text.data() + text.size();
    if (text.empty() || result.ec != std::errc{} || !consumed) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// Shortest fixed-point text of a real value, with negative zero shown as "0".
template <class Real>
std::string plainText(Real v) {
    if (!std::isfinite(v)) return nonFiniteText(v);
    if (v == 0) return "0";
    char text[400];  // room for the longest fixed text of a double (about 330 characters)
    auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    return std::string(text, static_cast<std::size_t>(result.ptr - text));
}

}  // namespace

std::optional<std::int32_t> parseWholeNumber32(std::string_view text) {
    return parseStrict<std::int32_t>(text);
}
std::optional<std::int64_t> parseWholeNumber64(std::string_view text) {
    return parseStrict<std::int64_t>(text);
}
std::optional<double> parseDouble(std::string_view text) {
    return parseStrict<double>(text);
}
std::optional<float> parseFloat(std::string_view text) {
    return parseStrict<float>(text);
}

std::string formatDouble(double v) {
    return plainText(v);
}
std::string formatFloat(float v) {
    return plainText(v);
}
std::string wholeNumberText(double v) {
    return plainText(std::nearbyint(v));
}

std::string coinText(float v) {
    int unitPower = unitPowerOf(v);
    if (unitPower == 0) return wholeNumberText(v);
    return abbreviatedReal(v, unitPower);
}

std::optional<double> coinTextValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int unitPower = unitPowerOfLetter(text.back());
    if (unitPower == 0) return readScaledDecimal(text, 0);
    return readScaledDecimal(text.substr(0, text.size() - 1), unitPower);
}

PriceReading readPriceText(std::string_view text) {
    int unitPower = 0;
    for (char letter : {'B', 'M', 'K'}) {
        if (text.find(letter) != std::string_view::npos) {
            unitPower = unitPowerOfLetter(letter);
            break;
        }
    }
    if (unitPower == 0) return {std::string(text), readScaledDecimal(text, 0)};
    std::string_view rest = text.substr(0, text.size() - 1);
    return {std::string(rest), readScaledDecimal(rest, unitPower)};
}

std::string lifeLabelDecimal(float v) {
    return coinText(v);
}

std::string lifeLabelWhole(std::int32_t v) {
    int unitPower = unitPowerOf(v);
    if (unitPower == 0) return std::to_string(v);
    std::int32_t unit = unitPower == 9 ? 1000000000 : unitPower == 6 ? 1000000 : 1000;
    return std::to_string(v / unit) + ".00" + unitSuffix(unitPower);
}

std::string generatorLifeLabel(double v) {
    int unitPower = unitPowerOf(v);
    if (unitPower == 0) return formatDouble(v);
    return abbreviatedReal(v, unitPower);
}

std::string cannonMenuCoinText(std::int64_t v) {
    int unitPower = unitPowerOf(v);
    if (unitPower == 0) return std::to_string(v);
    return abbreviatedReal(static_cast<float>(v), unitPower);
}

}  // namespace px::numbers
