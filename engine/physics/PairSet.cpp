#include "engine/physics/PairSet.h"

namespace px {

bool PairSet::insertGrowing(std::uint64_t key) {
    grow();
    std::size_t i = slotOf(key);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = key;
    ++count_;
    return true;
}

bool PairSet::erase(std::uint64_t key) {
    if (count_ == 0) return false;
    std::size_t i = slotOf(key);
    while (slots_[i] != key) {
        if (slots_[i] == 0) return false;
        i = (i + 1) & mask_;
    }
    // Backward-shift deletion: pull later entries of the probe run into the hole, so lookups
    // never need tombstones.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask_; slots_[j] != 0; j = (j + 1) & mask_) {
        std::size_t home = slotOf(slots_[j]);
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = 0;
    --count_;
    return true;
}

void PairSet::clear() {
    for (auto& s : slots_) s = 0;
    count_ = 0;
}

void PairSet::grow() {
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    // The first table already holds a busy field's pairs (every stone and coin ignores every
    // other), so play does not double it level after level.
    std::size_t capacity = old.empty() ? 4096 : old.size() * 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (std::uint64_t k : old) {
        if (k == 0) continue;
        std::size_t i = slotOf(k);
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = k;
    }
}

}  // namespace px
