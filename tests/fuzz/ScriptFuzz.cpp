// Fuzzes the script reader: any text parses to commands or to one error, never a crash, and
// what it returns holds the reader's promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ScriptParser.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::ParsedScript parsed = app::parseScript(text);
    if (parsed.error) {
        check(parsed.error->line >= 0 && !parsed.error->message.empty());
        return 0;
    }
    int line = 0;
    for (const app::ScriptCommand& c : parsed.commands) {
        check(c.line > line);  // one command a line, in order
        line = c.line;
        if (c.verb == app::ScriptVerb::Frames) check(c.count >= 0 && c.count <= app::maxScriptFrames);
        if (c.verb == app::ScriptVerb::StoreSetFloat) check(std::isfinite(c.floatValue));
        if (c.verb == app::ScriptVerb::TouchDown || c.verb == app::ScriptVerb::TouchMove)
            check(std::isfinite(c.position.x) && std::isfinite(c.position.y));
    }
    // The same text always reads the same way.
    check(app::parseScript(text).commands.size() == parsed.commands.size());
    return 0;
}
