// Damaged, foreign and unreachable store files: set aside or worked around, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/store/SavedStore.h"
#include "engine/store/SetAside.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using namespace store_test;
using px::SavedStore;

// Puts damaged, foreign, partly unreadable or write-protected files where a store is expected,
// opens them through SavedStore, and checks the values, the log and the folder afterwards. The
// table of damage cases feeds one test that follows a file from damage to set-aside copy to a
// fresh store that can be reopened. Other tests cover bad rows, which do not cost the whole file,
// and places that cannot be written, where the store works from memory. A store saves when it is
// destroyed, so inner scopes and temporaries close it before its file is read or opened again.
std::string randomBytes(std::size_t n, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so a case gets the same bytes on
    // each run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// A real store file of several pages, closed so that everything is in the main file.
std::string validStoreBytes(const fs::path& scratch) {
    px::Log log;
    {
        auto store = SavedStore::open(scratch, log);
        // 300 values of 200 characters make at least 60000 bytes, more than fourteen pages of
        // 4096, so the cuts and the overwritten page in the damage cases fall inside real content.
        for (int i = 0; i < 300; ++i) store->setText("key" + std::to_string(i), std::string(200, 'v'));
    }
    // A leftover wal could hold rows that the main file lacks, and the bytes returned here would
    // then be incomplete. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value.
    EXPECT_FALSE(fs::exists(scratch.string() + "-wal"));
    return readBytes(scratch);
}

// Files in `folder` whose names start with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    }
    return out;
}

// True for "store.db.corrupt-YYYYMMDD-HHMMSS" exactly.
bool isSetAsideName(const std::string& name) {
    const std::string prefix = "store.db.corrupt-";
    // A 'd' stands for any digit and other characters must match themselves. Only the form is
    // checked, not whether the date exists.
    const std::string shape = "dddddddd-dddddd";
    // The length is compared first, which keeps the indexing below in range and also rejects
    // companions: a stamped name followed by "-wal" is four characters too long.
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}

// One way to spoil a store: `make` writes the file and may use the folder for scratch files.
// `withWal` marks a case that also writes a wal whose bytes must survive the move.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file, const TempFolder& folder)> make;
    bool withWal = false;
};

void makeForeign(const fs::path& file, const std::string& sql) {
    RawDatabase raw(file);
    // A failed ASSERT leaves only this function, so the calling case would go on with whatever
    // file exists. The raw connection closes on return, before the store opens the file.
    ASSERT_EQ(raw.exec(sql), SQLITE_OK);
}

// The lambdas run inside the test loop, each with a new folder, so no case sees files of another.
const std::vector<DamageCase> damageCases{
    {"random bytes", [](const fs::path& f, const TempFolder&) { writeBytes(f, randomBytes(8192, 7)); }},
    {"random bytes with a wal",
     [](const fs::path& f, const TempFolder&) {
         writeBytes(f, randomBytes(8192, 8));
         writeBytes(f.string() + "-wal", randomBytes(4096, 9));
     },
     true},
    {"truncated database",
     [](const fs::path& f, const TempFolder& folder) {
         // The scratch name does not begin with "store.db", which keeps it out of the later search
         // for set-aside files.
         const std::string bytes = validStoreBytes(folder.file("scratch.db"));
         ASSERT_GT(bytes.size(), 8u * 4096u);
         writeBytes(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"database missing its last page",
     [](const fs::path& f, const TempFolder& folder) {
         const std::string bytes = validStoreBytes(folder.file("scratch.db"));
         // Cutting exactly one page keeps the size a multiple of 4096, so the loss shows only
         // against what the rest of the database says about itself.
         writeBytes(f, bytes.substr(0, bytes.size() - 4096));
     }},
    {"database with a scrambled page",
     [](const fs::path& f, const TempFolder& folder) {
         std::string bytes = validStoreBytes(folder.file("scratch.db"));
         // The overwrite starts at byte 16400, 16 bytes into the fifth page, and ends at 18400,
         // before that page does. The file size and the first page stay intact, so neither gives
         // the damage away.
         bytes.replace(4 * 4096 + 16, 2000, randomBytes(2000, 11));
         writeBytes(f, bytes);
     }},
    {"text file",
     [](const fs::path& f, const TempFolder&) { writeBytes(f, "Total_Score=120\nCurrent_Level=4\n"); }},
    {"database of another program",
     [](const fs::path& f, const TempFolder&) { makeForeign(f, "CREATE TABLE scores(name, points)"); }},
    {"unknown layout version",
     [](const fs::path& f, const TempFolder&) {
         // The columns are those of a real store; the version number alone makes this file
         // unacceptable.
         makeForeign(f,
                     "CREATE TABLE kv(key TEXT PRIMARY KEY, kind INTEGER, ival, fval, tval);"
                     "PRAGMA user_version = 9");
     }},
    {"table without the expected columns",
     [](const fs::path& f, const TempFolder&) {
         makeForeign(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, data BLOB); PRAGMA user_version = 1");
     }},
    {"table without a unique key",
     [](const fs::path& f, const TempFolder&) {
         // Columns and version both fit here. What is missing is uniqueness of `key`, without
         // which two rows could hold the same key.
         makeForeign(f, "CREATE TABLE kv(key, kind, ival, fval, tval); PRAGMA user_version = 1");
     }},
};

TEST(SavedStoreDamage, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("store.db");
        c.make(file, folder);
        // Read before the store opens, because opening moves the file away and puts a new one at
        // the same path.
        const std::string original = readBytes(file);
        const std::string walBytes = readBytes(file.string() + "-wal");
        px::Log log;
        // Setting the variable to any value, even an empty one, lets the errors be printed.
        log.setQuiet(std::getenv("STORE_TEST_SHOW_ERRORS") == nullptr);
        {
            auto store = SavedStore::open(file, log);
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->entries().empty());
            EXPECT_EQ(store->getText("Total_Score", "10"), "10");
            // No commit follows: leaving the scope has to save this value, and the reopened store
            // below must find it.
            store->setText("Total_Score", "30");
        }
        ASSERT_EQ(errorCount(log), 1u);
        const std::string error = firstError(log);
        // The file itself under its stamped name, and any companions under that name too.
        std::vector<fs::path> moved;
        for (const fs::path& p : filesStartingWith(folder.path(), "store.db.corrupt-")) {
            if (isSetAsideName(p.filename().string())) moved.push_back(p);
        }
        // Asserted because moved[0] is used from here on. Companions were filtered out above by
        // their longer names.
        ASSERT_EQ(moved.size(), 1u) << error;
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data,
        // as EXPECT_EQ would.
        EXPECT_TRUE(readBytes(moved[0]) == original) << "the damaged bytes must be kept as they were";
        for (const fs::path& p : filesStartingWith(folder.path(), "store.db.corrupt-")) {
            const std::string name = p.filename().string();
            // Whatever follows the stamped name must be a companion's ending, so a companion given
            // a different stamp or counter fails here.
            const std::string tail = name.substr(moved[0].filename().string().size());
            EXPECT_TRUE(tail.empty() || tail == "-wal" || tail == "-shm") << name;
        }
        if (c.withWal) {
            EXPECT_TRUE(readBytes(moved[0].string() + "-wal") == walBytes);
        }
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(moved[0].string()), std::string::npos) << error;

        auto reopened = SavedStore::open(file, log);
        EXPECT_EQ(reopened->getText("Total_Score", "10"), "30");
        // The log is shared with the first opening, so a count still at one shows that reopening
        // added no error.
        EXPECT_EQ(errorCount(log), 1u) << log.lines().back().text;
        EXPECT_EQ(integrityOf(file), "ok");
    }
}

TEST(SavedStoreDamage, UnreadableRowsAreSkippedAndTheRestKept) {
    TempFolder folder;
    const fs::path file = folder.file("store.db");
    px::Log log;
    log.setQuiet(true);
    // The temporary store is destroyed at the end of this statement, so the row is on disk before
    // the raw connection opens.
    SavedStore::open(file, log)->setInt("good", 5);
    {
        RawDatabase raw(file);
        // The columns are key, kind, ival, fval and tval. The rows fail in different ways: an
        // unknown kind, 9000000000 above the 32-bit limit of 2147483647, text in an integer
        // column, 1e300 beyond the float limit of about 3.4e38, and a text row with no text.
        ASSERT_EQ(raw.exec("INSERT INTO kv VALUES('kind9', 9, 1, NULL, NULL);"
                           "INSERT INTO kv VALUES('huge', 1, 9000000000, NULL, NULL);"
                           "INSERT INTO kv VALUES('int-as-text', 1, 'five', NULL, NULL);"
                           "INSERT INTO kv VALUES('float-overflow', 2, NULL, 1e300, NULL);"
                           "INSERT INTO kv VALUES('null-text', 3, NULL, NULL, NULL);"),
                  SQLITE_OK);
    }
    auto store = SavedStore::open(file, log);
    EXPECT_EQ(store->getInt("good"), 5);
    EXPECT_EQ(store->getInt("huge", -1), -1);
    EXPECT_EQ(store->getFloat("float-overflow", -1.0f), -1.0f);
    EXPECT_EQ(store->entries().size(), 1u);
    // Five bad rows share one log line, and the file stays in place.
    EXPECT_EQ(errorCount(log), 1u);
    EXPECT_TRUE(filesStartingWith(folder.path(), "store.db.corrupt-").empty());
    store->setInt("huge", 7);  // an unreadable row is overwritten by a new value
    store.reset();
    EXPECT_EQ(SavedStore::open(file, log)->getInt("huge"), 7);
}

TEST(SavedStoreDamage, UnusableFolderLeavesTheStoreInMemory) {
    TempFolder folder;
    // A regular file in the middle of the path stops folder creation even for root, so this test
    // needs no skip.
    writeBytes(folder.file("blocker"), "a file where a folder should be");
    const fs::path file = folder.file("blocker/pellarix/store.db");
    px::Log log;
    log.setQuiet(true);
    auto store = SavedStore::open(file, log);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(errorCount(log), 1u);
    EXPECT_NE(firstError(log).find(file.string()), std::string::npos) << firstError(log);
    store->setInt("Fire_Power", 110);
    EXPECT_EQ(store->getInt("Fire_Power", 100), 110);
    // A store in memory still reports success and clears its dirty flag, so callers need not treat
    // it differently, and the error from opening is not repeated.
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(errorCount(log), 1u);
}

// Permission checks mean nothing to root, who may write anywhere.
#define SKIP_WHEN_ROOT() \
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root"

TEST(SavedStoreDamage, ReadOnlyFolderLeavesTheStoreInMemory) {
    // GTEST_SKIP returns from the enclosing function, so the check has to expand in the test body
    // itself rather than in a helper.
    SKIP_WHEN_ROOT();
    TempFolder folder;
    const fs::path locked = folder.file("locked");
    fs::create_directories(locked);
    // Keeping the execute bit lets the folder be entered; what is missing is the right to create
    // files in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    px::Log log;
    log.setQuiet(true);
    auto store = SavedStore::open(locked / "store.db", log);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(errorCount(log), 1u);
    store->setText("Total_Score", "11");
    EXPECT_EQ(store->getText("Total_Score"), "11");
    // While the folder is locked nothing inside it could be deleted, so the rights are restored
    // before the temporary folder goes.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(SavedStoreDamage, ReadOnlyFileIsReadButNeitherMovedNorWritten) {
    SKIP_WHEN_ROOT();
    TempFolder folder;
    const fs::path file = folder.file("store.db");
    px::Log log;
    log.setQuiet(true);
    SavedStore::open(file, log)->setText("Total_Score", "250");
    const std::string before = readBytes(file);
    // The folder stays writable, so renaming the file would still be possible; the test shows that
    // a file which is merely read-only is not treated as damaged.
    fs::permissions(file, fs::perms::owner_read);
    {
        auto store = SavedStore::open(file, log);
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->getText("Total_Score"), "250");
        EXPECT_EQ(errorCount(log), 1u);
        // Changed in memory only. The scope then ends, giving the store its chance to save, and
        // the bytes are compared after that.
        store->setText("Total_Score", "260");
    }
    EXPECT_TRUE(filesStartingWith(folder.path(), "store.db.corrupt-").empty());
    EXPECT_EQ(readBytes(file), before);
}

// Stamps use local time, so this fixture pins the zone to UTC to make the expected names the same
// on any machine.
class SetAsideNames : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer from getenv. An empty
        // optional records that TZ was unset, which differs from being set to an empty value and
        // is undone by unsetenv.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the changed variable; TearDown needs the same call after
        // restoring it.
        tzset();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TempFolder folder;

private:
    std::optional<std::string> saved_;
};

TEST_F(SetAsideNames, StampIsLocalDateAndTime) {
    EXPECT_EQ(px::setAsideStamp(0), "19700101-000000");
    // This is 45296 seconds after midnight, which is 12:34:56, on a leap day.
    EXPECT_EQ(px::setAsideStamp(1709210096), "20240229-123456");
}

TEST_F(SetAsideNames, TakenNamesGetACounterAndCompanionsFollow) {
    const fs::path file = folder.file("store.db");
    const std::time_t when = 1709210096;
    const std::string stem = folder.file("store.db.corrupt-20240229-123456").string();
    std::string error;
    // The same time is used in each round, so the stamp alone no longer tells the files apart: the
    // first gets the plain name and the next two get -2 and -3. The contents carry the expected
    // name, which would expose a mix-up between main file and wal.
    for (const std::string& expected : {stem, stem + "-2", stem + "-3"}) {
        writeBytes(file, "main " + expected);
        writeBytes(file.string() + "-wal", "wal " + expected);
        const fs::path aside = px::setAsideDamagedFile(file, when, error);
        ASSERT_EQ(aside.string(), expected) << error;
        EXPECT_EQ(readBytes(aside), "main " + expected);
        EXPECT_EQ(readBytes(aside.string() + "-wal"), "wal " + expected);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    }
    // A companion of a candidate name is enough to make the name taken.
    writeBytes(stem + "-4-shm", "left over");
    writeBytes(file, "main");
    // The plain name, -2 and -3 are taken by the rounds above and -4 by its leftover companion, so
    // -5 is the first free one.
    EXPECT_EQ(px::setAsideDamagedFile(file, when, error).string(), stem + "-5");
}

}  // namespace
