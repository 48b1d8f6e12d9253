/*
 * Checks the functions that turn numbers into short labels and the readers that turn labels and
 * plain number texts back into numbers. Tables pin the edges where a unit letter appears or a
 * rounding tie falls, and loops compare long ranges with a separate integer calculation. The price
 * tests chain both directions, because a purchase works from the shown, already rounded text: each
 * price is written, read, grown and written again. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interface/NumberText.h"

namespace {

using namespace px::numbers;

// Expected two-decimal text of a positive whole value, worked out in integer arithmetic:
// hundredths of the unit, ties away from zero.
std::string expectedTwoDecimals(std::int64_t v, std::int64_t unit, const char* suffix) {
    // Adding half a unit before the truncating division rounds ties up, which is away from zero
    // only for positive values. 1125 with unit 1000 gives (112500 + 500) / 1000 = 113, so "1.13
    // K".
    std::int64_t hundredths = (v * 100 + unit / 2) / unit;
    std::string cents = std::to_string(hundredths % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return std::to_string(hundredths / 100) + "." + cents + suffix;
}

// A unit applies only strictly above its threshold and is chosen before rounding: 999999 becomes
// "1000.00 K", not "1.00 M". Scaled values round ties away from zero, while unscaled ones round to
// a whole number with ties to even, so 2.5 gives "2" and 3.5 gives "4". Negative values here get
// no unit, and -0.4 loses its sign.
TEST(NumberText, CoinTextTable) {
    struct Case {
        float v;
        const char* text;
    };
    for (const Case& c : {
             Case{999, "999"},
             {1000, "1000"},
             {1001, "1.00 K"},
             {999999, "1000.00 K"},
             {1000000, "1000.00 K"},
             {1000001, "1.00 M"},
             {2000000000.f, "2.00 B"},
             {1234, "1.23 K"},
             {1125, "1.13 K"},     // a binary tie that printf would round down
             {1005, "1.01 K"},     // 1.005 is below the tie in binary
             {1000.5f, "1.00 K"},  // strictly above the threshold
             {1132.6f, "1.13 K"},
             {1999999, "2.00 M"},
             {1234567, "1.23 M"},
             {4567890123.f, "4.57 B"},
             {999999999.f, "1000.00 M"},  // the nearest float is exactly 1e9, not above it
             {1235000000.f, "1.24 B"},    // the float reads back as 1.235e9: a tie, away from zero
             {FLT_MAX, "340282350000000000000000000000.00 B"},
             {999.5f, "1000"},
             {998.5f, "998"},
             {2.5f, "2"},
             {3.5f, "4"},
             {0.5f, "0"},
             {14.4f, "14"},
             {0, "0"},
             {-2.5f, "-2"},
             {-0.4f, "0"},
             {-5000, "-5000"},
         }) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(coinText(c.v), c.text);
        // Prices and decimal life labels must follow the same rules as coins.
        EXPECT_EQ(priceText(c.v), c.text);
        EXPECT_EQ(lifeLabelDecimal(c.v), c.text);
    }
}

TEST(NumberText, TwoDecimalsRoundTiesAwayOverTheThousands) {
    // Starts at the first whole number that gets a unit. A float holds every value in this range
    // exactly, so the integer calculation is a fair reference.
    for (std::int64_t v = 1001; v <= 120000; ++v) {
        ASSERT_EQ(coinText(static_cast<float>(v)), expectedTwoDecimals(v, 1000, " K")) << v;
    }
    // Millions as far as a float holds every whole number.
    for (std::int64_t v = 1000001; v <= (1 << 24); v += 4999) {
        // A hundredth of a million is 10000, so two steps of 4999 fall 2 short of it and the
        // values drift slowly across the rounding edges.
        ASSERT_EQ(coinText(static_cast<float>(v)), expectedTwoDecimals(v, 1000000, " M")) << v;
        ASSERT_EQ(generatorLifeLabel(static_cast<double>(v)), expectedTwoDecimals(v, 1000000, " M")) << v;
    }
}

TEST(NumberText, CoinTextStandsForTheShownNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // The space before the unit is optional and a leading sign is accepted. Results are compared
    // exactly, so "1.13 K" must give 1130 with no residue.
    for (const Case& c : {Case{"12", 12},
                          {"1.23 K", 1230},
                          {"2.00 B", 2e9},
                          {"1000.00 K", 1e6},
                          {"1.13 K", 1130},
                          {"4.56 M", 4560000},
                          {"0.07 B", 7e7},
                          {"1.5K", 1500},
                          {"-3", -3},
                          {"10.5", 10.5},
                          {"+7", 7}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(coinTextValue(c.text).has_value());
        EXPECT_EQ(*coinTextValue(c.text), c.value);
    }
    // Exponents, commas, small unit letters and a unit without a number are all refused.
    for (const char* bad : {"", "K", " K", "abc", "1.2.3 K", "1e3", "12 k", "inf B", "1,5 K", "- 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(coinTextValue(bad), std::nullopt);
    }
    // Every shown total reads back within half a hundredth of its unit.
    for (float v : {1001.f, 1234.f, 56789.f, 999999.f, 1000001.f, 7654321.f, 2.5e9f, 3e10f}) {
        double unit = v > 1e9f ? 1e9 : v > 1e6f ? 1e6 : 1e3;
        std::optional<double> shown = coinTextValue(coinText(v));
        ASSERT_TRUE(shown.has_value()) << v;
        // Two decimals can be off by half a hundredth, 5 coins for thousands: 1234 shows as "1.23
        // K" and reads as 1230, off by 4. The second term allows for floating-point error.
        EXPECT_LE(std::fabs(*shown - v), unit * 0.005 + 1e-9 * unit) << v;
    }
}

TEST(NumberText, PriceTextReadsBackWithoutItsUnitLetter) {
    PriceReading k = readPriceText("1.13 K");
    EXPECT_EQ(k.withoutUnit, "1.13 ");
    EXPECT_EQ(k.value, 1130.0);
    PriceReading plain = readPriceText("12");
    EXPECT_EQ(plain.withoutUnit, "12");
    EXPECT_EQ(plain.value, 12.0);
    EXPECT_EQ(readPriceText("2.00 B").value, 2e9);
    EXPECT_EQ(readPriceText("4.50 M").value, 4.5e6);
    // The unit is found anywhere in the text, billions first, and the last character dropped.
    PriceReading odd = readPriceText("1.5 KB");
    EXPECT_EQ(odd.withoutUnit, "1.5 K");
    // The B is found first, and what is left still holds a K, so it is no number.
    EXPECT_EQ(odd.value, std::nullopt);
    EXPECT_EQ(readPriceText("").value, std::nullopt);
    EXPECT_EQ(readPriceText("Price").value, std::nullopt);
}

// Prices grow from the shown price, in 32-bit floats, as the purchase does.
std::string nextPrice(const std::string& shown, float percent) {
    // The shown text must hold a number. Growth builds on the rounded text: 809 grows by 40% to
    // 1132.6 and shows as "1.13 K", so the next step starts from 1130 and gives 1582, "1.58 K".
    float a = static_cast<float>(*readPriceText(shown).value);
    float growth = a * percent / 100;
    return priceText(a + growth);
}

TEST(NumberText, PriceSequencesFromTheDefaultPrice) {
    struct Sequence {
        float percent;
        std::vector<std::string> shown;
    };
    for (const Sequence& s : {
             Sequence{20,
                      {"10", "12", "14", "17", "20", "24", "29", "35", "42", "50", "60", "72", "86", "103",
                       "124"}},
             Sequence{40,
                      {"10", "14", "20", "28", "39", "55", "77", "108", "151", "211", "295", "413", "578",
                       "809", "1.13 K", "1.58 K"}},
         }) {
        SCOPED_TRACE(s.percent);
        std::string price = priceText(10);
        for (const std::string& expected : s.shown) {
            // Stops at the first wrong price, since each later one is grown from it.
            ASSERT_EQ(price, expected);
            price = nextPrice(price, s.percent);
        }
    }
}

TEST(NumberText, PurchaseChargesTheShownPriceFromTheShownTotal) {
    float total = static_cast<float>(*coinTextValue(coinText(5000)));
    float price = static_cast<float>(*readPriceText("1.13 K").value);
    // 5000 less the shown 1130 is 3870; an unrounded price of 1132.6 would leave 3867.
    EXPECT_EQ(wholeNumberText(total - price), "3870");
    // 1,234 coins show as 1.23 K and afford a price shown as 1.23 K exactly.
    EXPECT_EQ(*coinTextValue(coinText(1234)), *readPriceText("1.23 K").value);
}

TEST(NumberText, StoneLabels) {
    EXPECT_EQ(lifeLabelDecimal(1200), "1.20 K");
    EXPECT_EQ(lifeLabelDecimal(1199), "1.20 K");
    EXPECT_EQ(lifeLabelDecimal(1500), "1.50 K");
    struct Case {
        std::int32_t v;
        const char* whole;
        const char* generator;
    };
    // The whole label cuts off the fraction of a unit and still prints two zeros, while the
    // generator label rounds: 1999 gives "1.00 K" and "2.00 K".
    for (const Case& c : {Case{1500, "1.00 K", "1.50 K"},
                          {1000, "1000", "1000"},
                          {999, "999", "999"},
                          {1001, "1.00 K", "1.00 K"},
                          {1999, "1.00 K", "2.00 K"},
                          {1125, "1.00 K", "1.13 K"},
                          {2999999, "2.00 M", "3.00 M"},
                          {1000000, "1000.00 K", "1000.00 K"},
                          {2147483647, "2.00 B", "2.15 B"},
                          {0, "0", "0"},
                          {-7, "-7", "-7"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(lifeLabelWhole(c.v), c.whole);
        EXPECT_EQ(generatorLifeLabel(c.v), c.generator);
    }
    // The generator shows small lives unrounded.
    EXPECT_EQ(generatorLifeLabel(10.5), "10.5");
}

TEST(NumberText, CannonMenuCoinCount) {
    struct Case {
        std::int64_t v;
        const char* text;
    };
    // The count must not pass through a float: 1000000001 would become exactly 1e9 there and show
    // as "1000.00 M". Values past 32 bits work too.
    for (const Case& c : {Case{10, "10"},
                          {1000, "1000"},
                          {1001, "1.00 K"},
                          {1500, "1.50 K"},
                          {1125, "1.13 K"},
                          {1000000, "1000.00 K"},
                          {2500000, "2.50 M"},
                          {1000000001, "1.00 B"},
                          {16777217, "16.78 M"},
                          {16775000, "16.78 M"},
                          {-20, "-20"},
                          {2147483648, "2.15 B"},
                          {5000000000, "5.00 B"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(cannonMenuCoinText(c.v), c.text);
    }
}

TEST(NumberText, StrictWholeNumbers) {
    EXPECT_EQ(parseWholeNumber32("12"), 12);
    EXPECT_EQ(parseWholeNumber32("-12"), -12);
    EXPECT_EQ(parseWholeNumber32("2147483647"), INT32_MAX);
    EXPECT_EQ(parseWholeNumber32("-2147483648"), INT32_MIN);
    EXPECT_EQ(parseWholeNumber64("99999999999"), std::int64_t{99999999999});
    EXPECT_EQ(parseWholeNumber64("-9223372036854775808"), INT64_MIN);
    // The entire text must be the number, so spaces, a plus sign or a value one past the range
    // give nothing instead of a clipped or wrapped result.
    for (const char* bad :
         {"", "12a", " 12", "12 ", "+12", "1.0", "-", "0x10", "99999999999", "2147483648"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseWholeNumber32(bad), std::nullopt);
    }
    for (const char* bad : {"", "12a", " 12", "9223372036854775808", "1e3"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseWholeNumber64(bad), std::nullopt);
    }
}

TEST(NumberText, StrictReals) {
    EXPECT_EQ(parseDouble("10"), 10.0);
    EXPECT_EQ(parseDouble("10.5"), 10.5);
    EXPECT_EQ(parseDouble("-0.25"), -0.25);
    EXPECT_EQ(parseDouble("1e3"), 1000.0);
    EXPECT_EQ(parseFloat("3"), 3.0f);
    EXPECT_EQ(parseFloat("0.1"), 0.1f);
    // Unlike whole numbers, reals may carry an exponent, but one too large for a double is
    // refused, not read as infinity.
    for (const char* bad : {"", " 1", "1 ", "+1", "1.5x", "inf", "nan", "1e400", "1,5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseDouble(bad), std::nullopt);
    }
    // A double holds 1e39 but a float does not, as its largest value is about 3.4e38.
    EXPECT_EQ(parseFloat("1e39"), std::nullopt);
}

TEST(NumberText, PlainTexts) {
    struct Case {
        double v;
        const char* text;
    };
    for (const Case& c : {Case{11.0, "11"},
                          {10.5, "10.5"},
                          {0.1, "0.1"},
                          {-0.0, "0"},
                          {-3.25, "-3.25"},
                          {1e20, "100000000000000000000"},
                          {123456789012.0, "123456789012"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(formatDouble(c.v), c.text);
        // Holds for -0.0 too, although its text is "0", because the two zeros compare equal.
        EXPECT_EQ(parseDouble(formatDouble(c.v)), c.v);
    }
    EXPECT_EQ(formatFloat(3.0f), "3");
    EXPECT_EQ(formatFloat(4.1f), "4.1");
    EXPECT_EQ(formatFloat(0.1f), "0.1");  // shortest in float precision, not 0.10000000149011612
    // Ties go to the even neighbour, and a result of zero carries no minus sign.
    for (const Case& c : {Case{2.5, "2"},
                          {3.5, "4"},
                          {-2.5, "-2"},
                          {-0.4, "0"},
                          {1199.6, "1200"},
                          {3870.0, "3870"},
                          {4.4999, "4"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(wholeNumberText(c.v), c.text);
    }
}

}  // namespace
