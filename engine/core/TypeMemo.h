#pragma once
// TypeMemo: a small memo in front of a map keyed by std::type_index. Hashing a type_index reads
// the whole type name, and the engine looks types up on every clone, destruction and service
// request; the memo answers by the type_info object's address alone and asks the map only on a
// miss. A hit can never be wrong: an address names one type. Two objects for one type (across
// shared libraries) only cost a second slot.

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace px {

template <class V>
class TypeMemo {
public:
    // The value kept for type, or nullptr when none is kept.
    const V* find(const std::type_info& type) const {
        const Slot& s = slots_[index(type)];
        return s.type == &type ? &s.value : nullptr;
    }
    // Keeps value for type (replacing whatever shared its slot).
    void keep(const std::type_info& type, V value) { slots_[index(type)] = {&type, value}; }
    // Forgets everything kept.
    void clear() { slots_.fill({}); }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        V value{};
    };
    static constexpr std::size_t size = 32;
    static std::size_t index(const std::type_info& type) {
        return (reinterpret_cast<std::uintptr_t>(&type) >> 4) & (size - 1);
    }
    std::array<Slot, size> slots_{};
};

}  // namespace px
