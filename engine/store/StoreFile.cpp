#include "engine/store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace px {
namespace {

// How long a write waits for another connection's lock before it gives up, in milliseconds.
// Short: a commit runs inside a frame, and only a foreign program would hold the lock.
constexpr int busyTimeoutMs = 100;

constexpr int layoutVersion = 1;

constexpr const char* createLayout =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ival INTEGER, fval REAL, tval TEXT) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* selectAll = "SELECT key, kind, ival, fval, tval FROM kv";
// The conflict clause only prepares when `key` is unique, which also checks the layout.
constexpr const char* upsertOne =
    "INSERT INTO kv(key, kind, ival, fval, tval) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival,"
    " fval = excluded.fval, tval = excluded.tval";
constexpr const char* deleteOne = "DELETE FROM kv WHERE key = ?1";

using Problem = StoreFile::Problem;

// The outcome of one opening step.
struct Step {
    Problem problem = Problem::None;
    std::string reason;
    bool ok() const { return problem == Problem::None; }
};

// Only SQLite's own verdict on the bytes says a file is damaged. Locks, permissions, I/O errors
// and a full disk say nothing about its contents: such a file is left where it is and tried
// again on the next start.
Problem classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Problem::Damaged;
        default:
            return Problem::Unavailable;
    }
}

std::string message(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

Step failed(sqlite3* db, int rc, const char* what) {
    return {classify(rc), std::string(what) + ": " + message(db, rc)};
}

// Finalizes a statement when it goes out of scope.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Runs a one-value query; the value is returned through `out`.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.handle, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.handle);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(st.handle, 0);
    return SQLITE_OK;
}

Step quickCheck(sqlite3* db) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.handle, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "cannot read it");
    rc = sqlite3_step(st.handle);
    if (rc != SQLITE_ROW) return failed(db, rc, "cannot check it");
    const unsigned char* first = sqlite3_column_text(st.handle, 0);
    std::string verdict = first != nullptr ? reinterpret_cast<const char*>(first) : "";
    if (verdict == "ok") return {};
    // Keep the log to one line: the first complaint, without SQLite's banner and line breaks.
    const std::string banner = "*** in database main ***";
    if (verdict.rfind(banner, 0) == 0) verdict.erase(0, banner.size());
    for (char& c : verdict) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    verdict.erase(0, verdict.find_first_not_of(' '));
    if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
    return {Problem::Damaged, "integrity check failed: " + verdict};
}

// WAL keeps a committed batch safe without rewriting the file in place. Where the file system
// cannot share WAL memory SQLite keeps its old journal, which with FULL sync is just as safe.
Step configure(sqlite3* db) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &st.handle, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.handle);
    if (rc != SQLITE_ROW) return failed(db, rc, "cannot switch to WAL journal");
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "cannot set synchronous writes");
    return {};
}

// Accepts this game's layout or an empty file (setting `empty`), refuses anything else.
// Reads only: a refused file is set aside exactly as it was.
Step checkLayout(sqlite3* db, bool& empty) {
    empty = false;
    int64_t version = 0;
    int rc = queryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return failed(db, rc, "cannot read its layout version");
    if (version == layoutVersion) return {};
    if (version != 0) {
        return {Problem::Damaged, "layout version " + std::to_string(version) + " is unknown"};
    }
    int64_t tables = 0;
    rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc != SQLITE_OK) return failed(db, rc, "cannot list its tables");
    if (tables != 0) return {Problem::Damaged, "it holds tables of an unknown layout"};
    empty = true;
    return {};
}

Step createTable(sqlite3* db) {
    const int rc = sqlite3_exec(db, createLayout, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Step step = failed(db, rc, "cannot create its table");
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return step;
    }
    return {};
}

std::string columnBytes(sqlite3_stmt* st, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(st, column));
    const int size = sqlite3_column_bytes(st, column);
    return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// One row as an entry, or nullopt when it holds no value of a known kind.
std::optional<StoredEntry> readRow(sqlite3_stmt* st) {
    if (sqlite3_column_type(st, 0) == SQLITE_NULL) return std::nullopt;
    StoredEntry entry;
    entry.key = columnBytes(st, 0);
    const int64_t kind = sqlite3_column_int64(st, 1);
    if (kind == static_cast<int>(StoredKind::Int)) {
        if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) return std::nullopt;
        const int64_t v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        entry.value = static_cast<int32_t>(v);
    } else if (kind == static_cast<int>(StoredKind::Float)) {
        const int type = sqlite3_column_type(st, 3);
        const int64_t bits = sqlite3_column_int64(st, 2);
        if (sqlite3_column_type(st, 2) == SQLITE_INTEGER && bits >= 0 &&
            bits <= std::numeric_limits<uint32_t>::max()) {
            entry.value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        } else if (type == SQLITE_NULL) {
            entry.value = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
        } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            const double v = sqlite3_column_double(st, 3);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
            entry.value = static_cast<float>(v);
        } else {
            return std::nullopt;
        }
    } else if (kind == static_cast<int>(StoredKind::Text)) {
        const int type = sqlite3_column_type(st, 4);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
        entry.value = columnBytes(st, 4);
    } else {
        return std::nullopt;
    }
    entry.kind = kindOf(entry.value);
    return entry;
}

Step loadEntries(sqlite3* db, StoreFile::Opened& out) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, selectAll, -1, &st.handle, nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, "unusable layout");
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW) {
        std::optional<StoredEntry> entry = readRow(st.handle);
        if (entry)
            out.entries.push_back(std::move(*entry));
        else
            ++out.skipped;
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "cannot read its entries");
    return {};
}

}  // namespace

namespace {

// Why this process cannot write `path` or create files beside it, or "" when it can.
std::string readOnlyReason(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (access(path.c_str(), F_OK) != 0) return "";  // absent: creating it will tell
    if (access(path.c_str(), W_OK) != 0) return "the file is read-only";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "its folder is read-only";
    return "";
}

// A file name as an SQLite URI path: every byte outside a safe set percent-encoded.
std::string uriPath(const std::filesystem::path& path) {
    const std::string text = std::filesystem::absolute(path).string();
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool nonEmptyFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::file_size(path, ec) > 0 && !ec;
}

}  // namespace

// A file this process may not write is only read: with its -wal when one holds commits (through
// the -shm beside it), else as immutable, so no -wal or -shm is made and none is left behind.
StoreFile::Opened StoreFile::openReadOnly(const std::filesystem::path& path, const std::string& why) {
    Opened out;
    std::filesystem::path wal = path;
    wal += "-wal";
    const std::string base = "file:" + uriPath(path) + "?mode=ro";
    std::vector<std::string> uris;
    if (nonEmptyFile(wal)) uris.push_back(base);
    uris.push_back(base + "&immutable=1");
    Step step;
    for (const std::string& uri : uris) {
        std::unique_ptr<StoreFile> file(new StoreFile);
        int rc = sqlite3_open_v2(uri.c_str(), &file->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3* db = file->db_;
        step = rc == SQLITE_OK ? Step{} : failed(db, rc, "cannot open it");
        if (step.ok()) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, busyTimeoutMs);
            step = quickCheck(db);
        }
        bool empty = false;
        if (step.ok()) step = checkLayout(db, empty);
        if (step.ok() && !empty) step = loadEntries(db, out);
        if (step.ok()) break;
        out.entries.clear();
        out.skipped = 0;
    }
    out.problem = step.ok() ? Problem::Unavailable : step.problem;
    out.reason = step.ok() ? why : step.reason;
    return out;  // the read-only connection closes here
}

StoreFile::Opened StoreFile::open(const std::filesystem::path& path) {
    if (std::string why = readOnlyReason(path); !why.empty()) return openReadOnly(path, why);
    Opened out;
    std::unique_ptr<StoreFile> file(new StoreFile);
    int rc = sqlite3_open_v2(path.c_str(), &file->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3* db = file->db_;
    Step step = rc == SQLITE_OK ? Step{} : failed(db, rc, "cannot open it");
    // Everything up to the layout check only reads, and until the file has passed, closing must
    // leave its -wal and -shm untouched: a refused file is set aside exactly as it was found.
    if (step.ok()) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        step = quickCheck(db);
    }
    bool empty = false;
    if (step.ok()) step = checkLayout(db, empty);
    if (step.ok() && !empty && !file->prepareStatements(step.reason)) step.problem = Problem::Damaged;
    if (step.ok() && !empty) step = loadEntries(db, out);
    // A file read whole is shown even when it cannot be written to this run.
    const bool readWhole = step.ok();
    if (step.ok() && sqlite3_db_readonly(db, "main") == 1)
        step = {Problem::Unavailable, "the file is read-only"};
    if (step.ok()) step = configure(db);
    if (step.ok() && empty) step = createTable(db);
    if (step.ok() && empty && !file->prepareStatements(step.reason)) step.problem = Problem::Damaged;
    if (!step.ok()) {
        out.problem = step.problem;
        out.reason = std::move(step.reason);
        if (!readWhole || out.problem != Problem::Unavailable) {
            out.entries.clear();
            out.skipped = 0;
        }
        return out;  // `file` closes the connection
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out.file = std::move(file);
    return out;
}

bool StoreFile::prepareStatements(std::string& error) {
    int rc = sqlite3_prepare_v2(db_, upsertOne, -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, deleteOne, -1, &delete_, nullptr);
    if (rc != SQLITE_OK) {
        error = "unusable layout: " + message(db_, rc);
        return false;
    }
    return true;
}

StoreFile::~StoreFile() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

bool StoreFile::write(const Changes& changes, std::string& error) {
    if (changes.empty()) return true;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot start a transaction: " + message(db_, rc);
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : changes) {
        ok = value ? store(key, *value, error) : erase(key, error);
        if (!ok) break;
    }
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = "cannot commit: " + message(db_, rc);
            ok = false;
        }
    }
    if (!ok && sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

bool StoreFile::store(const std::string& key, const StoredValue& value, std::string& error) {
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(kindOf(value)));
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        // The bits are what is read back (REAL loses the sign of zero and turns NaN into NULL);
        // the REAL column is there for people reading the file.
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(*f));
        sqlite3_bind_double(upsert_, 4, static_cast<double>(*f));
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text64(upsert_, 5, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) error = "cannot store a value: " + message(db_, rc);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

bool StoreFile::erase(const std::string& key, std::string& error) {
    sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) error = "cannot delete a key: " + message(db_, rc);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    return rc == SQLITE_DONE;
}

}  // namespace px
