#pragma once
// Local date-time text in the form "yyyy/MM/dd HH:mm:ss", used to stamp the player's last
// activity and to measure the time away on the next visit. Reading is strict: anything that is
// not exactly such a stamp is rejected, so a damaged stamp reads as "no stamp".

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace px {

// Formats t (seconds since the epoch) as local time "yyyy/MM/dd HH:mm:ss"; "" if t cannot be
// broken down into a local calendar time.
std::string formatLocalDateTime(std::time_t t);

// The current local time as "yyyy/MM/dd HH:mm:ss".
std::string nowLocalDateTimeText();

// Reads a local "yyyy/MM/dd HH:mm:ss" stamp back into seconds since the epoch. Exactly 19
// characters, fixed-width digit fields and real calendar values (leap years included); daylight
// saving is decided by the time zone rules. Returns nullopt for any other text.
std::optional<std::time_t> parseLocalDateTime(std::string_view text);

}  // namespace px
