#pragma once
// PairSet: a flat hash set of unordered pairs of 32-bit ids (open addressing, linear probing).
// Looking up or re-adding a pair that is already present never allocates; the table only grows
// when a new pair would push it past half full.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace px {

class PairSet {
public:
    // The key of the unordered pair {a, b}; ids must be non-zero.
    static std::uint64_t key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }

    // True when the pair with this key is in the set.
    bool contains(std::uint64_t key) const {
        if (count_ == 0) return false;
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }
    // Adds the pair; false when it was already there.
    bool insert(std::uint64_t key) {
        // One probe finds the pair or the empty slot it would take; only a table about to pass
        // half full is grown and probed again.
        if (!slots_.empty()) {
            std::size_t i = slotOf(key);
            for (; slots_[i] != 0; i = (i + 1) & mask_)
                if (slots_[i] == key) return false;
            if ((count_ + 1) * 2 <= slots_.size()) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
        return insertGrowing(key);
    }
    // Removes the pair; false when it was not there.
    bool erase(std::uint64_t key);
    // Number of pairs.
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Removes every pair, keeping the table's memory.
    void clear();

private:
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();
    bool insertGrowing(std::uint64_t key);  // insert of a pair not present, growing the table first

    std::vector<std::uint64_t> slots_;  // 0 marks an empty slot
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

}  // namespace px
