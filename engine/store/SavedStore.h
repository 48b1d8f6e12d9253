#pragma once
// SavedStore: the game's persistent key-value store of 32-bit integers, 32-bit floats and texts.
//
// Every key lives in memory, so a read sees every earlier write at once. Writes are recorded as
// pending changes, and commit() writes them to the SQLite file in one transaction; the engine
// commits once per frame that changed something and at once on pause, background and quit, and
// the destructor commits what is left. A crash loses at most the uncommitted changes.
//
// A key holds one value of one kind. Reading it as another kind returns the caller's default,
// as if the key were absent; writing another kind replaces value and kind together.
//
// A file that SQLite finds corrupt or not a database, that fails its integrity check or that has
// an unknown layout is moved aside as "<name>.corrupt-YYYYMMDD-HHMMSS", one error line is logged,
// and the store starts empty on a fresh file. A file that cannot be written (read-only, I/O
// errors, a full disk, locked) is left as it is: the store shows what it read whole (else the
// defaults), logs one error and keeps its values in memory only for this run; the next start
// tries the file again.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/StoreFile.h"
#include "engine/store/StoredValue.h"

namespace px {

class SavedStore {
public:
    using Kind = StoredKind;
    using Value = StoredValue;
    using Entry = StoredEntry;

    // Opens the store kept in `file`, creating it and its folders when absent. Never null: on
    // failure the store runs in memory (see persistent()). Problems are reported through `log`,
    // which must outlive the store.
    static std::unique_ptr<SavedStore> open(const std::filesystem::path& file, Log& log);
    // A store that starts empty and never touches a file (for tests and tools).
    static std::unique_ptr<SavedStore> inMemory(Log& log);

    SavedStore(const SavedStore&) = delete;
    SavedStore& operator=(const SavedStore&) = delete;
    // Commits pending changes, then closes the file.
    ~SavedStore();

    // The integer stored under `key`, or `def` when the key is absent or holds another kind.
    int getInt(std::string_view key, int def = 0) const;
    // The float stored under `key`, or `def` when the key is absent or holds another kind.
    float getFloat(std::string_view key, float def) const;
    // The text stored under `key`, or `def` when the key is absent or holds another kind.
    std::string getText(std::string_view key, std::string_view def = "") const;
    // The kind of the value stored under `key`, or nullopt when the key is absent.
    std::optional<Kind> storedKind(std::string_view key) const;
    // Stores an integer under `key`, replacing any earlier value of any kind.
    void setInt(std::string_view key, int32_t value);
    // Stores a float under `key`, replacing any earlier value of any kind.
    void setFloat(std::string_view key, float value);
    // Stores a text (any bytes) under `key`, replacing any earlier value of any kind.
    void setText(std::string_view key, std::string_view value);
    // Removes `key`; later reads return the reader's default.
    void deleteKey(std::string_view key);

    // Writes the pending changes in one transaction; does nothing when none are pending. On
    // failure logs an error (once per run of failures), keeps the changes pending for the next
    // commit and returns false. In memory-only mode the changes are simply dropped.
    bool commit();
    // True when some change has not been committed yet.
    bool dirty() const { return !pending_.empty(); }
    // The file this store was opened on; empty for inMemory().
    std::filesystem::path path() const { return path_; }
    // True when commits reach a file; false for inMemory() and when no file could be used.
    bool persistent() const { return file_ != nullptr; }
    // Every key with its kind and value, sorted by key bytes.
    std::vector<Entry> entries() const;

private:
    SavedStore(Log& log, std::filesystem::path path);
    void attach();
    void adopt(StoreFile::Opened& opened);
    using Values = std::map<std::string, Value, std::less<>>;
    void set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;
    Values::iterator findEntry(std::string_view key) const;

    Log& log_;
    std::filesystem::path path_;
    std::unique_ptr<StoreFile> file_;
    mutable Values values_;
    // Keys found lately, by the address of the key's text: the game names its keys by constants
    // read every frame, so one comes back with the same address and costs one text comparison
    // instead of a walk down the map. An entry is dropped when its key is deleted.
    struct Recent {
        const char* text = nullptr;
        Values::iterator entry;
    };
    static constexpr std::size_t recentSlots = 32;
    mutable std::array<Recent, recentSlots> recent_{};
    static std::size_t recentSlot(const char* text) {
        return (reinterpret_cast<std::uintptr_t>(text) >> 3) % recentSlots;
    }
    StoreFile::Changes pending_;
    std::vector<StoreFile::Changes::node_type> spare_;  // committed nodes kept for reuse
    std::vector<Values::node_type> spareValues_;        // deleted keys' nodes
    static constexpr std::size_t maxSpare = 64;
    void addPending(std::string_view key, std::optional<StoredValue> change);
    void recyclePending();
    bool failing_ = false;  // the latest commit failed and was logged
};

}  // namespace px
