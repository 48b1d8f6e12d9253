// The key readers' error lines and the shared saturating sum of coins.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"

namespace {

constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();

TEST(SavedKeysTest, CoinSumsSaturateInsteadOfWrapping) {
    struct Case {
        std::int64_t a, b, sum;
    };
    const Case cases[] = {{10, 2, 12},          {most, 5, most},    {most - 7, 19, most}, {most - 1, 1, most},
                          {most, -1, most - 1}, {least, -1, least}, {0, most, most},      {-3, 2, -1}};
    for (const Case& c : cases) EXPECT_EQ(keys::addCoins(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// A stored text of any size gives one error line, its value cut to 200 bytes with its length.
TEST(SavedKeysTest, AHugeStoredTextIsQuotedShortInTheLog) {
    px::Log log;
    log.setQuiet(true);
    auto store = px::SavedStore::inMemory(log);
    const std::string huge(10 * 1024 * 1024, '7');
    keys::set(*store, keys::Current_Level, huge + "x");
    EXPECT_EQ(keys::readWhole32(*store, keys::Current_Level, log), 1);
    EXPECT_EQ(keys::readWhole32(*store, keys::Current_Level, log), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front().text;
    EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    EXPECT_NE(line.find("\"" + std::string(200, '7') + "...\" (10485761 bytes)"), std::string::npos) << line;
}

TEST(SavedKeysTest, QuotedValuesAreCutOnACharacterBoundary) {
    EXPECT_EQ(px::quoted("short"), "\"short\"");
    EXPECT_EQ(px::quoted(std::string(200, 'a')), "\"" + std::string(200, 'a') + "\"");
    // 199 bytes, then a two-byte letter across the limit: the cut falls before the letter.
    const std::string text = std::string(199, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(px::quoted(text), "\"" + std::string(199, 'a') + "...\" (205 bytes)");
}

}  // namespace
