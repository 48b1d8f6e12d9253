#pragma once
// Values kept by the saved store: each key holds exactly one 32-bit integer, 32-bit float or text.

#include <cstdint>
#include <string>
#include <variant>

namespace px {

// The kind of a stored value. The numbers are written into the store file: never renumber them.
enum class StoredKind : int { Int = 1, Float = 2, Text = 3 };

// One stored value; the alternative held is its kind.
using StoredValue = std::variant<int32_t, float, std::string>;

// The kind of the alternative `value` holds.
inline StoredKind kindOf(const StoredValue& value) {
    switch (value.index()) {
        case 0:
            return StoredKind::Int;
        case 1:
            return StoredKind::Float;
        default:
            return StoredKind::Text;
    }
}

// Short lower-case name of a kind ("int", "float", "text"), for dumps and log lines.
inline const char* kindName(StoredKind kind) {
    switch (kind) {
        case StoredKind::Int:
            return "int";
        case StoredKind::Float:
            return "float";
        default:
            return "text";
    }
}

// One key with its kind and value, as listed by SavedStore::entries().
struct StoredEntry {
    std::string key;
    StoredKind kind = StoredKind::Int;
    StoredValue value;
};

}  // namespace px
