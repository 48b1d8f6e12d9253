#pragma once
// AdEvent: a list of handlers an advertisement raises one event through. Handlers are connected
// with an id and disconnected by it; raising the event calls a snapshot of the list, so a
// handler may connect or disconnect others safely.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace px {

template <class... Args>
class AdEvent {
public:
    using Id = std::uint32_t;

    // Adds a handler; returns its id (never 0).
    Id connect(std::function<void(Args...)> handler) {
        handlers_.push_back({nextId_, std::move(handler)});
        return nextId_++;
    }
    // Removes the handler with this id; false when there is none.
    bool disconnect(Id id) {
        auto it =
            std::find_if(handlers_.begin(), handlers_.end(), [id](const Slot& s) { return s.id == id; });
        if (it == handlers_.end()) return false;
        handlers_.erase(it);
        return true;
    }
    // Calls every handler connected now, in the order they were connected.
    void raise(Args... args) const {
        std::vector<Slot> snapshot = handlers_;
        for (const Slot& s : snapshot)
            if (s.run) s.run(args...);
    }
    // Number of connected handlers.
    std::size_t handlerCount() const { return handlers_.size(); }

private:
    struct Slot {
        Id id;
        std::function<void(Args...)> run;
    };
    std::vector<Slot> handlers_;
    Id nextId_ = 1;
};

}  // namespace px
