#include "engine/core/DateTime.h"

#include <cerrno>
#include <cstdio>

namespace px {

namespace {

// Reads `width` decimal digits starting at `at`; nullopt if any of them is not a digit.
std::optional<int> readDigits(std::string_view text, std::size_t at, std::size_t width) {
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Splits a stamp into its calendar fields, checking layout and ranges; nullopt on any fault.
std::optional<std::tm> readStamp(std::string_view text) {
    //                                   0123456789012345678
    static constexpr std::string_view layout = "dddd/dd/dd dd:dd:dd";
    if (text.size() != layout.size()) return std::nullopt;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] != 'd' && text[i] != layout[i]) return std::nullopt;
    }
    auto year = readDigits(text, 0, 4), month = readDigits(text, 5, 2), day = readDigits(text, 8, 2);
    auto hour = readDigits(text, 11, 2), minute = readDigits(text, 14, 2), second = readDigits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    std::tm fields{};
    fields.tm_year = *year - 1900;
    fields.tm_mon = *month - 1;
    fields.tm_mday = *day;
    fields.tm_hour = *hour;
    fields.tm_min = *minute;
    fields.tm_sec = *second;
    fields.tm_isdst = -1;  // let the zone rules decide whether summer time applies
    return fields;
}

}  // namespace

std::string formatLocalDateTime(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return {};
    return std::string(text, static_cast<std::size_t>(n));
}

std::string nowLocalDateTimeText() {
    return formatLocalDateTime(std::time(nullptr));
}

std::optional<std::time_t> parseLocalDateTime(std::string_view text) {
    std::optional<std::tm> fields = readStamp(text);
    if (!fields) return std::nullopt;
    errno = 0;
    std::time_t t = std::mktime(&*fields);
    // -1 is also a real instant (one second before the epoch); only an error sets errno.
    if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
    return t;
}

}  // namespace px
