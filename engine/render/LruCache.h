#pragma once
// LruCache: a map bounded to `capacity` entries that drops the least recently used entry when
// full. Back ends keep rendered text in one, so texts that change every frame (scores, timers)
// cost a bounded amount of memory.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace px {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    // A cache holding at most capacity entries (at least 1).
    explicit LruCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // The value of key, marked most recently used, or nullptr.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }
    // Stores value under key as the most recently used entry, evicting the least recently used
    // one when full; an existing key gets the new value.
    Value& insert(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        if (order_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, std::move(value));
        index_.emplace(key, order_.begin());
        return order_.front().second;
    }
    // True when key is cached (does not change the order).
    bool contains(const Key& key) const { return index_.count(key) != 0; }
    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Drops every entry.
    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    using Entry = std::pair<Key, Value>;
    std::size_t capacity_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace px
