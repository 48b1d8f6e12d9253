#include "engine/core/Handle.h"

namespace px {

ObjectTable::Id ObjectTable::add(SceneObject* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
        // Freeing never allocates: the free list can always hold every slot.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void ObjectTable::remove(Id id) {
    if (resolve(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // generation 0 marks the empty handle
    free_.push_back(id.index);
}

}  // namespace px
