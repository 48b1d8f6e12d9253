// Values, kinds, deletion, pending changes and commits of the saved store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SavedStore.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using namespace store_test;
using px::SavedStore;

// Checks px::SavedStore from the outside: values go in through the setters, and come back through
// the getters, through a second store opened on the same file, or through a separate SQLite
// connection. This fixture gives each file-backed test its own temporary folder, and stores opened
// through it share one log, so an error count covers each open in the test. Tests that look for
// persistence close the first store by ending its block before they open the next, since the
// destructor also writes pending changes. The SavedStoreMemory tests need no folder and build
// their own log.
class SavedStoreFile : public ::testing::Test {
protected:
    SavedStoreFile() { log.setQuiet(true); }
    std::unique_ptr<SavedStore> open() { return SavedStore::open(file, log); }

    // Must stay declared before `file`, whose initializer calls folder.file(); members are built
    // in declaration order.
    TempFolder folder;
    fs::path file = folder.file("data/store.db");  // the folder is created by the store
    px::Log log;
};

// The position in each of these lists becomes part of the key, so writeCases and expectCases stay
// in step when a case is added.
const std::vector<int32_t> intCases{
    0, 1, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
// 1e-45f rounds to the smallest subnormal float, far below FLT_MIN, so a store that flushed tiny
// values to zero would show here. NaN is not in the list because it never compares equal to
// itself; it is written and checked separately.
const std::vector<float> floatCases{0.0f,
                                    -0.0f,
                                    3.0f,
                                    0.1f,
                                    -2.5f,
                                    FLT_MAX,
                                    -FLT_MAX,
                                    FLT_MIN,
                                    1e-45f,
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity()};
// The text with a NUL needs its explicit length of 10 (3 + 1 + 6 bytes); built from the bare
// literal it would stop at "nul" and test nothing special.
const std::vector<std::string> textCases{"",
                                         "10",
                                         "2024/01/02 03:04:05",
                                         "caf\xc3\xa9 \xe2\x9c\x93",
                                         std::string("nul\0inside", 10),
                                         "\xff\xfe not utf-8",
                                         std::string(100000, 'x')};

// Keys are the prefix, a kind letter and the list position: "committed.i3" holds 42 and "left.f1"
// holds -0.0f. Different prefixes let one store hold several full sets without overlap.
void writeCases(SavedStore& store, const std::string& prefix) {
    for (std::size_t i = 0; i < intCases.size(); ++i)
        store.setInt(prefix + "i" + std::to_string(i), intCases[i]);
    for (std::size_t i = 0; i < floatCases.size(); ++i)
        store.setFloat(prefix + "f" + std::to_string(i), floatCases[i]);
    for (std::size_t i = 0; i < textCases.size(); ++i)
        store.setText(prefix + "t" + std::to_string(i), textCases[i]);
    store.setFloat(prefix + "nan", std::numeric_limits<float>::quiet_NaN());
}

// The defaults passed here (7, 7.0f and "?") occur in none of the lists, so an entry that is
// missing or has the wrong kind fails the comparison instead of passing by chance.
void expectCases(const SavedStore& store, const std::string& prefix) {
    for (std::size_t i = 0; i < intCases.size(); ++i) {
        EXPECT_EQ(store.getInt(prefix + "i" + std::to_string(i), 7), intCases[i]) << i;
    }
    for (std::size_t i = 0; i < floatCases.size(); ++i) {
        const float got = store.getFloat(prefix + "f" + std::to_string(i), 7.0f);
        EXPECT_EQ(got, floatCases[i]) << i;
        // -0.0f == 0.0f is true, so the comparison above cannot notice a lost sign; only the sign
        // bit can.
        EXPECT_EQ(std::signbit(got), std::signbit(floatCases[i])) << i;
    }
    for (std::size_t i = 0; i < textCases.size(); ++i) {
        EXPECT_EQ(store.getText(prefix + "t" + std::to_string(i), "?"), textCases[i]) << i;
    }
    EXPECT_TRUE(std::isnan(store.getFloat(prefix + "nan", 7.0f)));
}

TEST_F(SavedStoreFile, ValuesOfEveryKindSurviveReopen) {
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->path(), file);
        writeCases(*store, "committed.");
        EXPECT_TRUE(store->commit());
        writeCases(*store, "left.");  // written by the destructor
    }
    // The first store is gone by now, so these values can only come from the file.
    auto store = open();
    expectCases(*store, "committed.");
    expectCases(*store, "left.");
    // Loading existing entries must not count as a change.
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(errorCount(log), 0u) << firstError(log);
}

TEST_F(SavedStoreFile, AbsentKeysGiveTheCallersDefault) {
    auto store = open();
    EXPECT_EQ(store->getInt("Fire_Power"), 0);
    EXPECT_EQ(store->getInt("Fire_Power", 100), 100);
    EXPECT_EQ(store->getFloat("Fire_Speed", 3.0f), 3.0f);
    EXPECT_EQ(store->getText("Total_Score"), "");
    EXPECT_EQ(store->getText("Total_Score", "10"), "10");
    // The reads above must not have created entries for the keys they asked for.
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->dirty());
}

// Kinds are never converted: the integer 5 does not read as 5.0f, nor the text "5" as the integer
// 5. Each default differs from the stored value, so a conversion would be seen.
TEST_F(SavedStoreFile, ReadingAnotherKindGivesTheDefault) {
    {
        auto store = open();
        store->setInt("int", 5);
        store->setFloat("float", 5.5f);
        store->setText("text", "5");
    }
    auto store = open();
    EXPECT_EQ(store->getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->getText("int", "def"), "def");
    EXPECT_EQ(store->getInt("float", -1), -1);
    EXPECT_EQ(store->getText("float", "def"), "def");
    EXPECT_EQ(store->getInt("text", -1), -1);
    EXPECT_EQ(store->getFloat("text", -1.0f), -1.0f);
    // The right kind still reads back after the wrong ones.
    EXPECT_EQ(store->getInt("int"), 5);
    EXPECT_EQ(store->getFloat("float", 0.0f), 5.5f);
    EXPECT_EQ(store->getText("text"), "5");
}

TEST_F(SavedStoreFile, WritingAnotherKindReplacesValueAndKind) {
    {
        auto store = open();
        store->setInt("k", 12);
        // Puts the integer into the file first, so the text written next has to replace a
        // committed row and its kind, not just a pending value.
        store->commit();
        store->setText("k", "twelve");
        EXPECT_EQ(store->getInt("k", -1), -1);
    }
    auto store = open();
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getText("k"), "twelve");
    const std::vector<SavedStore::Entry> entries = store->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, px::StoredKind::Text);
}

TEST_F(SavedStoreFile, DeletedKeysReadAsDefaultAndStayDeleted) {
    {
        auto store = open();
        store->setInt("extraLifePalayer", 1);
        store->setText("Current_Score", "250");
        store->setInt("kept", 3);
        // Commits the three keys so that the deletions below must remove rows already in the file.
        store->commit();
        store->deleteKey("extraLifePalayer");
        store->deleteKey("Current_Score");
        EXPECT_EQ(store->getInt("extraLifePalayer", 9), 9);
        EXPECT_EQ(store->getText("Current_Score", "10"), "10");
        // Set and deleted before any commit: the key must never reach the file.
        store->setInt("brief", 1);
        store->deleteKey("brief");
        store->deleteKey("never-written");
    }
    auto store = open();
    EXPECT_EQ(store->getInt("extraLifePalayer", 9), 9);
    EXPECT_EQ(store->getText("Current_Score", "10"), "10");
    EXPECT_EQ(store->getInt("brief", 9), 9);
    EXPECT_EQ(store->getInt("kept"), 3);
    EXPECT_EQ(store->entries().size(), 1u);
    // Closes the store before the file is counted directly; the one row left is "kept", which
    // shows that "brief" never stayed behind in the table.
    store.reset();
    EXPECT_EQ(RawDatabase(file).text("SELECT count(*) FROM kv"), "1");
}

TEST_F(SavedStoreFile, ReadsSeeWritesBeforeTheyAreCommitted) {
    auto store = open();
    // A second connection sees only committed data, so it tells what is in the file apart from
    // what the store still holds in memory. It is opened after the store, which has created the
    // file by then.
    RawDatabase raw(file);
    store->setText("Total_Score", "10");
    store->setText("Total_Score", "15");
    EXPECT_EQ(store->getText("Total_Score"), "15");
    EXPECT_TRUE(store->dirty());
    EXPECT_EQ(raw.text("SELECT tval FROM kv WHERE key = 'Total_Score'"), "<none>");
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(raw.text("SELECT tval FROM kv WHERE key = 'Total_Score'"), "15");
}

TEST_F(SavedStoreFile, CommitWritesNothingWhenNothingChanged) {
    auto store = open();
    store->setInt("SoundOff_pref", 1);
    store->commit();
    // The same connection is used for each reading below, because data_version values can be
    // compared only within one connection.
    RawDatabase raw(file);
    // data_version moves whenever another connection commits to the file.
    const std::string before = raw.text("PRAGMA data_version");
    EXPECT_TRUE(store->commit());
    store->setInt("SoundOff_pref", 1);  // the value it already holds
    store->deleteKey("absent");
    EXPECT_FALSE(store->dirty());
    EXPECT_TRUE(store->commit());
    EXPECT_EQ(raw.text("PRAGMA data_version"), before);
    store->setInt("SoundOff_pref", 0);
    EXPECT_TRUE(store->commit());
    EXPECT_NE(raw.text("PRAGMA data_version"), before);
}

TEST_F(SavedStoreFile, FileRunsInWalModeWithOneBatchPerCommit) {
    auto store = open();
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->commit();
    RawDatabase raw(file);
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("SELECT group_concat(key || '=' || ival) FROM kv"), "a=1,b=2");
}

TEST_F(SavedStoreFile, FailedCommitKeepsChangesPendingUntilOneSucceeds) {
    auto store = open();
    store->setInt("Selected_cannon", 1);
    store->commit();
    // SQLite allows one writer at a time, so an open write transaction on this connection makes
    // the store's commit fail without damaging the file.
    RawDatabase other(file);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
    store->setInt("Selected_cannon", 4);
    store->setText("exitTime_prefeb", "2024/05/06 07:08:09");
    EXPECT_FALSE(store->commit());
    EXPECT_TRUE(store->dirty());
    // A second failure in the same run: it must not add a log line, hence the count of 1 below.
    EXPECT_FALSE(store->commit());
    EXPECT_EQ(errorCount(log), 1u) << "a run of failures is logged once";
    EXPECT_NE(firstError(log).find(file.string()), std::string::npos) << firstError(log);
    EXPECT_EQ(store->getInt("Selected_cannon"), 4);
    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    // With the lock released, one commit writes both changes held back so far, the integer 4 and
    // the time text.
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(other.text("SELECT ival FROM kv WHERE key = 'Selected_cannon'"), "4");
    EXPECT_EQ(other.text("SELECT tval FROM kv WHERE key = 'exitTime_prefeb'"), "2024/05/06 07:08:09");
}

// The keys include SQL fragments, LIKE wildcards, parameter names, the empty key and a key with a
// NUL inside. Each value repeats its key and adds its position, so two entries mixed up with each
// other would be noticed.
TEST_F(SavedStoreFile, KeysAndTextsWithSqlInThemRoundTrip) {
    const std::vector<std::string> keys{"a'); DROP TABLE kv;--",
                                        "'",
                                        "\"",
                                        "' OR '1'='1",
                                        "Robert'); DELETE FROM kv; --",
                                        "%",
                                        "_",
                                        "?1",
                                        ":name",
                                        "",
                                        std::string("a\0b", 3),
                                        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                                        std::string(5000, 'k')};
    {
        auto store = open();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store->setText(keys[i], keys[i] + "; SELECT " + std::to_string(i));
        }
    }
    auto store = open();
    // Equal counts mean that no two keys were merged and none was dropped.
    ASSERT_EQ(store->entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->getText(keys[i]), keys[i] + "; SELECT " + std::to_string(i)) << i;
    }
    // "a" is what the key "a\0b" would become if it were cut at its NUL byte.
    EXPECT_EQ(store->getText("a"), "") << "a key must not match a prefix of a longer one";
    EXPECT_EQ(errorCount(log), 0u) << firstError(log);
}

// The order is by byte value, not alphabetical without case: 'B' (0x42) comes before 'a' (0x61),
// so writing b, a, c, B lists B, a, b, c.
TEST_F(SavedStoreFile, EntriesAreSortedByKeyWithTheirKinds) {
    auto store = open();
    store->setText("b", "x");
    store->setFloat("a", 1.5f);
    store->setInt("c", 3);
    store->setInt("B", 4);
    const std::vector<SavedStore::Entry> entries = store->entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "B");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].kind, px::StoredKind::Float);
    EXPECT_EQ(std::get<float>(entries[1].value), 1.5f);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(entries[2].kind, px::StoredKind::Text);
    EXPECT_EQ(entries[3].key, "c");
    EXPECT_EQ(entries[3].kind, px::StoredKind::Int);
    EXPECT_EQ(std::get<int32_t>(entries[3].value), 3);
}

TEST(SavedStoreMemory, BehavesLikeAStoreWithoutAFile) {
    px::Log log;
    auto store = SavedStore::inMemory(log);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->path().empty());
    store->setInt("Fire_Power", 110);
    store->setText("Total_Score", "20");
    EXPECT_EQ(store->getInt("Fire_Power", 100), 110);
    EXPECT_EQ(store->getFloat("Fire_Power", 1.0f), 1.0f);
    EXPECT_TRUE(store->dirty());
    // Without a file a commit still succeeds and clears the pending state, so callers need no
    // special case.
    EXPECT_TRUE(store->commit());
    EXPECT_FALSE(store->dirty());
    store->deleteKey("Total_Score");
    EXPECT_EQ(store->getText("Total_Score", "10"), "10");
    EXPECT_EQ(errorCount(log), 0u);
}

// Keys are remembered by the address of their text between look-ups: a key read through a
// buffer that later holds another key, or a key deleted and written again, must still read
// what the store holds.
TEST(SavedStoreMemory, ReadsFollowTheKeyTextNotWhereItLives) {
    px::Log log;
    auto store = SavedStore::inMemory(log);
    store->setInt("alpha", 1);
    store->setInt("bravo", 2);
    store->setText("Current_Score", "10");

    char buffer[] = "alpha";
    // The view does not copy the text; it points into `buffer`, so its address and length stay the
    // same while the letters change below.
    const std::string_view key(buffer, 5);
    EXPECT_EQ(store->getInt(key, 0), 1);
    EXPECT_EQ(store->getInt(key, 0), 1);  // found again through the same text
    const char bravo[] = "bravo";
    std::copy(bravo, bravo + 5, buffer);  // the same address now spells another key
    EXPECT_EQ(store->getInt(key, 0), 2);
    // A write must follow the current text too: "bravo" becomes 20 and "alpha" keeps its 1.
    store->setInt(key, 20);
    EXPECT_EQ(store->getInt("bravo", 0), 20);
    EXPECT_EQ(store->getInt("alpha", 0), 1);
    buffer[0] = 'x';  // and then one that is absent
    EXPECT_EQ(store->getInt(key, 7), 7);
    // The buffer now spells "xravo", so neither a value nor a kind may be left over from the
    // earlier look-ups.
    EXPECT_FALSE(store->storedKind(key).has_value());

    // A key read, deleted, read, written again and read, all through one text.
    constexpr std::string_view score = "Current_Score";
    EXPECT_EQ(store->getText(score, "?"), "10");
    store->deleteKey(score);
    EXPECT_EQ(store->getText(score, "?"), "?");
    store->setInt("charlie", 3);  // may take the deleted key's memory
    EXPECT_EQ(store->getText(score, "?"), "?");
    EXPECT_EQ(store->getInt("charlie", 0), 3);
    store->setText(score, "11");
    EXPECT_EQ(store->getText(score, "?"), "11");
    store->setText(score, "12");
    // Read through a separate literal, which may lie at another address than `score`; the result
    // must be the same either way.
    EXPECT_EQ(store->getText("Current_Score", "?"), "12");

    // Many keys at once, each read twice, with more keys than remembered places.
    std::vector<std::string> names;
    // All names are built before the first look-up, because a growing vector moves its strings,
    // and short ones keep their text inside the string object, so their addresses would change.
    for (int i = 0; i < 100; ++i) names.push_back("key" + std::to_string(i));
    for (int i = 0; i < 100; ++i) store->setInt(names[static_cast<std::size_t>(i)], i);
    // The second round repeats each look-up after the other 99 keys have been read in between.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 100; ++i) EXPECT_EQ(store->getInt(names[static_cast<std::size_t>(i)], -1), i);
    // Deletes the even keys only, so key4 must now give the default -1 while its neighbour key5
    // still gives 5.
    for (int i = 0; i < 100; i += 2) store->deleteKey(names[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(store->getInt(names[static_cast<std::size_t>(i)], -1), i % 2 ? i : -1) << i;
    EXPECT_EQ(errorCount(log), 0u);
}

}  // namespace
