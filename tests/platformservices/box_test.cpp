/*
 * Checks a key-value store that keeps each named box in its own SQLite file: what it stores, what
 * survives a reopen, and how it copes with damaged, locked or half-written files. Closing the
 * boxes before opening one again makes the test read from the file and not from a box still in
 * memory. Trouble is observed through the log sink, and a second plain SQLite connection plays the
 * other process that holds a file. A damaged file is started afresh, whereas a locked one must be
 * left as it is.
 */
#include "platform/store/Box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// Picks values that a careless store would change: an integer too large for a signed 64-bit
// number, one near the lowest such number, text outside ASCII, an empty string, and a record whose
// keys are not in alphabetical order.
std::vector<std::pair<std::string, BoxValue>> sampleValues() {
    return {
        {"flag", true},
        {"off", false},
        {"volume", 0.35},
        {"count", 42},
        {"bigId", BoxValue::parse("18446744073709551615")},
        {"negative", -9223372036854775807LL},
        {"text", "שלום, Pictowits"},
        {"empty", ""},
        {"list", BoxValue::parse(R"([1, "two", [3], {"four": 4}])")},
        {"record", BoxValue::parse(R"({"z": 1, "a": {"nested": [true, null]}, "m": "x"})")},
    };
}

}  // namespace

TEST(Box, ValuesRoundTripAndSurviveAReopen) {
    TestRuntime t;
    auto box = Box::open("settings");
    ASSERT_TRUE(box);
    for (auto& [k, v] : sampleValues()) box->set(k, v);
    for (auto& [k, v] : sampleValues()) EXPECT_EQ(box->get(k), v) << k;

    // The checks above could be met from memory; after this, the values have to come from the
    // file.
    closeAllBoxes();
    box = Box::open("settings");
    for (auto& [k, v] : sampleValues()) {
        auto got = box->get(k);
        ASSERT_TRUE(got) << k;
        EXPECT_EQ(*got, v) << k;
        // Equality alone is too weak, since 42 and 42.0 compare equal; the text form tells them
        // apart and also shows the key order.
        EXPECT_EQ(got->dump(), v.dump()) << "same type and key order: " << k;
    }
    EXPECT_EQ(box->keys().size(), sampleValues().size());
}

TEST(Box, AbsentOrNullRemovesTheKey) {
    TestRuntime t;
    auto box = Box::open("invites");
    box->set("a", 1);
    box->set("b", 2);
    // Removal has two forms, no value at all and a JSON null, and both must take the key away for
    // good, as the reopen shows.
    box->set("a", std::nullopt);
    box->set("b", BoxValue(nullptr));
    EXPECT_FALSE(box->get("a"));
    EXPECT_FALSE(box->get("b"));
    EXPECT_FALSE(box->get("never"));
    closeAllBoxes();
    EXPECT_TRUE(Box::open("invites")->keys().empty());
}

TEST(Box, BoxesAreSeparateAndOneNameIsOneBox) {
    TestRuntime t;
    Box::open("FriendsPlaying")->set("k", "friends");
    Box::open("NewFriendsPlaying")->set("k", "new");
    EXPECT_EQ(Box::open("FriendsPlaying")->get("k"), BoxValue("friends"));
    EXPECT_EQ(Box::open("NewFriendsPlaying")->get("k"), BoxValue("new"));
    // Opening a name twice gives the same box, so two users of one name cannot hold differing
    // values.
    EXPECT_EQ(Box::open("FriendsPlaying"), Box::open("FriendsPlaying"));
    // The name becomes part of a file name, so one that leads out of the folder is refused.
    EXPECT_FALSE(Box::open("../settings"));
}

TEST(Box, ADamagedFileIsReportedAndStartsAfresh) {
    TestRuntime t;
    Box::open("settings")->set("k", 1);
    // Closes the file first, so that no open connection is working on it while it is overwritten.
    closeAllBoxes();
    std::string file = folderPath(Folder::Documents) + "/settings.sqlite";
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << std::string(8192, 'G') << "not a database";
    }
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto box = Box::open("settings");
    setLogSink(nullptr);
    ASSERT_TRUE(box);
    // One line for the whole recovery, and the box that comes back is empty but usable.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(box->get("k"));
    box->set("k", 2);
    closeAllBoxes();
    EXPECT_EQ(Box::open("settings")->get("k"), BoxValue(2));
}

// The child writes ever-larger records in a loop and is killed at some point: the box must
// hold one whole record (the last committed one or the one before) and keep working.
TEST(Box, AProcessKilledMidWriteLeavesTheOldOrTheNewValue) {
    TestRuntime t;
    Box::open("settings")->set("k", BoxValue{{"n", 0}, {"pad", std::string(0, 'x')}});
    // Closed before the fork, because a SQLite connection must not be carried into a child
    // process.
    closeAllBoxes();

    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        auto box = Box::open("settings");
        for (int n = 1;; ++n) {
            // The length of the padding follows from n, so a mix of two records would show: n = 3
            // gives 1000 + 3 * 997 = 3991 characters.
            box->set("k", BoxValue{{"n", n}, {"pad", std::string(1000 + (n % 50) * 997, 'x')}});
            // Reports n after set has returned, so a number the parent reads belongs to a finished
            // write. _exit leaves without running the test framework's cleanup a second time in
            // the child.
            if (write(pipefd[1], &n, sizeof n) != sizeof n) _exit(1);
        }
    }
    // The parent must let go of its copy of the write end, or reading would not come to an end
    // after the child has died.
    close(pipefd[1]);
    int last = 0, n = 0;
    // Let it commit a good number of writes, then kill it in the middle of the next ones.
    while (last < 40 && read(pipefd[0], &n, sizeof n) == sizeof n) last = n;
    kill(child, SIGKILL);
    while (read(pipefd[0], &n, sizeof n) == sizeof n) last = n;
    close(pipefd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto box = Box::open("settings");
    auto v = box->get("k");
    ASSERT_TRUE(v);
    int got = (*v)["n"].get<int>();
    EXPECT_GE(got, last);
    // The child may have been killed after storing a record but before reporting it, so the stored
    // number can be one ahead of the last one read.
    EXPECT_LE(got, last + 1);
    EXPECT_EQ((*v)["pad"].get<std::string>().size(), 1000u + (got % 50) * 997u);
    box->set("after", true);
    closeAllBoxes();
    EXPECT_EQ(Box::open("settings")->get("after"), BoxValue(true));
}

// A player's text that is not valid UTF-8 (a name cut in the middle of a character) is still
// saved, its broken bytes replaced, and the setter returns normally.
TEST(Box, TextThatIsNotUtf8IsSavedWithItsBrokenBytesReplaced) {
    struct Case {
        const char* name;
        BoxValue value;
        BoxValue stored;
    };
    // C3 opens a two-byte character that is cut off here, and FF occurs nowhere in UTF-8; both
    // become EF BF BD, the replacement character. The literals are split before the "b" because it
    // would otherwise be read as another digit of the hex escape.
    const Case cases[] = {
        {"cut character", "Jos\xC3", "Jos\xEF\xBF\xBD"},
        {"inside a record",
         BoxValue{{"UserName",
                   "a\xFF"
                   "b"}},
         BoxValue{{"UserName",
                   "a\xEF\xBF\xBD"
                   "b"}}},
    };
    TestRuntime t;
    auto box = Box::open("settings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(box->set("UserName", c.value));
        // Reopens for each row, so the comparison sees the text as it was saved.
        closeAllBoxes();
        box = Box::open("settings");
        EXPECT_EQ(box->get("UserName"), c.stored);
    }
}

namespace {

std::string boxFile(const std::string& name) {
    return folderPath(Folder::Documents) + "/" + name + ".sqlite";
}

// A second connection to a box file, as another game on the same data root has.
struct OtherConnection {
    sqlite3* db = nullptr;
    explicit OtherConnection(const std::string& path) {
        // EXPECT, because the fatal ASSERT forms return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
    }
    // Closing also rolls back a transaction still open, so a test that stops early does not leave
    // the file locked.
    ~OtherConnection() { sqlite3_close(db); }
    // Not copyable: two objects with one handle would close it twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    int exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
};

// Takes over the one log sink while fn runs and then restores the default, so calls must not be
// nested. The sink refers to the local vector and has to be gone before the function returns.
std::vector<std::string> logLinesOf(const std::function<void()>& fn) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    fn();
    setLogSink(nullptr);
    return lines;
}

}  // namespace

// Another process holding the file is no damage: the file and its values stay, and this run
// works on values in memory.
TEST(Box, ABoxLockedByAnotherProcessIsKeptAndUsedInMemory) {
    TestRuntime t;
    Box::open("settings")->set("UserName", "player@example.com");
    closeAllBoxes();
    {
        OtherConnection other(boxFile("settings"));
        // Holds the file until the COMMIT below, so the box meets the lock while opening.
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        BoxPtr box;
        auto lines = logLinesOf([&] { box = Box::open("settings"); });
        ASSERT_TRUE(box);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("in use"), std::string::npos) << lines[0];
        // Setting the file aside is meant for damage; doing it here would cost the other process
        // its data.
        EXPECT_FALSE(std::filesystem::exists(boxFile("settings") + ".damaged"));
        EXPECT_FALSE(box->get("UserName")) << "the file cannot be read while it is held";
        box->set("LoginType", 1);
        EXPECT_EQ(box->get("LoginType"), BoxValue(1));
        EXPECT_EQ(box->keys(), std::vector<std::string>{"LoginType"});
        // Closed while the lock is still held, so the values in memory have no chance to reach the
        // file.
        closeAllBoxes();
        other.exec("COMMIT");
    }
    auto box = Box::open("settings");
    EXPECT_EQ(box->get("UserName"), BoxValue("player@example.com"));
    EXPECT_FALSE(box->get("LoginType")) << "values of a held box last only that run";
}

// A box that opened sound and is then held by another process while the game writes: the
// values written read back at once and reach the file once it is free again.
TEST(Box, ValuesWrittenWhileAnotherProcessHoldsTheFileAreKept) {
    TestRuntime t;
    auto box = Box::open("settings");
    box->set("UserName", "player@example.com");
    box->set("Sound", true);
    {
        OtherConnection other(boxFile("settings"));
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        // One change, one removal and one new key, so that waiting writes of each kind are
        // covered.
        auto lines = logLinesOf([&] {
            box->set("UserName", "other@example.com");
            box->set("Sound", std::nullopt);
            box->set("LoginType", 2);
        });
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("in use"), std::string::npos) << lines[0];
        EXPECT_EQ(box->get("UserName"), BoxValue("other@example.com"));
        EXPECT_FALSE(box->get("Sound"));
        EXPECT_EQ(box->get("LoginType"), BoxValue(2));
        // The list has to reflect the waiting writes: Sound is gone and LoginType is there,
        // although the file still says otherwise.
        EXPECT_EQ(box->keys(), (std::vector<std::string>{"LoginType", "UserName"}));
        other.exec("COMMIT");
    }
    // The next write, or closing the box, puts what waited into the file.
    box->set("Volume", 1);
    closeAllBoxes();
    box = Box::open("settings");
    EXPECT_EQ(box->get("UserName"), BoxValue("other@example.com"));
    EXPECT_FALSE(box->get("Sound"));
    EXPECT_EQ(box->get("LoginType"), BoxValue(2));
    EXPECT_EQ(box->get("Volume"), BoxValue(1));

    {
        OtherConnection other(boxFile("settings"));
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        // This time no write follows the release of the lock, so closing the box alone must bring
        // the value to the file.
        logLinesOf([&] { box->set("UserName", "third@example.com"); });
        other.exec("COMMIT");
    }
    closeAllBoxes();
    EXPECT_EQ(Box::open("settings")->get("UserName"), BoxValue("third@example.com"));
}

// A row without a key, which older files allowed, is passed over; new files refuse one.
TEST(Box, ARowWithoutAKeyIsSkipped) {
    TestRuntime t;
    {
        OtherConnection old(boxFile("invites"));
        // SQLite accepts NULL in a text primary key unless NOT NULL is declared, which is how such
        // a row can exist.
        ASSERT_EQ(old.exec("CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
                  SQLITE_OK);
        ASSERT_EQ(old.exec("INSERT INTO kv VALUES (NULL, '1'), ('a', '2')"), SQLITE_OK);
    }
    auto box = Box::open("invites");
    std::vector<std::string> keys;
    EXPECT_NO_THROW(keys = box->keys());
    EXPECT_EQ(keys, std::vector<std::string>{"a"});
    EXPECT_EQ(box->get("a"), BoxValue(2));

    Box::open("settings")->set("k", 1);
    closeAllBoxes();
    OtherConnection fresh(boxFile("settings"));
    // The table made by the box itself rejects the same row, so the key column there must forbid
    // NULL.
    EXPECT_EQ(fresh.exec("INSERT INTO kv VALUES (NULL, '1')"), SQLITE_CONSTRAINT);
}

TEST(Box, AFileCutToNothingIsReportedAsDamaged) {
    TestRuntime t;
    Box::open("settings")->set("k", 1);
    closeAllBoxes();
    // To SQLite a file of 0 bytes is a valid empty database and opens without an error, so the box
    // has to notice the loss by itself.
    std::filesystem::resize_file(boxFile("settings"), 0);
    BoxPtr box;
    auto lines = logLinesOf([&] { box = Box::open("settings"); });
    ASSERT_TRUE(box);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
    EXPECT_FALSE(box->get("k"));
    // The box must work as a new one afterwards, and its value must survive the next reopen.
    box->set("k", 2);
    closeAllBoxes();
    EXPECT_EQ(Box::open("settings")->get("k"), BoxValue(2));
}
