#pragma once
// ScratchPool: reusable lists for walks that may nest (a hook called during a walk of the
// world can start another walk). Each walk leases the list of its depth, which keeps its
// memory from one frame to the next, so steady-state frames do not allocate for them.

#include <cstddef>
#include <deque>
#include <vector>

namespace px {

template <class T>
class ScratchPool {
public:
    // A cleared list for one walk; given back (cleared) when the lease ends. Leases end in the
    // reverse order of taking, as scopes do.
    class Lease {
    public:
        explicit Lease(ScratchPool& pool) : pool_(pool), list_(pool.take()) {}
        ~Lease() {
            list_.clear();
            --pool_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

    private:
        ScratchPool& pool_;
        std::vector<T>& list_;
    };

private:
    std::vector<T>& take() {
        if (depth_ == lists_.size()) lists_.emplace_back();
        return lists_[depth_++];
    }
    std::deque<std::vector<T>> lists_;  // a deque: leased lists stay put as it grows
    std::size_t depth_ = 0;
};

}  // namespace px
