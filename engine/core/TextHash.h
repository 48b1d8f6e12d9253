#pragma once
// TextHash: a hash for maps keyed by std::string that also takes std::string_view, so that
// look-ups by name or tag (std::equal_to<> beside it) never build a temporary string.

#include <cstddef>
#include <functional>
#include <string_view>

namespace px {

struct TextHash {
    using is_transparent = void;
    // The hash of the text, the same for a std::string and a view of the same characters.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace px
