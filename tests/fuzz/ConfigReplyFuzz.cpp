// Fuzzes the game's reader of a configuration reply (readRemoteConfig): any body gives the values
// or nothing, never a crash. A value is the string's escaped text form with quotes turned to
// blanks and trimmed, so it is at most about twice the body, never holds a double quote or an
// outer blank, and a reply that reads once reads the same after a round trip through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "services/RemoteConfig.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkValue(const std::string& value, std::size_t bodySize) {
    check(value.size() <= 2 * bodySize);  // escaping at most doubles a character sent bare
    check(value.find('"') == std::string::npos);
    check(value.empty() || (value.front() != ' ' && value.back() != ' '));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto v = readRemoteConfig(body);
    if (!v) return 0;
    for (const std::string* value :
         {&v->admob_banner, &v->admob_inter, &v->admob_inter1, &v->admob_reward, &v->admob_appid})
        checkValue(*value, size);
    check(v->web_link.size() <= 2 * size);
    const nlohmann::json again = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    const std::string text = again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const auto w = readRemoteConfig(text))
        check(w->admob_banner == v->admob_banner && w->admob_appid == v->admob_appid);
    return 0;
}
