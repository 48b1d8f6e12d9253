/*
 * Keeps the store as two maps: values_ is what readers see, and pending_ holds the latest
 * unwritten change per key, with nullopt for a deletion. Setting or deleting a key updates both,
 * and commit() hands pending_ to the file. attach() leaves file_ null when it gives up early, and
 * the same code then runs in memory, with commit() dropping the changes. Map nodes taken from
 * committed changes and deleted keys are reused for later ones.
 */
#include "engine/store/SavedStore.h"

#include <fmt/format.h>

#include <bit>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/store/SetAside.h"

namespace px {
namespace {

namespace fs = std::filesystem;

// Equal kind and equal bits: a float write of -0 over 0, or of a different NaN, is a change.
bool sameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        // Comparing bits also makes a NaN equal to itself, so storing the same NaN every frame
        // writes nothing, whereas == would call it changed each time.
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

std::unique_ptr<SavedStore> SavedStore::open(const fs::path& file, Log& log) {
    std::unique_ptr<SavedStore> store(new SavedStore(log, file));
    store->attach();
    return store;
}

std::unique_ptr<SavedStore> SavedStore::inMemory(Log& log) {
    return std::unique_ptr<SavedStore>(new SavedStore(log, {}));
}

SavedStore::SavedStore(Log& log, fs::path path) : log_(log), path_(std::move(path)) {}

SavedStore::~SavedStore() {
    // Nobody can retry after this, so changes that fail to save here are lost with only the log
    // line left.
    commit();
}

void SavedStore::attach() {
    const std::string name = path_.string();
    std::error_code ec;
    // A bare file name has no parent, and creating an empty path would report an error. A folder
    // that already exists is not an error.
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        log_.error(
            fmt::format("Saved store {}: cannot create its folder ({}); progress will not "
                        "be saved this run",
                        name, ec.message()));
        return;
    }
    StoreFile::Opened opened = StoreFile::open(path_);
    if (opened.problem == StoreFile::Problem::Unavailable) {
        // A read-only or failing file still shows the progress it holds, and is never written.
        log_.error(
            fmt::format("Saved store {} cannot be written ({}); {}, progress will not be saved this run "
                        "and the next start tries again",
                        name, opened.reason,
                        opened.entries.empty() ? "starting from defaults" : "showing what it holds"));
        adopt(opened);
        return;
    }
    if (opened.problem == StoreFile::Problem::Damaged) {
        std::string error;
        // The damaged file must be out of the way before the second open, which uses the same path
        // and would otherwise meet it again.
        const fs::path aside = setAsideDamagedFile(path_, std::time(nullptr), error);
        if (aside.empty()) {
            log_.error(
                fmt::format("Saved store {} is damaged ({}) and cannot be moved aside "
                            "({}); progress will not be saved this run",
                            name, opened.reason, error));
            return;
        }
        // Copied now because the next assignment replaces opened and its reason.
        const std::string damage = opened.reason;
        opened = StoreFile::open(path_);
        if (opened.problem != StoreFile::Problem::None) {
            log_.error(
                fmt::format("Saved store {} was damaged ({}) and moved to {}, but a fresh "
                            "file cannot be made ({}); progress will not be saved this run",
                            name, damage, aside.string(), opened.reason));
            return;
        }
        log_.error(
            fmt::format("Saved store {} was damaged ({}); moved it to {} and started "
                        "from an empty store",
                        name, damage, aside.string()));
    }
    adopt(opened);
}

void SavedStore::adopt(StoreFile::Opened& opened) {
    // Loaded entries go straight into values_, not through set(), so reading a store leaves
    // nothing pending. If a key came twice, emplace would keep the first.
    for (Entry& entry : opened.entries) values_.emplace(std::move(entry.key), std::move(entry.value));
    if (opened.skipped > 0) {
        log_.error(
            fmt::format("Saved store {}: {} unreadable entries are ignored", path_.string(), opened.skipped));
    }
    file_ = std::move(opened.file);
}

SavedStore::Values::iterator SavedStore::findEntry(std::string_view key) const {
    // The slot comes from the address, not the text: 0x1008 >> 3 is 513, and 513 % 32 is slot 1.
    // Keys sharing a slot simply replace each other. Even a read may write here, so reads from
    // several threads need a lock outside.
    Recent& r = recent_[recentSlot(key.data())];
    // The same address does not prove the same key, as a buffer can be refilled, so the text is
    // compared too. Stored iterators stay usable because a map keeps them valid through insertions
    // and the removal of other keys.
    if (r.text != nullptr && r.text == key.data() && r.entry->first == key) return r.entry;
    auto it = values_.find(key);
    if (it != values_.end()) r = {key.data(), it};
    return it;
}

const StoredValue* SavedStore::find(std::string_view key) const {
    auto it = findEntry(key);
    return it != values_.end() ? &it->second : nullptr;
}

int SavedStore::getInt(std::string_view key, int def) const {
    const Value* v = find(key);
    const auto* i = v != nullptr ? std::get_if<int32_t>(v) : nullptr;
    return i != nullptr ? *i : def;
}

std::optional<StoredKind> SavedStore::storedKind(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    return px::kindOf(*v);
}

float SavedStore::getFloat(std::string_view key, float def) const {
    const Value* v = find(key);
    const auto* f = v != nullptr ? std::get_if<float>(v) : nullptr;
    return f != nullptr ? *f : def;
}

std::string SavedStore::getText(std::string_view key, std::string_view def) const {
    const Value* v = find(key);
    const auto* t = v != nullptr ? std::get_if<std::string>(v) : nullptr;
    return t != nullptr ? *t : std::string(def);
}

void SavedStore::setInt(std::string_view key, int32_t value) {
    set(key, value);
}
void SavedStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void SavedStore::setText(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void SavedStore::set(std::string_view key, Value value) {
    auto it = findEntry(key);
    if (it != values_.end()) {
        if (sameValue(it->second, value)) return;  // nothing to write
        // Copied, not moved, because the value is still needed for pending_ below.
        it->second = value;
    } else if (!spareValues_.empty()) {
        auto node = std::move(spareValues_.back());
        spareValues_.pop_back();
        // Assigning into the old node's string can reuse its buffer as well as the node.
        node.key().assign(key);
        node.mapped() = value;
        values_.insert(std::move(node));
    } else {
        values_.emplace(std::string(key), value);
    }
    // Only the last change per key is kept: setting 1 and then 2 before a commit writes just 2.
    auto pending = pending_.find(key);
    if (pending != pending_.end())
        pending->second = std::move(value);
    else
        addPending(key, std::move(value));
}

void SavedStore::addPending(std::string_view key, std::optional<StoredValue> change) {
    // Reuses the nodes of committed changes: keys written every frame cost no allocation.
    if (spare_.empty()) {
        pending_.emplace(std::string(key), std::move(change));
        return;
    }
    StoreFile::Changes::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key().assign(key);
    node.mapped() = std::move(change);
    // The key must not be pending already: insert would then refuse the node and the change would
    // be lost. Both callers look it up first.
    pending_.insert(std::move(node));
}

void SavedStore::recyclePending() {
    // Nodes are kept only up to maxSpare: with none spare, 100 changes leave 64 for reuse and the
    // other 36 are freed below.
    while (!pending_.empty() && spare_.size() < maxSpare)
        spare_.push_back(pending_.extract(pending_.begin()));
    pending_.clear();
}

void SavedStore::deleteKey(std::string_view key) {
    auto it = findEntry(key);
    if (it == values_.end()) return;  // already absent: nothing to write
    // Every slot is searched, since one key may have been found through several addresses. This
    // must precede the removal: an iterator left behind would dangle, or point at a node later
    // reused for another key.
    for (Recent& r : recent_)
        if (r.text && r.entry == it) r = {};
    // The node is kept for the next new key: a key deleted and written again (a run's score)
    // costs no allocation.
    if (spareValues_.size() < maxSpare)
        spareValues_.push_back(values_.extract(it));
    else
        values_.erase(it);
    auto pending = pending_.find(key);
    // A deletion is recorded even over a pending write, since the file may still hold an earlier
    // value for the key.
    if (pending != pending_.end())
        pending->second = std::nullopt;
    else
        addPending(key, std::nullopt);
}

bool SavedStore::commit() {
    if (pending_.empty()) return true;
    if (file_ == nullptr) {
        recyclePending();
        return true;
    }
    std::string error;
    // After a failure pending_ stays whole and later writes merge into it, so the next try carries
    // the newest value of each key.
    if (!file_->write(pending_, error)) {
        if (!failing_) {
            log_.error(
                fmt::format("Saved store {}: cannot save {} changes ({}); they are kept "
                            "for the next try",
                            path_.string(), pending_.size(), error));
        }
        failing_ = true;
        return false;
    }
    // Logged only on the first success after a failure; clearing the flag lets a new run of
    // failures be reported again.
    if (failing_) log_.info(fmt::format("Saved store {}: saving works again", path_.string()));
    failing_ = false;
    recyclePending();
    return true;
}

std::vector<SavedStore::Entry> SavedStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, kindOf(value), value});
    return out;
}

}  // namespace px
