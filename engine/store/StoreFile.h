#pragma once
// StoreFile: the SQLite file behind a SavedStore. It opens and checks the file (integrity and
// layout), reads every entry, and writes a batch of changes in one transaction. The file runs
// in WAL mode with synchronous=FULL, so a committed batch survives a crash or power cut and an
// interrupted one leaves the file as it was. Keys and texts only ever reach SQLite as bound
// parameters of prepared statements.
//
// Layout (user_version 1): kv(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, fval REAL,
// tval TEXT) WITHOUT ROWID. An integer is in ival, a text in tval; a float is kept exactly as
// its IEEE bits in ival, with its REAL value in fval for people reading the file by hand.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace px {

class StoreFile {
public:
    // Why a file could not be used.
    enum class Problem {
        None,        // open, checked and writable
        Damaged,     // SQLite finds it corrupt or not a database, it fails its integrity check,
                     // or its layout is unknown: set it aside
        Unavailable  // cannot be reached or written (permissions, read-only, locked, I/O errors,
                     // a full disk): leave it be, and try again on the next start
    };

    // What open() found.
    struct Opened {
        std::unique_ptr<StoreFile> file;  // set only when `problem` is None
        Problem problem = Problem::None;
        std::string reason;                // what went wrong, for the log
        std::vector<StoredEntry> entries;  // every readable entry (also when Unavailable but read whole)
        std::size_t skipped = 0;           // rows that hold no readable value
    };

    // Pending changes by key: a value to store, or nullopt to delete the key.
    using Changes = std::map<std::string, std::optional<StoredValue>, std::less<>>;

    // Opens `path` (creating an empty store when absent), checks it and reads its entries.
    static Opened open(const std::filesystem::path& path);

    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;
    ~StoreFile();

    // Writes every change in one transaction; on failure nothing is written and `error` says why.
    bool write(const Changes& changes, std::string& error);

private:
    StoreFile() = default;
    // Reads a file that this process may not write (`why` says so), leaving no files behind.
    static Opened openReadOnly(const std::filesystem::path& path, const std::string& why);
    bool prepareStatements(std::string& error);
    bool store(const std::string& key, const StoredValue& value, std::string& error);
    bool erase(const std::string& key, std::string& error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace px
