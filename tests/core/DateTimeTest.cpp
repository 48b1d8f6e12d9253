#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"

namespace {

// Runs a test under a fixed POSIX time zone and restores the previous zone afterwards.
class ZonedDateTime : public ::testing::Test {
protected:
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        const char* old = std::getenv("TZ");
        if (old != nullptr) saved_ = old;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(ZonedDateTime, StampsRoundTripThroughText) {
    // Central European rules: the round trip must hold in winter and in summer time.
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    for (const char* stamp :
         {"2026/12/23 01:02:03", "2024/02/29 12:34:56", "2000/02/29 00:00:00", "2026/12/31 23:59:59",
          "2027/01/01 00:00:00", "2026/07/15 18:00:09", "1999/09/09 09:09:09"}) {
        SCOPED_TRACE(stamp);
        std::optional<std::time_t> t = px::parseLocalDateTime(stamp);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(px::formatLocalDateTime(*t), stamp);
        EXPECT_EQ(px::parseLocalDateTime(px::formatLocalDateTime(*t)), t);
    }
}

TEST_F(ZonedDateTime, StampsMeanTheRightInstant) {
    useZone("UTC0");
    EXPECT_EQ(px::parseLocalDateTime("1970/01/01 00:00:00"), std::time_t{0});
    EXPECT_EQ(px::formatLocalDateTime(0), "1970/01/01 00:00:00");
    EXPECT_EQ(px::parseLocalDateTime("2001/09/09 01:46:40"), std::time_t{1000000000});
    EXPECT_EQ(px::parseLocalDateTime("1969/12/31 23:59:59"), std::time_t{-1});
    // Leap day and the turn of the year count exactly one day each.
    EXPECT_EQ(*px::parseLocalDateTime("2024/03/01 00:00:00") - *px::parseLocalDateTime("2024/02/28 00:00:00"),
              2 * 86400);
    EXPECT_EQ(*px::parseLocalDateTime("2027/01/01 00:00:00") - *px::parseLocalDateTime("2026/12/31 00:00:00"),
              86400);
}

TEST_F(ZonedDateTime, SummerTimeFollowsTheZoneRules) {
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 12:00 local is 11:00 UTC in winter and 10:00 UTC in summer.
    EXPECT_EQ(px::parseLocalDateTime("2026/01/15 12:00:00"), std::time_t{1768474800});
    EXPECT_EQ(px::parseLocalDateTime("2026/07/15 12:00:00"), std::time_t{1784109600});
    EXPECT_EQ(px::formatLocalDateTime(1784109600), "2026/07/15 12:00:00");
}

TEST(DateTime, NowIsTheCurrentLocalTime) {
    std::time_t before = std::time(nullptr);
    std::optional<std::time_t> now = px::parseLocalDateTime(px::nowLocalDateTimeText());
    std::time_t after = std::time(nullptr);
    ASSERT_TRUE(now.has_value());
    // Both clocks count whole seconds. In the repeated hour after summer time ends the stamp is
    // ambiguous and may read back one hour early.
    bool exact = *now >= before && *now <= after;
    bool repeatedHour = *now + 3600 >= before && *now + 3600 <= after;
    EXPECT_TRUE(exact || repeatedHour) << *now << " not in [" << before << ", " << after << "]";
}

TEST(DateTime, MalformedStampsAreRejected) {
    for (const char* bad : {
             "",                      // empty
             "2026/1/02 03:04:05",    // one-digit month
             "2026/01/2 03:04:05 ",   // one-digit day padded at the end
             "2026/02/30 00:00:00",   // no such day
             "2026/02/29 00:00:00",   // not a leap year
             "1900/02/29 00:00:00",   // century, not a leap year
             "2026/04/31 00:00:00",   // thirty-day month
             "2026/00/10 00:00:00",   // month zero
             "2026/13/10 00:00:00",   // month thirteen
             "2026/12/00 00:00:00",   // day zero
             "2026-12-23 01:02:03",   // wrong date separators
             "2026/12/23T01:02:03",   // wrong middle separator
             "2026/12/23 01.02.03",   // wrong time separators
             "2026/12/23 01:02:03 ",  // trailing space
             "2026/12/23 01:02:03Z",  // trailing zone letter
             " 2026/12/23 01:02:03",  // leading space
             "2026/12/23 1:02:03",    // one-digit hour
             "2026/12/23 24:00:00",   // hour out of range
             "2026/12/23 23:60:00",   // minute out of range
             "2026/12/23 23:59:60",   // leap second
             "abcd/ef/gh ij:kl:mn",   // letters
             "2026/1a/23 01:02:03",   // letter in a field
             "+026/12/23 01:02:03",   // signed year
             "2026/12/-3 01:02:03",   // signed day
             "2026/12/23 01:02: 3",   // space in a field
             "202/12/23 01:02:03",    // short year
             "20260/12/23 01:02:03",  // long year
         }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(px::parseLocalDateTime(bad), std::nullopt);
    }
    // A stamp with an embedded terminator is not the stamp in front of it.
    EXPECT_EQ(px::parseLocalDateTime(std::string_view("2026/12/23 01:02:0\0", 19)), std::nullopt);
}

}  // namespace
