#pragma once
// componentCast: dynamic_cast for components, remembered per dynamic type. A failed
// dynamic_cast compares type names (strcmp) at every step of the hierarchy, and the game asks
// "does this object have a CircleCollider?" thousands of times a frame; the answer depends only
// on the component's dynamic type and T, so each pair is worked out once per thread.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"

namespace px {

// True for a class marked by its own constructors (Component::markKind), not one derived from it.
template <class T>
constexpr bool ownsComponentKind() {
    if constexpr (requires { typename T::KindOwner; })
        return std::is_same_v<typename T::KindOwner, std::remove_cv_t<T>>;
    else
        return false;
}

// c as a T (exact type or derived from it), or nullptr; c may be null.
template <class T>
T* componentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);  // an interface beside Component: no shortcut
    } else if constexpr (ownsComponentKind<T>()) {
        return (c->kinds_ & T::componentKind) ? static_cast<T*>(c) : nullptr;
    } else {
        struct Answer {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        constexpr std::size_t slots = 64;  // distinct component types asked about per T
        thread_local Answer answers[slots];
        const std::type_info* type = &typeid(*c);
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (slots - 1);
        for (std::size_t probe = 0; probe < slots; ++probe, i = (i + 1) & (slots - 1)) {
            Answer& a = answers[i];
            if (a.type == type) return a.is ? static_cast<T*>(c) : nullptr;
            if (a.type == nullptr) {
                T* t = dynamic_cast<T*>(c);
                a.type = type;
                a.is = t != nullptr;
                return t;
            }
        }
        return dynamic_cast<T*>(c);  // the table is full: ask every time
    }
}

// The const form.
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace px
