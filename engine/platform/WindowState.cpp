/*
 * Turns window geometry into five "key=value" lines and back, strictly on the way in and by
 * whole-file replacement on the way out. Loading runs each line through parse, which returns a
 * reason instead of logging; load alone decides between silence, an error line and a result.
 * Saving does not check ranges, so a state with a size outside the limits is written but refused
 * at the next load.
 */
#include "engine/platform/WindowState.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace px {

namespace {

constexpr const char* keys[] = {"x", "y", "width", "height", "fullscreen"};

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character that is no digit, so "12px" fails on ptr and an
    // overflowing number on ec.
    return ec == std::errc() && ptr == end && !text.empty();
}

// Reads the fields; an empty text when good, else what is wrong.
std::string parse(std::istream& in, WindowState& s) {
    std::map<std::string, int> values;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) return "a line without '='";
        const std::string key = line.substr(0, eq);
        int value = 0;
        if (!parseInt(line.substr(eq + 1), value)) return "a bad number for " + key;
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return "unknown key " + key;
        if (!values.emplace(key, value).second) return "key " + key + " twice";
    }
    // Keys here are known and unique, so five entries mean none is missing and the lookups below
    // insert nothing.
    if (values.size() != std::size(keys)) return "missing keys";
    // s is filled before the range checks, so its contents count only when the returned text is
    // empty.
    s.x = values["x"];
    s.y = values["y"];
    s.width = values["width"];
    s.height = values["height"];
    const int full = values["fullscreen"];
    if (full != 0 && full != 1) return "fullscreen is neither 0 nor 1";
    s.fullscreen = full == 1;
    auto sizeOk = [](int v) { return v >= WindowState::minimumSize && v <= WindowState::maximumSize; };
    if (!sizeOk(s.width) || !sizeOk(s.height)) return "a size out of range";
    // Negative places are valid: x=-1920 passes, x=-16385 does not.
    if (s.x < -WindowState::maximumSize || s.x > WindowState::maximumSize ||
        s.y < -WindowState::maximumSize || s.y > WindowState::maximumSize)
        return "a place out of range";
    return {};
}

}  // namespace

std::optional<WindowState> WindowState::load(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    WindowState s;
    if (std::string why = parse(in, s); !why.empty()) {
        log.error("window: ignoring the damaged state file " + file.string() + " (" + why + ")");
        return std::nullopt;
    }
    return s;
}

bool WindowState::save(const std::filesystem::path& file, Log& log) const {
    std::ostringstream text;
    text << "x=" << x << "\ny=" << y << "\nwidth=" << width << "\nheight=" << height
         << "\nfullscreen=" << (fullscreen ? 1 : 0) << "\n";
    // Appending to the full path keeps the temporary in the same folder, so the rename need not
    // cross file systems and a failed write leaves the old state intact.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text.str();
        // Flushing brings out buffered write errors before the test; the block then closes the
        // stream ahead of the rename.
        out.flush();
        if (!out) {
            log.error("window: cannot write " + temporary.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        log.error("window: cannot save " + file.string() + ": " + ec.message());
        // This reuses ec, so the rename's message has to be logged first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace px
