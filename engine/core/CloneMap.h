#pragma once
// CloneMap: the originals and copies of one clone, so components can point references into the
// original tree (their own collider, a child's picture) at the matching parts of the copy.
// Kept as flat lists (sorted on the first look-up of a larger clone) so that the world can
// reuse one map for every clone without allocating.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace px {

class CloneMap {
public:
    void add(const SceneObject* original, SceneObject* copy) { objects_.add(original, copy); }
    void add(const Component* original, Component* copy) { components_.add(original, copy); }
    // The copy of an original object, or nullptr when it was not part of the clone.
    SceneObject* copyOf(const SceneObject* original) const { return objects_.find(original); }
    Component* copyOf(const Component* original) const { return components_.find(original); }
    // Re-points ref when it refers into the cloned tree; other references stay as they are.
    template <class T>
    void remap(ComponentRef<T>& ref) const {
        if (Component* c = copyOf(ref.get())) ref = static_cast<T*>(c);
    }
    void remap(ObjectHandle& h) const {
        if (SceneObject* o = copyOf(h.get())) h = o->handle();
    }
    // Forgets every pair, keeping the memory for the next clone.
    void clear() {
        objects_.clear();
        components_.clear();
    }

private:
    template <class K, class V>
    class Table {
    public:
        void add(const K* original, V* copy) {
            entries_.push_back({original, copy});
            sorted_ = false;
        }
        V* find(const K* original) const {
            if (!original) return nullptr;
            if (entries_.size() <= 16) {  // a bullet or a coin: a short scan beats sorting
                for (const Entry& e : entries_)
                    if (e.original == original) return e.copy;
                return nullptr;
            }
            if (!sorted_) {
                std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                    return std::less<const K*>{}(a.original, b.original);
                });
                sorted_ = true;
            }
            auto it = std::lower_bound(
                entries_.begin(), entries_.end(), original,
                [](const Entry& e, const K* k) { return std::less<const K*>{}(e.original, k); });
            return it != entries_.end() && it->original == original ? it->copy : nullptr;
        }
        void clear() { entries_.clear(); }

    private:
        struct Entry {
            const K* original;
            V* copy;
        };
        mutable std::vector<Entry> entries_;
        mutable bool sorted_ = false;
    };

    Table<SceneObject, SceneObject> objects_;
    Table<Component, Component> components_;
};

}  // namespace px
