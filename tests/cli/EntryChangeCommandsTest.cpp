/*
 * Runs the stamp and attrib commands on a temporary folder and checks the exit status, both output
 * streams and what the entries then hold on disk. A test fills folder_, calls Run, which adds that
 * folder to the arguments, and reads the result back with Lstat or fstatat. Status 1 means that
 * entries could not be stamped, status 2 that the call itself was refused. Files that must stay
 * unstamped start at kOld, so a wrong stamp shows as a changed time.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/LongPath.h"
#include "support/TempFolder.h"

namespace {

using velmor::testing::Outcome;
using velmor::testing::TempFolder;

// 2002/03/30 17:30:00 in Tokyo, the time zone the tests run in.
constexpr std::time_t kStamp = 1017477000;
constexpr std::time_t kOld = 1000000000;

// Printed straight after the path of the failed entry, hence the leading line break; expected
// output is built as path + kStampFailed.
const std::string kStampFailed =
    "\nの日付変更に失敗しました。\n\n読み取り属性になっている可能性があります。\n";

class EntryChangeCommandsTest : public ::testing::Test {
  protected:
    // The folder goes last, after the command and its options, so a test that names another folder
    // has to call RunCli itself.
    Outcome Run(std::vector<std::string> args) {
        args.push_back(folder_.Path());
        return velmor::testing::RunCli(args, scratch_.Path());
    }

    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // Looks at the entry itself, not at the target of a symbolic link. A failed call is reported
    // but does not stop the test; the zeroed struct then gives time 0, which matches neither kOld
    // nor kStamp.
    static struct stat Lstat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st;
    }

    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    TempFolder folder_;
    TempFolder scratch_;
};

TEST_F(EntryChangeCommandsTest, StampSetsTheListedEntriesInDisplayOrder) {
    folder_.MakeFile("a", kOld);
    folder_.MakeFile("b", kOld);
    folder_.MakeFile("c", kOld);
    folder_.MakeFile(".hidden", kOld);
    folder_.MakeFolder("sub");
    ASSERT_EQ(chmod(Path("b").c_str(), 0444), 0);

    // The step is one minute: sub gets 1017477000, a gets 1017477060 and c gets 1017477120. The
    // read-only b fails between a and c without using up a step.
    const Outcome outcome = Run({"stamp", "--time", "2002/03/30 17:30", "--step", "0:1:0"});

    EXPECT_EQ(outcome.status, 1) << "one entry was not stamped";
    EXPECT_EQ(outcome.out, "3 個のタイムスタンプ変更に成功しました！\n");
    EXPECT_EQ(outcome.err, Path("b") + kStampFailed);
    // Folders come first in the list.
    EXPECT_EQ(Lstat(Path("sub")).st_mtime, kStamp);
    EXPECT_EQ(Lstat(Path("a")).st_mtime, kStamp + 60);
    EXPECT_EQ(Lstat(Path("b")).st_mtime, kOld);
    EXPECT_EQ(Lstat(Path("c")).st_mtime, kStamp + 120);
    EXPECT_EQ(Lstat(Path(".hidden")).st_mtime, kOld) << "not listed, so not stamped";

    // The filter leaves .hidden as the one row, so the read-only b cannot fail this run as well.
    const Outcome again =
        Run({"stamp", "--show-hidden", "--filter", "hidden", "--time", "2002/03/30 17:30"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "1 個のタイムスタンプ変更に成功しました！\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(Lstat(Path(".hidden")).st_mtime, kStamp);
}

TEST_F(EntryChangeCommandsTest, StampOutsideTheDosYearsFailsForEveryEntry) {
    folder_.MakeFile("a", kOld);
    folder_.MakeFile("b", kOld);
    // The text is a valid date, so the failure is reported per entry with status 1, not as a bad
    // call with status 2. DOS dates begin in 1980, one minute after this time.
    const Outcome outcome = Run({"stamp", "--time", "1979/12/31 23:59"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, Path("a") + kStampFailed + Path("b") + kStampFailed);
    EXPECT_EQ(Lstat(Path("a")).st_mtime, kOld);
}

TEST_F(EntryChangeCommandsTest, StampRefusesALocalTimeThatAClockChangeSkips) {
    folder_.MakeFile("a", kOld);
    // Central European rules: 2021/03/28 02:00 is followed by 03:00.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    const Outcome outcome = Run({"stamp", "--time", "2021/03/28 02:30"});
    // Put back before the checks, because the variable belongs to the whole test process and other
    // tests count on Tokyo time.
    setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, Path("a") + kStampFailed);
    EXPECT_EQ(Lstat(Path("a")).st_mtime, kOld);
}

TEST_F(EntryChangeCommandsTest, EntriesBelowAPathLongerThanPathMaxAreChanged) {
    const velmor::testing::LongPath deep(folder_.Path());
    struct stat st {};

    Outcome outcome = Run({"stamp", "--recursive", "--no-folders", "--time", "2002/03/30 17:30"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "1 個のタイムスタンプ変更に成功しました！\n");
    // The file is reached through its open folder, since the system refuses a single path string
    // of this length.
    ASSERT_EQ(fstatat(deep.Deepest(), deep.FileName(), &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(st.st_mtime, kStamp);

    outcome = Run({"attrib", "--recursive", "--readonly", "on"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "1 個の属性変更に成功しました！\n");
    ASSERT_EQ(fstatat(deep.Deepest(), deep.FileName(), &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(EntryChangeCommandsTest, AttribSetsTheListedFilesAndLeavesFolders) {
    folder_.MakeFile("a");
    folder_.MakeFile("b");
    folder_.MakeFolder("sub");
    ASSERT_EQ(chmod(Path("b").c_str(), 0444), 0);
    const mode_t folderMode = Lstat(Path("sub")).st_mode;

    Outcome outcome = Run({"attrib", "--readonly", "on"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "2 個の属性変更に成功しました！\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(Lstat(Path("a")).st_mode & 0222, 0u);
    EXPECT_EQ(Lstat(Path("sub")).st_mode, folderMode);

    outcome = Run({"attrib", "--readonly", "off"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Lstat(Path("b")).st_mode & 0200, 0200u);

    // The archive and system checks need a file system that keeps user extended attributes. The
    // probe comes after the run with --readonly off, because setting such an attribute takes write
    // permission on the file.
    if (lsetxattr(Path("a").c_str(), "user.probe", "1", 1, 0) != 0) {
        GTEST_SKIP() << "the temporary folder keeps no user extended attributes";
    }
    outcome = Run({"attrib", "--archive", "on", "--system", "on"});
    EXPECT_EQ(outcome.status, 0);
    outcome = Run({"list", "--show-hidden"});
    // The tab and the line break pin the whole attribute column, so a row with a further flag set
    // would not be counted.
    EXPECT_EQ(Count(outcome.out, "\t---AS\n"), 2) << outcome.out;
    // System files are left out of the listing, and so out of the next run, unless asked for.
    outcome = Run({"attrib", "--system", "off"});
    EXPECT_EQ(outcome.out, "");
    outcome = Run({"attrib", "--show-hidden", "--system", "off"});
    EXPECT_EQ(outcome.out, "2 個の属性変更に成功しました！\n");
    outcome = Run({"list"});
    EXPECT_EQ(Count(outcome.out, "\t---A-\n"), 2) << outcome.out;
}

TEST_F(EntryChangeCommandsTest, ABadCallChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"stamp without a time", {"stamp"}, "--time is required"},
        {"not a date", {"stamp", "--time", "2002/02/30 17:30"}, "not a date and time"},
        {"seconds given", {"stamp", "--time", "2002/03/30 17:30:00"}, "not a date and time"},
        {"step hour 24", {"stamp", "--time", "2002/03/30 17:30", "--step", "24:0:0"}, "--step"},
        {"step of two fields", {"stamp", "--time", "2002/03/30 17:30", "--step", "1:0"}, "--step"},
        {"step with a sign", {"stamp", "--time", "2002/03/30 17:30", "--step", "0:-1:0"}, "--step"},
        {"switch not on or off", {"attrib", "--hidden", "yes"}, "must be on or off"},
        {"unknown option", {"attrib", "--compressed", "on"}, "--compressed"},
    };
    // One file serves all the cases, since none of them may change its time or its write
    // permission.
    folder_.MakeFile("a", kOld);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.error), std::string::npos) << outcome.err;
        EXPECT_EQ(Lstat(Path("a")).st_mtime, kOld);
        EXPECT_EQ(Lstat(Path("a")).st_mode & 0200, 0200u);
    }

    // Calls RunCli directly, because Run would add folder_ as a second folder.
    const Outcome missing =
        velmor::testing::RunCli({"attrib", "--readonly", "on", Path("gone")}, scratch_.Path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no such folder"), std::string::npos) << missing.err;
}

}  // namespace
