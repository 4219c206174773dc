/*
 * Checks that file names cannot lead out of the game's folders, that whole files are written,
 * copied, measured and removed as asked, and that leftovers of interrupted writes are cleared. A
 * table of names runs through pathFor, which turns a name and a Folder into a path or refuses it;
 * the files functions are then tried with good and refused names. The sweep test plants files of
 * different names and ages, sweeps once and compares what is left.
 */
#include "platform/store/Files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/core/Paths.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

struct NameCase {
    const char* name;
    bool allowed;
};

// GoogleTest finds this by argument lookup and shows the name for a case instead of its raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class Confinement : public ::testing::TestWithParam<NameCase> {};

TEST_P(Confinement, NamesStayInTheirFolder) {
    TestRuntime t;
    const NameCase& c = GetParam();
    for (Folder f : {Folder::Documents, Folder::Caches, Folder::Temporary, Folder::Resource}) {
        auto p = pathFor(c.name, f);
        ASSERT_EQ(p.has_value(), c.allowed) << c.name;
        if (!p) continue;
        // What is let through resolves inside the folder.
        auto folder = std::filesystem::weakly_canonical(folderPath(f)).string() + "/";
        // weakly_canonical resolves dots and links even if the file does not exist yet. The folder
        // carries a trailing slash, so a sibling whose name merely starts the same does not pass
        // as being inside.
        auto full = std::filesystem::weakly_canonical(*p).string();
        EXPECT_EQ(full.rfind(folder, 0), 0u) << full;
    }
}

// Subfolders are allowed, but any ".." part is refused, even in "a/.." which would end up in the
// folder itself. Empty parts, as in "a//b" and "a/", backslashes and line breaks are refused too.
INSTANTIATE_TEST_SUITE_P(Table, Confinement,
                         ::testing::Values(NameCase{"conts.db", true},
                                           NameCase{"12345_nots.db", true},
                                           NameCase{"Images/Dashboard/contribute.png", true},
                                           NameCase{"name with spaces.png", true},
                                           NameCase{"..", false}, NameCase{"../x", false},
                                           NameCase{"a/../../x", false}, NameCase{"a/..", false},
                                           NameCase{"/etc/passwd", false}, NameCase{"a\\b", false},
                                           NameCase{"..\\..\\x", false}, NameCase{"a//b", false},
                                           NameCase{"a/", false}, NameCase{"", false},
                                           NameCase{".", false}, NameCase{"a\nb", false}));

// Stricter than pathFor, which accepts a path with subfolders: here a single slash is enough to
// refuse.
TEST(PlainFileName, RefusesEverySeparator) {
    EXPECT_TRUE(isPlainFileName("user_fbData"));
    EXPECT_FALSE(isPlainFileName("a/b"));
    EXPECT_FALSE(isPlainFileName("a\\b"));
    EXPECT_FALSE(isPlainFileName(".."));
}

TEST(Files, WholeTextRoundTripsAndIsRemoved) {
    TestRuntime t;
    // The length is given because the text would otherwise end at the zero in its middle, after 17
    // characters. 25 counts the 24 characters and the literal's closing zero, so the text holds
    // two zero bytes.
    std::string text("line one\nline two\0binary", 25);
    ASSERT_TRUE(files::writeText("u_conts.db", Folder::Documents, text));
    EXPECT_TRUE(files::exists("u_conts.db", Folder::Documents));
    EXPECT_EQ(files::size("u_conts.db", Folder::Documents), text.size());
    EXPECT_EQ(files::readText("u_conts.db", Folder::Documents), text);

    // The new text is shorter than the old, so any remainder of the old content would show up.
    ASSERT_TRUE(files::writeText("u_conts.db", Folder::Documents, "new"));
    EXPECT_EQ(files::readText("u_conts.db", Folder::Documents), "new");

    // The folder "sub" was not made beforehand; copying has to create it.
    ASSERT_TRUE(files::copy("u_conts.db", Folder::Documents, "sub/copy.db", Folder::Caches));
    EXPECT_EQ(files::readText("sub/copy.db", Folder::Caches), "new");

    EXPECT_TRUE(files::remove("u_conts.db", Folder::Documents));
    EXPECT_FALSE(files::exists("u_conts.db", Folder::Documents));
    // A missing file gives no value at all, which keeps it distinct from an empty file.
    EXPECT_FALSE(files::readText("u_conts.db", Folder::Documents).has_value());
    EXPECT_FALSE(files::size("u_conts.db", Folder::Documents).has_value());
}

TEST(Files, WritingLeavesNoTemporaryFileBehind) {
    TestRuntime t;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(files::writeText("t.db", Folder::Documents, "x"));
    int entries = 0;
    // Checking each name as well as the count makes a failure show which leftover was found.
    for (auto& e : std::filesystem::directory_iterator(folderPath(Folder::Documents))) {
        EXPECT_EQ(e.path().filename(), "t.db");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(Files, RefusedNamesAndTheResourceFolderAreNotWritten) {
    TestRuntime t;
    EXPECT_FALSE(files::writeText("../escape.db", Folder::Documents, "x"));
    EXPECT_FALSE(std::filesystem::exists(t.dataRoot() + "/escape.db"));
    EXPECT_FALSE(files::writeText("x.db", Folder::Resource, "x"));
    EXPECT_FALSE(files::remove("../Documents", Folder::Caches));
    EXPECT_FALSE(files::readText("../../etc/passwd", Folder::Documents).has_value());
}

TEST(Files, ARemovalThatFailsTellsWhy) {
    TestRuntime t;
    ASSERT_TRUE(files::writeText("a.png", Folder::Caches, "x"));
    // A marker text, to show that a successful removal leaves the caller's reason alone.
    std::string reason = "untouched";
    EXPECT_TRUE(files::remove("a.png", Folder::Caches, reason));
    EXPECT_FALSE(files::exists("a.png", Folder::Caches));
    EXPECT_EQ(reason, "untouched");

    // Three ways to fail: the file is already gone from the step above, the name is refused, or
    // the folder may not be changed.
    const std::pair<const char*, Folder> failures[] = {
        {"a.png", Folder::Caches}, {"../a.png", Folder::Caches}, {"a.png", Folder::Resource}};
    for (auto [name, folder] : failures) {
        // Cleared each time, so a reason left from the previous case cannot pass for a new one.
        reason.clear();
        EXPECT_FALSE(files::remove(name, folder, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    files::remove("a.png", Folder::Caches, reason);
    EXPECT_EQ(reason, "No such file or directory");
}

namespace {

// A process id that no longer runs: a child that has exited and been reaped.
long deadPid() {
    pid_t child = fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test program.
    if (child == 0) _exit(0);
    int status = 0;
    // Without this the child would remain as a zombie, whose id still counts as existing.
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

TEST(Files, TemporariesOfInterruptedWritesAreSweptAtStart) {
    TestRuntime t;
    struct Case {
        std::string name;
        Folder folder;
        bool old;  // untouched for an hour
        bool swept;
    };
    const std::string dead = std::to_string(deadPid());
    const std::string self = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    // A ".tmp-" file goes only when it is old, since a fresh one may still be being written. A
    // ".part" file is judged by the process id in its name: a dead process or this one means swept
    // even when fresh, and another running process means kept even after an hour. The last rows
    // are near misses that stay: "ab" is too short, "abc$de" has six characters but one is not a
    // letter or digit, and the "movie" names lack a process id.
    const std::vector<Case> cases = {
        {"u_conts.db.tmp-a1B2c3", Folder::Documents, true, true},
        {"sub/deep/nots.db.tmp-Zz9Yy8", Folder::Caches, true, true},
        {"t.db.tmp-Q1w2E3", Folder::Temporary, true, true},
        {"being-written.db.tmp-Q1w2E3", Folder::Documents, false, false},
        {"cat12.png.part" + dead + "-7", Folder::Caches, false, true},
        {"Images/a.png.part" + self + "-1", Folder::Caches, false, true},
        {"other-game.png.part" + running + "-2", Folder::Caches, true, false},
        {"u_conts.db", Folder::Documents, true, false},
        {"notes.tmp-ab", Folder::Documents, true, false},
        {"a.tmp-abc$de", Folder::Documents, true, false},
        {"movie.part", Folder::Caches, true, false},
        {"movie.part-1", Folder::Caches, true, false},
        {"movie.partx-1", Folder::Caches, true, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(files::writeText(c.name, c.folder, "x")) << c.name;
        if (c.old)
            std::filesystem::last_write_time(
                *pathFor(c.name, c.folder),
                std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // One sweep over all the files together also shows that removing some does not disturb their
    // neighbours.
    sweepInterruptedWrites();
    for (const auto& c : cases) EXPECT_EQ(files::exists(c.name, c.folder), !c.swept) << c.name;
}
