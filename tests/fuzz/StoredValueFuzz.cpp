// Fuzzes the readers of stored values: whole numbers (32 and 64 bits), floats, the coin total
// and the activity stamp. Any stored text reads as a number or as its default, never a crash,
// and what reads as a number writes back as the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/store/SavedStore.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC0", 1);  // a stamp then names exactly one instant
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace numbers = px::numbers;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto v = numbers::parseWholeNumber32(text))
        check(numbers::parseWholeNumber32(std::to_string(*v)) == v);
    if (auto v = numbers::parseWholeNumber64(text)) {
        check(numbers::parseWholeNumber64(std::to_string(*v)) == v);
        if (auto narrow = numbers::parseWholeNumber32(text)) check(*narrow == *v);
    }
    if (auto v = numbers::parseDouble(text)) check(numbers::parseDouble(numbers::formatDouble(*v)) == v);
    if (auto v = numbers::parseFloat(text)) check(numbers::parseFloat(numbers::formatFloat(*v)) == v);

    if (auto t = px::parseLocalDateTime(text)) check(px::formatLocalDateTime(*t) == text);

    px::Log log;
    log.setQuiet(true);
    auto store = px::SavedStore::inMemory(log);
    keys::set(*store, keys::Total_Score, text);
    keys::set(*store, keys::Current_Score, text);
    const std::int64_t total = keys::readCoinTotal(*store, log);
    check(total >= 0);
    check(keys::addToCoinTotal(*store, 7, log) >= total);
    keys::readDouble(*store, keys::Current_Score, log);
    for (const px::LogLine& line : log.lines()) check(line.text.size() < 1000);  // values are quoted short
    return 0;
}
