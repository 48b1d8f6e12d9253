// Fuzzes the number texts: every abbreviated form of any float, double or 32-bit integer, and
// the readers of coin and price texts on any text. A finite value's coin text reads back.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/NumberText.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
T take(const std::uint8_t* data, std::size_t size) {
    T v{};
    std::memcpy(&v, data, std::min(size, sizeof v));
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace numbers = px::numbers;
    const auto f = take<float>(data, size);
    const auto d = take<double>(data, size);
    const auto i = take<std::int32_t>(data, size);

    const std::string coins = numbers::coinText(f);
    if (std::isfinite(f) && f >= 0) check(numbers::coinTextValue(coins).has_value());
    numbers::priceText(f);
    numbers::lifeLabelDecimal(f);
    numbers::lifeLabelWhole(i);
    numbers::generatorLifeLabel(d);
    numbers::cannonMenuCoinText(i);
    const std::string whole = numbers::wholeNumberText(d);
    if (std::isfinite(d)) check(numbers::parseDouble(whole).has_value());
    const std::string plain = numbers::formatDouble(d);
    if (std::isfinite(d)) check(numbers::parseDouble(plain) == d || (d == 0 && plain == "0"));

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto v = numbers::coinTextValue(text)) check(std::isfinite(*v));
    numbers::PriceReading price = numbers::readPriceText(text);
    check(price.withoutUnit.size() <= text.size());
    return 0;
}
