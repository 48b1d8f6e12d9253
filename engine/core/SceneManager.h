#pragma once
// SceneManager: scenes registered by build index and name; a load takes effect at the start of
// the next frame (unload, build, every awake, then every start).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace px {

class Engine;

class SceneManager {
public:
    // Builds the content of a scene into the engine's world.
    using Builder = std::function<void(Engine&)>;

    // Registers a scene under a build index and a name.
    void add(int buildIndex, std::string name, Builder builder);
    // Asks for the scene with this name; false (and nothing happens) for an unknown name.
    bool load(std::string_view name);
    // Asks for the scene with this build index; false for an unknown index.
    bool load(int buildIndex);
    // Name of the active scene ("" before the first load).
    const std::string& activeName() const { return active_; }
    // Build index of the active scene (-1 before the first load).
    int activeIndex() const { return activeIndex_; }
    // Counts completed loads; lets holders of a scene handle see that it changed.
    std::uint64_t loadCount() const { return loads_; }
    bool hasPending() const { return pending_.has_value(); }
    // Name registered for a build index, or "" when none.
    std::string nameOf(int buildIndex) const;

    // Performs a pending load: called by the engine at the start of a frame.
    void applyPending(Engine& engine);

private:
    struct Entry {
        int index;
        std::string name;
        Builder builder;
    };
    std::vector<Entry> scenes_;
    std::optional<std::size_t> pending_;
    std::string active_;
    int activeIndex_ = -1;
    std::uint64_t loads_ = 0;
};

}  // namespace px
