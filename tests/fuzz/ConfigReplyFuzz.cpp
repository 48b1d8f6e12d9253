// Fuzzes the reading of a configuration reply: JSON whose member "message" is an array with an
// object first, holding the unit identifiers and the version text as strings. Any body, of any
// size up to the reply cap, gives the values or nothing, never a crash; values are the JSON
// strings as sent, and the text form of the whole "message" is taken as the game takes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The largest reply the game reads; longer ones are cut off while they arrive.
constexpr std::size_t replyCap = 64 * 1024;

struct ConfigValues {
    std::string banner, inter, inter2, reward, appId, webLink;
};

// A member's text form as the JSON writer gives it; "" when absent.
std::string textForm(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return "";
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A string member as sent; "" when absent or not a string.
std::string asSent(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

std::optional<ConfigValues> readConfigReply(std::string_view body) {
    if (body.size() > replyCap) return std::nullopt;
    const nlohmann::json reply = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
    auto message = reply.find("message");
    if (message == reply.end() || !message->is_array() || message->empty()) return std::nullopt;
    const nlohmann::json& first = (*message)[0];
    if (!first.is_object()) return std::nullopt;
    ConfigValues v{asSent(first, "admob_banner"), asSent(first, "admob_inter"), asSent(first, "admob_inter1"),
                   asSent(first, "admob_reward"), asSent(first, "admob_appid"), ""};
    const std::string whole = message->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (whole.find("web_link") != std::string::npos && !textForm(first, "web_link").empty())
        v.webLink = asSent(first, "web_link");
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (auto v = readConfigReply(body)) {
        check(v->banner.size() <= size && v->webLink.size() <= size);
        // A good reply reads the same after a round trip through the JSON writer.
        const nlohmann::json again = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
        const std::string text = again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (auto w = readConfigReply(text)) check(w->banner == v->banner && w->appId == v->appId);
    }
    return 0;
}
