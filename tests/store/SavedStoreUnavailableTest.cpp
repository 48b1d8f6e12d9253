// Good store files that cannot be written: a read-only folder or file, and I/O errors or a full
// disk while opening. The progress is shown, the file stays where it is, unchanged, and nothing
// is left beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/store/SavedStore.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using namespace store_test;
using px::SavedStore;

// Runs check in a child process as an ordinary user (root ignores permissions) and returns what
// it reported: "" when every expectation held.
std::string asOrdinaryUser(const std::function<std::string()>& check) {
    // A failed EXPECT in the child would not count in the parent's test run, so the result travels
    // as text through this pipe: fds[0] is read, fds[1] written.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group goes first, because after setuid the process no longer has the right to change
        // it. If root cannot be dropped the check is not run, as root would get past the
        // permissions under test.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) report = "cannot drop root";
        if (report.empty()) report = check();
        if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
        // _exit skips the exit handlers and buffered output inherited from the parent, so the
        // child cannot print or tear down the test run a second time.
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or read would never reach end of file and
    // the loop below would hang.
    close(fds[1]);
    std::string report;
    char buffer[512];
    // Reading comes before waitpid: a child with a report larger than the pipe's buffer blocks in
    // write until someone reads.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crashed child may have sent nothing, and an empty report means success, so the exit status
    // has to be checked as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the check did not finish)";
    return report;
}

// A file holding Total_Score "250", closed (all in the main file) or, with walCommits, copied
// while its writer still ran, so its newest commit ("260") lives only in the -wal.
void makeGoodFile(const fs::path& file, bool walCommits) {
    px::Log log;
    log.setQuiet(true);
    // The store is built in a folder of its own, so the target folder receives only the files
    // copied below.
    TempFolder scratch;
    const fs::path source = scratch.file("store.db");
    auto store = SavedStore::open(source, log);
    store->setText("Total_Score", "250");
    store->setInt("Fire_Power", 110);
    store->commit();
    if (walCommits) {
        store->setText("Total_Score", "260");
        store->commit();
        // Copied before the store closes, because closing the last connection normally moves the
        // -wal into the main file and deletes it. The empty suffix stands for the main file.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(source.string() + suffix, file.string() + suffix);
        return;
    }
    // Closing moves every commit into the main file, so copying that one file is enough.
    store.reset();
    fs::copy_file(source, file);
}

TEST(SavedStoreUnavailable, ReadOnlyProgressIsShownAndNoFileIsLeftBehind) {
    struct Case {
        const char* name;
        bool lockFolder;
        bool walCommits;
        const char* total;
    };
    // The file is read-only in each case; lockFolder adds the folder. The "260" of the last case
    // can be seen only by reading the -wal, since the main file alone may still give the older
    // state.
    const Case cases[] = {{"read-only folder", true, false, "250"},
                          {"read-only file", false, false, "250"},
                          {"read-only folder, commits in the -wal", true, true, "260"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("store.db");
        makeGoodFile(file, c.walCommits);
        const std::string before = readBytes(file);
        fs::permissions(folder.path(), fs::perms::all, fs::perm_options::add);  // the child must reach it
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Without write permission on the folder no -wal or -shm can be created in it. In the case
        // that skips this step they could be, which is what the checks for leftover files look
        // for.
        if (c.lockFolder)
            fs::permissions(folder.path(),
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        const bool hadWal = fs::exists(file.string() + "-wal");
        // Runs in the child, so it needs its own log, and it collects complaints in out instead of
        // using EXPECT. References to the loop's variables work because fork copies them.
        const std::string report = asOrdinaryUser([&]() -> std::string {
            px::Log log;
            log.setQuiet(true);
            std::string out;
            {
                auto store = SavedStore::open(file, log);
                if (store->persistent()) out += "persistent; ";
                if (store->getText("Total_Score") != c.total)
                    out += "Total_Score " + store->getText("Total_Score") + "; ";
                if (store->getInt("Fire_Power") != 110) out += "Fire_Power lost; ";
                // Leaves a change pending as the store is destroyed. It must show during the run,
                // yet the byte comparison in the parent must find no trace of it.
                store->setText("Total_Score", "999");
                if (store->getText("Total_Score") != "999") out += "the run cannot change values; ";
            }
            // Counted after the store is gone, so an error logged while closing would be included.
            // Exactly one line is expected, and it must say that progress will not be saved.
            if (errorCount(log) != 1)
                out += std::to_string(errorCount(log)) + " error lines; ";
            else if (firstError(log).find("will not be saved") == std::string::npos)
                out += firstError(log) + "; ";
            return out;
        });
        EXPECT_EQ(report, "");
        fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::add);
        // Compares the whole file, so even a changed header byte counts as a write.
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(fs::exists(file.string() + "-wal"), hadWal) << "no -wal made or removed";
        EXPECT_EQ(fs::exists(file.string() + "-shm"), hadWal) << "no -shm made or removed";
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
}

// ---- A VFS over the default one whose writes, syncs and shared-memory growth can fail ------

struct Faults {
    int write = SQLITE_OK;  // what xWrite, xTruncate and xShmMap answer while failing
    int sync = SQLITE_OK;   // what xSync answers while failing
};
// Global because the replaced methods are plain function pointers without captures and cannot
// carry state of their own. Each call reads it afresh, so a change takes effect on files already
// open.
Faults faults;
// Set by the FaultyVfs constructor; faultyOpen passes each open on to it.
sqlite3_vfs* realVfs = nullptr;
// One table can serve all open files, since its functions look up the real file on each call. Each
// open fills it again.
sqlite3_io_methods faultyMethods;

struct FaultyFile {
    // Must stay the first member: SQLite passes a sqlite3_file*, which is cast to FaultyFile* and
    // has to be the same address.
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, allocated just after this struct
};

// Valid only for files opened by faultyOpen, which sets the pointer this returns.
sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultyFile*>(f)->real;
}

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* mine = reinterpret_cast<FaultyFile*>(f);
    // mine + 1 is the first byte after this struct. The memory is there because FaultyVfs adds the
    // size of FaultyFile to szOsFile.
    mine->real = reinterpret_cast<sqlite3_file*>(mine + 1);
    const int rc = realVfs->xOpen(realVfs, name, mine->real, flags, outFlags);
    if (rc != SQLITE_OK || mine->real->pMethods == nullptr) {
        // Null methods tell SQLite that the file is not open, so it will not call xClose on it.
        f->pMethods = nullptr;
        return rc;
    }
    const sqlite3_io_methods* m = mine->real->pMethods;
    // The copy supplies a full table, but the copied functions expect the default VFS's own file
    // struct at f. Each one SQLite may call is therefore replaced by one that passes real(file)
    // on.
    faultyMethods = *m;
    faultyMethods.xClose = [](sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); };
    faultyMethods.xRead = [](sqlite3_file* file, void* p, int n, sqlite3_int64 at) {
        return real(file)->pMethods->xRead(real(file), p, n, at);
    };
    // A fault is answered before the real file is touched, so a failed write leaves no partial
    // data. Reads and locks are always passed on and keep working.
    faultyMethods.xWrite = [](sqlite3_file* file, const void* p, int n, sqlite3_int64 at) {
        return faults.write != SQLITE_OK ? faults.write : real(file)->pMethods->xWrite(real(file), p, n, at);
    };
    faultyMethods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
        return faults.write != SQLITE_OK ? faults.write : real(file)->pMethods->xTruncate(real(file), size);
    };
    // Fails separately from writes: with only sync set, the data does reach the real file but
    // SQLite is told that it may not be durable.
    faultyMethods.xSync = [](sqlite3_file* file, int flags) {
        return faults.sync != SQLITE_OK ? faults.sync : real(file)->pMethods->xSync(real(file), flags);
    };
    faultyMethods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
        return real(file)->pMethods->xFileSize(real(file), size);
    };
    faultyMethods.xLock = [](sqlite3_file* file, int l) {
        return real(file)->pMethods->xLock(real(file), l);
    };
    faultyMethods.xUnlock = [](sqlite3_file* file, int l) {
        return real(file)->pMethods->xUnlock(real(file), l);
    };
    faultyMethods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
        return real(file)->pMethods->xCheckReservedLock(real(file), out);
    };
    faultyMethods.xFileControl = [](sqlite3_file* file, int op, void* arg) {
        return real(file)->pMethods->xFileControl(real(file), op, arg);
    };
    faultyMethods.xSectorSize = [](sqlite3_file* file) {
        return real(file)->pMethods->xSectorSize(real(file));
    };
    faultyMethods.xDeviceCharacteristics = [](sqlite3_file* file) {
        return real(file)->pMethods->xDeviceCharacteristics(real(file));
    };
    faultyMethods.xShmMap = [](sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        // Here faults.write serves only as a switch: even SQLITE_FULL comes back as
        // SQLITE_IOERR_SHMSIZE. This also stops the opener from mapping a new -shm.
        if (faults.write != SQLITE_OK) return SQLITE_IOERR_SHMSIZE;
        return real(file)->pMethods->xShmMap(real(file), page, size, extend, out);
    };
    faultyMethods.xShmLock = [](sqlite3_file* file, int at, int n, int flags) {
        return real(file)->pMethods->xShmLock(real(file), at, n, flags);
    };
    faultyMethods.xShmBarrier = [](sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); };
    faultyMethods.xShmUnmap = [](sqlite3_file* file, int del) {
        return real(file)->pMethods->xShmUnmap(real(file), del);
    };
    // Version 2 still includes the xShm methods that WAL needs, while xFetch and xUnfetch belong
    // to version 3 and are ignored.
    faultyMethods.iVersion = 2;  // no memory-mapped reads: every access goes through the calls above
    f->pMethods = &faultyMethods;
    return SQLITE_OK;
}

// Makes the faulty VFS SQLite's default for the lifetime of the object.
class FaultyVfs {
public:
    FaultyVfs() {
        // Null asks for the current default, so this must run before the registration below, or
        // the faulty VFS would forward to itself.
        realVfs = sqlite3_vfs_find(nullptr);
        // Copying keeps the default's other functions and data, such as deleting files and
        // checking that they exist, so those never fail here.
        vfs_ = *realVfs;
        vfs_.zName = "pellarix-faulty";
        // SQLite allocates this many bytes for each file: the wrapper first, then the real file
        // behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + realVfs->szOsFile;
        vfs_.xOpen = faultyOpen;
        // The 1 makes it the default, so a store that names no VFS goes through it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Files opened through this VFS must be closed by now, since SQLite would go on using vfs_.
    // Clearing faults keeps one case from leaking into the next.
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        faults = {};
    }

private:
    sqlite3_vfs vfs_{};
};

TEST(SavedStoreUnavailable, IoErrorsWhileOpeningNeverSetAGoodFileAside) {
    struct Case {
        const char* name;
        Faults faults;
        bool walCommits;
    };
    // The pairs are in the order write, sync. walCommits decides whether the opener also has a
    // -wal to recover while the disk is failing.
    const Case cases[] = {{"writes fail with EIO", {SQLITE_IOERR_WRITE, SQLITE_OK}, true},
                          {"the disk is full", {SQLITE_FULL, SQLITE_FULL}, true},
                          {"syncs fail", {SQLITE_OK, SQLITE_IOERR_FSYNC}, false},
                          {"a closed file, writes fail", {SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("store.db");
        // Built before the faulty VFS is registered, so the starting file is whole.
        makeGoodFile(file, c.walCommits);
        fs::remove(file.string() + "-shm");  // as after a crash: the next opener rebuilds it
        const std::string total = c.walCommits ? "260" : "250";
        px::Log log;
        log.setQuiet(true);
        {
            // Declared before the store so that it is destroyed after it: the store's last commit
            // and close still meet the faults.
            FaultyVfs vfs;
            faults = c.faults;
            auto store = SavedStore::open(file, log);
            // What could be read whole is shown; else the defaults, and the file is not written.
            const std::string shown = store->getText("Total_Score", "10");
            // The default "10" is accepted only from a store that is not persistent. A persistent
            // one showing it would have lost the progress and could write over it.
            EXPECT_TRUE(shown == total || (!store->persistent() && shown == "10")) << shown;
            store->setText("Total_Score", "300");
            // The result is ignored because, depending on the fault, either outcome is allowed;
            // the reopening below checks that the file is sound in both.
            store->commit();
        }
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << firstError(log);
        EXPECT_LE(errorCount(log), 1u);
        // Once the disk behaves again the file opens as it was, or with the run's commit.
        auto again = SavedStore::open(file, log);
        EXPECT_TRUE(again->persistent());
        const std::string now = again->getText("Total_Score");
        EXPECT_TRUE(now == total || now == "300") << now;
        // The run never touched this key, so it must be 110 whether or not the "300" was saved.
        EXPECT_EQ(again->getInt("Fire_Power"), 110);
        EXPECT_EQ(integrityOf(file), "ok");
    }
}

}  // namespace
