/*
 * Folds a world into one number by walking it depth first, each parent before its children, and
 * feeding their fields into one running hash, so the order of fields and objects shapes the result
 * as much as their values do.
 */
#include "app/WorldHash.h"

#include <cstring>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"

namespace app {

namespace {

class Fnv {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("", 1);  // a separator, so "ab"+"c" differs from "a"+"bc"
    }
    // Hashes the bits, not the value: 0.0 and -0.0 compare equal but give different hashes.
    void number(float f) { bytes(&f, sizeof f); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void add(Fnv& h, const px::SceneObject& o) {
    h.text(o.name());
    h.text(o.tag());
    const unsigned char active = o.activeSelf() ? 1 : 0;
    h.bytes(&active, 1);
    const px::Vec3 p = o.transform().position();
    h.number(p.x);
    h.number(p.y);
    h.number(p.z);
    h.number(o.transform().rotation());
    // An object without a body adds no bytes here, not even zeros for a velocity.
    if (const px::Body* body = o.getComponent<px::Body>()) {
        const px::Vec2 v = body->velocity();
        h.number(v.x);
        h.number(v.y);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) add(h, o.child(i));
}

}  // namespace

std::uint64_t worldHash(const px::World& world) {
    Fnv h;
    for (const auto& root : world.roots()) add(h, *root);
    return h.value();
}

}  // namespace app
