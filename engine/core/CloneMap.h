#pragma once
// CloneMap: the originals and copies of one clone, so components can point references into the
// original tree (their own collider, a child's picture) at the matching parts of the copy.

#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace px {

class CloneMap {
public:
    void add(const SceneObject* original, SceneObject* copy) { objects_[original] = copy; }
    void add(const Component* original, Component* copy) { components_[original] = copy; }
    // The copy of an original object, or nullptr when it was not part of the clone.
    SceneObject* copyOf(const SceneObject* original) const {
        auto it = objects_.find(original);
        return it == objects_.end() ? nullptr : it->second;
    }
    Component* copyOf(const Component* original) const {
        auto it = components_.find(original);
        return it == components_.end() ? nullptr : it->second;
    }
    // Re-points ref when it refers into the cloned tree; other references stay as they are.
    template <class T>
    void remap(ComponentRef<T>& ref) const {
        if (Component* c = copyOf(ref.get())) ref = static_cast<T*>(c);
    }
    void remap(ObjectHandle& h) const {
        if (SceneObject* o = copyOf(h.get())) h = o->handle();
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace px
