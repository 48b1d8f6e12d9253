/*
 * Turns a configuration reply into plain strings without throwing on malformed JSON. The parsed
 * body must be an object whose "message" array starts with an object; fields are looked up in that
 * element alone. Unit ids must be strings and pass a length test made on their escaped text form,
 * while the version text may come from a value of another kind. A missing field yields "" and does
 * not reject the reply.
 */
#include "services/RemoteConfig.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// The text form of a node as the game's JSON reader writes it: strings quoted, with backslash,
// quote, slash and the control characters escaped; other kinds as JSON.
std::string textForm(const Json& node) {
    // The replace handler puts a substitute character in place of invalid UTF-8, on which dump()
    // would otherwise throw.
    if (!node.is_string()) return node.dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string& s = node.get_ref<const std::string&>();
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '/':
                out += "\\/";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed, and
                // UTF-8 letters would be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Double quotes become spaces, then blanks go from both ends.
std::string cleaned(std::string text) {
    // Quotes inside the text stay behind as spaces, since only the ends are trimmed: a"b becomes a
    // b, while "1.2" with its quotes becomes 1.2.
    for (char& c : text)
        if (c == '"') c = ' ';
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// The pointer leads into the given object, so it is valid only while the parsed document lives.
const Json* member(const Json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A unit or application id: the string as sent, cleaned; "" for a short text form or a non-string.
std::string identifier(const Json& object, const char* name) {
    const Json* node = member(object, name);
    // The length includes the two quotes and any escapes: abc measures 5 and is refused, abcd
    // measures 6 and is kept, and a/b also reaches 6 because its slash is escaped.
    if (!node || !node->is_string() || textForm(*node).size() <= 5) return {};
    return cleaned(node->get<std::string>());
}

}  // namespace

std::optional<RemoteConfig> readRemoteConfig(std::string_view body) {
    // With exceptions switched off, a syntax error gives a discarded value, which the next line
    // turns into nullopt.
    Json root = Json::parse(body.begin(), body.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    const Json* message = member(root, "message");
    if (!message || !message->is_array() || message->empty()) return std::nullopt;
    const Json& first = (*message)[0];
    if (!first.is_object()) return std::nullopt;

    RemoteConfig c;
    c.admob_banner = identifier(first, "admob_banner");
    c.admob_inter = identifier(first, "admob_inter");
    c.admob_inter1 = identifier(first, "admob_inter1");
    c.admob_reward = identifier(first, "admob_reward");
    c.admob_appid = identifier(first, "admob_appid");
    const bool mentioned =
        message->dump(-1, ' ', false, Json::error_handler_t::replace).find("web_link") != std::string::npos;
    // Works on the text form, unlike the ids: a number 2.5 becomes "2.5", and escapes in a string
    // remain, so a/b is kept as a\/b. No minimum length applies.
    if (const Json* link = member(first, "web_link"); mentioned && link)
        c.web_link = cleaned(textForm(*link));
    return c;
}
