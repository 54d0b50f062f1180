/*
 * Runs the velmor-cli program as a separate process on a temporary folder and compares its exit
 * status, both output streams, the files left behind and the change history. The fixture creates
 * the folder to be renamed and a separate data folder, which the program finds through the
 * environment variable VELMOR_HOME. A test file holds its own original name, so a listing shows
 * which file ended up under which name. Tests of failures and timing run the program under strace,
 * which delays system calls or makes them fail, and are skipped where strace cannot be used. The
 * checks on status tell 1 for work refused or not completed, 2 for bad arguments or unreadable
 * input, and 3 for name collisions.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "platform/DataFiles.h"
#include "support/HistoryFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using velmor::testing::Outcome;
using velmor::testing::ReadAll;
using velmor::testing::RunCli;
using velmor::testing::StartCli;

// Compared as the whole of standard error, so the blank lines and the final line break count too.
const std::string kFormatHelp =
    "連続置換書式に誤りがあります。書式は以下のようにして下さい。\n\n・ A>B\n・ A>B|1>2>3\n\n"
    "\\ / : * ? < は指定する事が出来ません。\n";

// velmor-cli rename, undo and history on a temporary folder, with the change history in a
// data folder of the test's own (VELMOR_HOME).
class RenameCommandsTest : public ::testing::Test {
  protected:
    // The data folder lies beside photos, not in it, so the history files never become entries to
    // rename. The variable has to be set before the first run, because the program inherits the
    // environment of the test process.
    void SetUp() override {
        folder_ = base_ / "photos";
        fs::create_directories(folder_);
        fs::create_directories(base_ / "home");
        setenv("VELMOR_HOME", (base_ / "home").c_str(), 1);
    }
    // The tests share one process, so a value left behind would point later tests at a folder that
    // is gone.
    void TearDown() override { unsetenv("VELMOR_HOME"); }

    // The content is the name as given, which makes a listing read as current name=original name.
    // The name may contain a subfolder, as in "other dir/c d.txt", but that folder must exist
    // already.
    void MakeFile(const std::string& name) { std::ofstream(folder_ / name) << name; }

    // Writes text as today's history file, also under the next day's name for a command that
    // the local midnight overtakes.
    void WriteTodaysHistory(const std::string& text) const {
        for (const fs::path& file : velmor::testing::TodaysHistoryFiles(base_ / "home")) {
            // Opening the stream replaces what the file held, so one test can write several
            // histories in turn. The records refer to each other by byte position, so the text has
            // to arrive byte for byte, \r\n included.
            std::ofstream(file, std::ios::binary) << text;
        }
    }

    std::vector<std::string> Entries() const { return velmor::testing::FolderEntries(folder_); }

    // Runs velmor-cli with input as its standard input.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        // The empty second part means that the program is started directly; other tests put an
        // strace command line there.
        return RunCli(args, base_, {input, {}});
    }

    // rename, undo and history, which all need the change history, each fail with err alone.
    void ExpectHistoryCommandsRefused(const std::string& err) {
        // undo gets --yes so that a missing confirmation cannot be the reason for its failure. The
        // rename would put 2_ in front of the names, which the callers would see in the folder if
        // it went through.
        const std::vector<std::vector<std::string>> calls = {
            {"rename", "--rule", "11", "--word", "2_", folder_.string()},
            {"undo", "--yes"},
            {"history"},
        };
        for (const auto& call : calls) {
            SCOPED_TRACE(call.front());
            const Outcome outcome = Run(call);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, err);
        }
    }

    // Runs velmor-cli with standard output and error on a pipe that nobody reads any more, as
    // in "velmor-cli ... 2>&1 | head -1" once head has gone, with SIGPIPE as a shell leaves it.
    // The exit status, or -1 when a signal ended the process.
    int RunIntoClosedPipe(std::vector<std::string> args) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        // The reading end goes before the program starts, so its very first write already meets a
        // pipe without a reader, and the outcome does not depend on timing.
        close(pipeEnds[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // An ignored signal stays ignored in a started program. Resetting SIGPIPE here keeps the
        // result independent of how the test process itself treats it.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        args.insert(args.begin(), VELMOR_CLI_PATH);
        // These pointers lead into the strings of args, so they may be collected only after the
        // program's name was inserted at the front: the insertion moves the strings. The list has
        // to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, VELMOR_CLI_PATH, &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // The child has its own copies as descriptors 1 and 2, so the parent gives up its end
        // whether or not the start worked.
        close(pipeEnds[1]);
        // posix_spawn returns its error instead of setting errno. Without a child, pid must not
        // reach waitpid, where 0 would mean any child of the process group.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << VELMOR_CLI_PATH;
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    velmor::testing::TempFolder temp_;
    // Built from temp_, which therefore has to be declared first. folder_ is filled in by SetUp.
    fs::path base_{temp_.Path()};
    fs::path folder_;
};

TEST_F(RenameCommandsTest, RenamesRecordsAndUndoes) {
    MakeFile("a.jpg");
    MakeFile("b.jpg");

    // Rule 11 puts the word in front of the name. The dry run prints the planned rows, and the
    // listing after it shows the files untouched.
    const Outcome dryRun =
        Run({"rename", "--rule", "11", "--word", "new_", "--dry-run", folder_.string()});
    EXPECT_EQ(dryRun.status, 0);
    EXPECT_EQ(dryRun.out, "\ta.jpg\tnew_a.jpg\n\tb.jpg\tnew_b.jpg\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.jpg=a.jpg", "b.jpg=b.jpg"}));

    const Outcome renamed = Run({"rename", "--rule", "11", "--word", "new_", folder_.string()});
    EXPECT_EQ(renamed.status, 0);
    EXPECT_EQ(renamed.out, "2 / 2 Finished.\n");
    EXPECT_EQ(renamed.err, "");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new_a.jpg=a.jpg", "new_b.jpg=b.jpg"}));

    const Outcome history = Run({"history"});
    EXPECT_EQ(history.status, 0);
    // A record is the folder, one row for each renamed entry and a closing exclamation mark. Here
    // the path of an entry directly in the folder is a slash, where the dry run leaves it empty.
    EXPECT_EQ(history.out,
              folder_.string() + "\n/\ta.jpg\t\tnew_a.jpg\n/\tb.jpg\t\tnew_b.jpg\n!\n");

    // Standard input is no terminal: without --yes nothing happens.
    const Outcome unconfirmed = Run({"undo"});
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_NE(unconfirmed.err.find("--yes"), std::string::npos);
    // The refused undo must leave the files alone and the record in place, because the next call
    // relies on that record.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new_a.jpg=a.jpg", "new_b.jpg=b.jpg"}));

    const Outcome undone = Run({"undo", "--yes"});
    EXPECT_EQ(undone.status, 0);
    // With --yes the question is still printed, with the count and the rows it is about, but no
    // answer is awaited. The result line follows it.
    EXPECT_EQ(undone.out, "処理の復元\n" + folder_.string() +
                              "\nにおいて、直前に行った変更処理を復元しますか？\n計： 2 Files\n"
                              "/a.jpg \t← /new_a.jpg\n/b.jpg \t← /new_b.jpg\n"
                              "変更後フォルダ内のファイルへ何らかのアクションを起こしている場合、"
                              "失敗する可能性があります。\n2/2 個の復元に成功しました。\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.jpg=a.jpg", "b.jpg=b.jpg"}));

    // The successful undo used up the only record, so a second one finds nothing to restore and
    // fails, and the history is empty again.
    const Outcome nothing = Run({"undo", "--yes"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(
        nothing.err,
        "変更を行っていないか、変更処理に失敗しています。\n変更処理を正常に行ってください。\n");
    EXPECT_EQ(Run({"history"}).out, "");
}

TEST_F(RenameCommandsTest, CollisionsAndFormatErrorsRenameNothing) {
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFile(".taken.txt");

    // The commands replace the letter and leave the extension, so a.txt and b.txt both become
    // .taken.txt, a hidden file that the run did not select. Both rows therefore belong to the
    // second list, the one for files outside the selection, and the first list stays at 0 although
    // the two also clash with each other.
    const Outcome collided = Run({"rename", "--commands", "a>.taken|b>.taken", folder_.string()});
    EXPECT_EQ(collided.status, 3);
    EXPECT_EQ(collided.err, folder_.string() +
                                "において、既存ファイルと 変更ファイルの名前が重複しています。\n"
                                "\n[ 選択ファイル内の重複 ] 0 Files こちらの変更は保留されます。\n"
                                "パス\t変更前名称\t変更後名称\n"
                                "\n[ 選択外/フィルタされたファイルの重複 ] 2 Files\n"
                                "パス\t変更前名称\t変更後名称\n"
                                "/\ta.txt\t.taken.txt\n"
                                "/\tb.txt\t.taken.txt\n");
    EXPECT_EQ(collided.out, "");

    // The asterisk is among the characters that the format help forbids. Such a text ends with
    // status 2, apart from the 3 of a collision.
    const Outcome malformed = Run({"rename", "--commands", "a>*", folder_.string()});
    EXPECT_EQ(malformed.status, 2);
    EXPECT_EQ(malformed.err, kFormatHelp);

    EXPECT_EQ(Entries(),
              (std::vector<std::string>{".taken.txt=.taken.txt", "a.txt=a.txt", "b.txt=b.txt"}));
    // Neither failed run may leave a record, or a later undo would try to reverse renames that
    // never took place.
    EXPECT_EQ(Run({"history"}).out, "");
}

TEST_F(RenameCommandsTest, AFileTheListingLeftOutStillStopsTheRun) {
    MakeFile("a.txt");
    MakeFile("b.doc");
    fs::create_directories(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "a.txt") << "sub a";
    std::ofstream(folder_ / "sub" / ".Taken.txt") << "hidden";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* collision;  // the line of the outside list
    };
    // In the first case the filter hides b.doc from the run, yet the name is taken on disk. In the
    // second, sub/a.txt would become .taken.txt beside .Taken.txt: the two differ in case only and
    // still count as the same name.
    const std::vector<Case> cases = {
        {"a file the filter leaves out",
         {"--filter", "txt", "--commands", "a.txt>b.doc"},
         "/\ta.txt\tb.doc\n"},
        {"a hidden file in a subfolder, in another case",
         {"--recursive", "--no-folders", "--commands", "a>.taken"},
         "/sub/\ta.txt\t.taken.txt\n"},
    };
    const std::vector<std::string> before = Entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"rename"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder_.string());
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_NE(outcome.err.find(c.collision), std::string::npos) << outcome.err;
        EXPECT_EQ(Entries(), before);
        // Entries shows one level, with a subfolder as a bare name, so the file inside it needs a
        // check of its own.
        EXPECT_TRUE(fs::exists(folder_ / "sub" / "a.txt"));
    }
    EXPECT_EQ(Run({"history"}).out, "");
}

// The list says b.txt while the file is called B.TXT, so entries are found without regard to case.
// The two names are swapped, which means that each target is still in use when the run begins. The
// contents prove the exchange: a.txt now holds B.TXT and b.txt holds a.txt.
TEST_F(RenameCommandsTest, AListNamesTheEntriesItMentionsOnly) {
    MakeFile("a.txt");
    MakeFile("B.TXT");
    MakeFile("c.txt");
    std::ofstream(base_ / "list.txt")
        << "// swap two, leave c.txt\r\na.txt\tb.txt\r\nb.txt\ta.txt\r\n";

    const Outcome fromFile =
        Run({"rename", "--list", (base_ / "list.txt").string(), folder_.string()});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, "[ 2 / 2 Finished. ]\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt=B.TXT", "b.txt=a.txt", "c.txt=c.txt"}));

    // A dash in place of the list's path reads the list from standard input. This run continues
    // from the result of the one before.
    const Outcome fromInput = Run({"rename", "--list", "-", folder_.string()}, "c.txt\td.txt\n");
    EXPECT_EQ(fromInput.status, 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt=B.TXT", "b.txt=a.txt", "d.txt=c.txt"}));

    // A list that cannot be opened is reported with status 2, not treated as an empty list.
    const Outcome missing = Run({"rename", "--list", (base_ / "none").string(), folder_.string()});
    EXPECT_EQ(missing.status, 2);
}

TEST_F(RenameCommandsTest, AListCannotMoveEntriesOutOfTheirFolder) {
    MakeFile("plain.txt");
    MakeFile("x");
    fs::create_directory(folder_ / "sub");

    // Both targets could be reached by a plain rename, since base_ and sub exist, so it is the
    // program that has to refuse them. Each entry gets its own message, and a total of 2 follows.
    const Outcome run = Run({"rename", "--list", "-", folder_.string()},
                            "plain.txt\t../escaped.txt\nx\tsub/moved-x\n");

    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("'../escaped.txt' には変更できません。"), std::string::npos);
    EXPECT_NE(run.err.find("'sub/moved-x' には変更できません。"), std::string::npos);
    EXPECT_NE(run.err.find("velmor-cli: rename: 2 entries not renamed\n"), std::string::npos);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"plain.txt=plain.txt", "sub/", "x=x"}));
    // The listing above shows sub by name only, and base_ not at all, so both places are looked at
    // directly.
    EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
    EXPECT_FALSE(fs::exists(base_ / "escaped.txt"));
}

TEST_F(RenameCommandsTest, ACommandTextWhoseOnlyCommandIsDroppedRenamesNothing) {
    MakeFile("IMG_1.jpg");
    MakeFile("IMG_2.jpg");
    const std::vector<std::string> before{"IMG_1.jpg=IMG_1.jpg", "IMG_2.jpg=IMG_2.jpg"};
    // Each would have fallen back to the rule and numbered the folder 001, 002.
    for (const std::string text : {"s/IMG/photo", "DT(T,yy/mm/dd)", "IN(W,TOP,a/b)"}) {
        SCOPED_TRACE(text);
        const Outcome renamed = Run({"rename", "--commands", text, folder_.string()});
        EXPECT_EQ(renamed.status, 2);
        EXPECT_EQ(renamed.out, "");
        // Only the beginning is compared: the number of the command, counted from 1, and its text.
        // The three texts have a slash in common, one of the characters that the format help
        // forbids.
        EXPECT_TRUE(
            renamed.err.starts_with("velmor-cli: rename: command 1 '" + text + "' dropped: "))
            << renamed.err;
        EXPECT_EQ(Entries(), before);

        const Outcome dryRun = Run({"rename", "--commands", text, "--dry-run", folder_.string()});
        EXPECT_EQ(dryRun.status, 2);
        // The dry run still lists the entries, but with an empty new name, and it reports the same
        // message and status as the real run.
        EXPECT_EQ(dryRun.out, "\tIMG_1.jpg\t\n\tIMG_2.jpg\t\n");
        EXPECT_EQ(dryRun.err, renamed.err);
    }
    EXPECT_EQ(Run({"history"}).out, "");

    // The commands before a dropped one still run; the dropped one is named all the same.
    const Outcome partly = Run({"rename", "--commands", "IMG>pic|s/1/one", folder_.string()});
    // One command that works is enough for status 0, and the dropped one is then no more than a
    // warning. IMG>pic alone explains the result: IMG_1.jpg becomes pic_1.jpg, with its 1
    // unchanged.
    EXPECT_EQ(partly.status, 0);
    EXPECT_TRUE(partly.err.starts_with("velmor-cli: rename: command 2 's/1/one' dropped: "))
        << partly.err;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"pic_1.jpg=IMG_1.jpg", "pic_2.jpg=IMG_2.jpg"}));
}

TEST_F(RenameCommandsTest, AReaderThatGoesAwayNeitherStopsNorPassesTheRun) {
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFile("c.txt");
    // A folder in the way, not listed, makes the first rename fail with a message: the write
    // that meets the closed pipe comes before the other two renames.
    fs::create_directory(folder_ / "new_a.txt");
    // The expected 1 is an exit status of the program's own; death by SIGPIPE would give -1.
    // --no-folders keeps the blocking folder new_a.txt from being renamed itself.
    EXPECT_EQ(RunIntoClosedPipe(
                  {"rename", "--no-folders", "--rule", "11", "--word", "new_", folder_.string()}),
              1);
    for (const char* name : {"a.txt", "new_b.txt", "new_c.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(folder_ / name)) << name;
    }
    // The history holds the two renames that happened and not the failed one, so undo would touch
    // just those two.
    EXPECT_EQ(Run({"history"}).out,
              folder_.string() + "\n/\tb.txt\t\tnew_b.txt\n/\tc.txt\t\tnew_c.txt\n!\n");

    // Every rename done, and only the closing status line lost: still a failure.
    fs::remove(folder_ / "new_a.txt");
    // Rule 12 puts the word between name and extension, so new_b.txt becomes new_b_x.txt. The
    // listing below shows that the renames were done although the status is 1.
    EXPECT_EQ(RunIntoClosedPipe({"rename", "--rule", "12", "--word", "_x", folder_.string()}), 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a_x.txt=a.txt", "new_b_x.txt=b.txt",
                                                   "new_c_x.txt=c.txt"}));
}

TEST_F(RenameCommandsTest, AnotherVelmorHoldingTheLockStopsEveryHistoryCommand) {
    MakeFile("a.txt");
    // Gives undo and history a record to work on, so that the lock is what stops them and not an
    // empty history.
    ASSERT_EQ(Run({"rename", "--rule", "11", "--word", "1_", folder_.string()}).status, 0);
    velmor::platform::FileLock other;
    // TryLock returns 0 once the lock is held. It is held by the test process, so the program
    // started next meets it as a stranger's lock.
    ASSERT_EQ(other.TryLock((base_ / "home" / "velmor.lock").string()), 0);
    ExpectHistoryCommandsRefused(
        "velmor-cli: another Velmor is changing files; try again when it is done\n");
    // The name has neither gained the 2_ of the refused rename nor lost the 1_ that undo would
    // have removed.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1_a.txt=a.txt"}));
}

TEST_F(RenameCommandsTest, RenameListsTheFolderOnlyOnceItHoldsTheLock) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not on PATH";
    }
    MakeFile("a.txt");
    MakeFile("b.txt");
    // The lock is slow to come; meanwhile another program renames a.txt. A plan made before
    // the lock would still name a.txt, whose rename then fails.
    const pid_t pid = StartCli(
        {"rename", "--rule", "11", "--word", "new_", folder_.string()}, base_,
        {"", {"strace", "-f", "-o", "/dev/null", "-e", "inject=flock:delay_enter=2000000"}});
    // The delay of 2000000 microseconds holds the program for 2 s before flock. After 700 ms it
    // should have started and still be waiting, so the rename on the next line falls before the
    // lock is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    fs::rename(folder_ / "a.txt", folder_ / "c.txt");
    const Outcome renamed = velmor::testing::FinishCli(pid, base_);
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(renamed.err, "");
    // new_c.txt holds the content of a.txt: the plan used the name that the file had once the lock
    // was held.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new_b.txt=b.txt", "new_c.txt=a.txt"}));
}

TEST_F(RenameCommandsTest, AFolderWhoseReadingFailsPartWayIsNotTakenForWhole) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not on PATH";
    }
    // Enough names that a folder takes several reads, so that one fails after rows were read:
    // photos/sub alone, and photos (with a) searched with photos/sub, where either can fail
    // as the reads of the two folders interleave.
    fs::create_directories(folder_ / "sub");
    MakeFile("a");
    for (int i = 0; i < 2000; ++i) {
        std::ofstream(folder_ / "sub" / ("s" + std::to_string(i))) << i;
    }
    const std::string sub = (folder_ / "sub").string();
    struct Case {
        std::vector<std::string> args;
        int failingRead;  // counted over the whole process
    };
    // The last number says which getdents64 call, the system call that reads folder entries,
    // returns EIO. The recursive case uses a later one because two folders are being read. list
    // and stamp are here because they read folders as well and must not work on half a listing.
    const std::vector<Case> cases = {
        {{"rename", "--rule", "11", "--word", "new_", sub}, 3},
        {{"rename", "--recursive", "--rule", "11", "--word", "new_", folder_.string()}, 4},
        {{"list", sub}, 3},
        {{"stamp", "--time", "2020/01/01 00:00", sub}, 3},
    };
    const std::vector<std::string> before = velmor::testing::FolderEntries(sub);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome outcome =
            RunCli(c.args, base_,
                   {"",
                    {"strace", "-f", "-o", "/dev/null", "-e",
                     "inject=getdents64:error=EIO:when=" + std::to_string(c.failingRead)}});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        // The path is left open at the end, without its closing quote, because the failing folder
        // may be photos or photos/sub. The quote begins the suffix instead, and a subfolder's name
        // may stand between the two.
        const std::string prefix = "velmor-cli: cannot read the folder '" + folder_.string();
        const std::string suffix = std::string("': ") + std::strerror(EIO) + "\n";
        EXPECT_TRUE(outcome.err.starts_with(prefix) && outcome.err.ends_with(suffix))
            << outcome.err;
        // A run that took the rows read so far for the whole folder would have renamed some of
        // these files.
        EXPECT_EQ(velmor::testing::FolderEntries(sub), before);
        EXPECT_TRUE(fs::exists(folder_ / "a"));
    }
    EXPECT_EQ(Run({"history"}).out, "");
}

TEST_F(RenameCommandsTest, ARecursiveRunRenamesAWholeTreeAndUndoPutsItBack) {
    // Twelve entries over three levels, spaces in folder and file names alike.
    for (const char* folder : {"my docs/old notes/deep dir", "other dir"}) {
        fs::create_directories(folder_ / folder);
    }
    for (const char* file :
         {"my docs/a b.txt", "my docs/old notes/x y.txt", "my docs/old notes/deep dir/p q.txt",
          "my docs/old notes/deep dir/r s.txt", "other dir/c d.txt", "other dir/e f.txt", "g h.txt",
          "top file.txt"}) {
        // Works for files in subfolders because the folders were created first. The content is
        // then the whole original path, so the tree shows where each file came from.
        MakeFile(file);
    }
    // Entries covers one level, so this walks the whole tree and gives paths relative to the
    // folder, with a slash after a folder and the content after a file. The walk has no fixed
    // order, hence the sorting.
    auto tree = [&] {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            paths.push_back(fs::relative(entry.path(), folder_).string() +
                            (entry.is_directory() ? "/" : "=" + ReadAll(entry.path())));
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::vector<std::string> before = tree();

    // The command replaces spaces by underscores in file and folder names, so the path of an entry
    // changes when a folder above it is renamed. The total of 12 is made up of 8 files and 4
    // folders.
    const Outcome renamed = Run({"rename", "--recursive", "--commands", " >_", folder_.string()});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "12 / 12 Finished.\n");
    EXPECT_EQ(renamed.err, "");
    EXPECT_EQ(tree(), (std::vector<std::string>{
                          "g_h.txt=g h.txt", "my_docs/", "my_docs/a_b.txt=my docs/a b.txt",
                          "my_docs/old_notes/", "my_docs/old_notes/deep_dir/",
                          "my_docs/old_notes/deep_dir/p_q.txt=my docs/old notes/deep dir/p q.txt",
                          "my_docs/old_notes/deep_dir/r_s.txt=my docs/old notes/deep dir/r s.txt",
                          "my_docs/old_notes/x_y.txt=my docs/old notes/x y.txt", "other_dir/",
                          "other_dir/c_d.txt=other dir/c d.txt",
                          "other_dir/e_f.txt=other dir/e f.txt", "top_file.txt=top file.txt"}));

    const Outcome undone = Run({"undo", "--yes"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    // Contents are part of the comparison, so this also proves that no two files changed places on
    // the way back.
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(Run({"history"}).out, "");
}

TEST_F(RenameCommandsTest, AHistoryVelmorDidNotWriteRenamesNothingAndSaysWhy) {
    // This line is 19 bytes long with its \r\n, so the first record starts at byte 19. The last
    // line of a history, as in =1 19, gives the number of records and the position of the newest.
    const std::string layout = "#Velmor history 2\r\n";
    // A record whose folder is taken from the current folder.
    fs::create_directories(base_ / "victim");
    std::ofstream(base_ / "victim" / "v2.txt") << "v2";
    const fs::path before = fs::current_path();
    // The program inherits the current folder, so the relative name victim leads to a folder that
    // exists and holds the file named in the record. Only the check for an absolute path keeps
    // undo from renaming v2.txt. The old folder is restored right after the run.
    fs::current_path(base_);
    WriteTodaysHistory(layout + "+victim\r\n/\tv.txt\t\tv2.txt\r\n!\r\n=1 19\r\n");
    const Outcome undo = Run({"undo", "--yes"});
    fs::current_path(before);
    EXPECT_EQ(undo.status, 1);
    EXPECT_EQ(undo.out, "");
    EXPECT_EQ(undo.err,
              "victim の変更記録は壊れているため、復元しません。\n"
              "(フォルダが絶対パスでないか、ファイル名に使えない名前が含まれています。)\n"
              "ファイル名の変更は行わず、この記録を変更履歴から外しました。\n");
    EXPECT_TRUE(fs::exists(base_ / "victim" / "v2.txt"));

    // Records that would be printed for ever, and a count that no file of this size can hold.
    const std::string record = "+" + folder_.string() + "\r\n/\ta.txt\t\ta.doc\r\n";
    // The position of the second record: the header, the first record and the 3 bytes of its
    // closing "!\r\n". The second record's own closing line names that same position, so following
    // the link leads back to it without end.
    const std::string selfLinked = std::to_string(layout.size() + record.size() + 3);
    const struct {
        const char* name;
        std::string text;
        std::string err;
    } cases[] = {
        {"a record linked to itself",
         layout + record + "!\r\n" + record + "!" + selfLinked + "\r\n=2 " + selfLinked + "\r\n",
         "velmor-cli: cannot read the history: today's history file is damaged or was not written "
         "by Velmor\n"},
        {"a billion records", layout + record + "!19\r\n=1000000000 19\r\n",
         "velmor-cli: cannot use the change history in '" + (base_ / "home").string() +
             "': today's history file is damaged or was not written by Velmor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the text of the case before, so each case starts from its own history alone.
        WriteTodaysHistory(c.text);
        const Outcome history = Run({"history"});
        EXPECT_EQ(history.status, 1);
        EXPECT_EQ(history.out, "");
        EXPECT_EQ(history.err, c.err);
    }
}

TEST_F(RenameCommandsTest, ARenameTheSystemRefusesSaysTheSystemsReason) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not on PATH";
    }
    MakeFile("a.txt");
    for (const int error : {ENOSPC, EDQUOT, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        // strace fails the renameat2 calls that concern this folder without carrying them out. It
        // wants the error by name while strerror takes the number, which is why the name is chosen
        // by hand.
        const Outcome outcome =
            RunCli({"rename", "--rule", "11", "--word", "new_", folder_.string()}, base_,
                   {"",
                    {"strace", "-f", "-o", "/dev/null", "-P", folder_.string(), "-e",
                     "trace=renameat2", "-e",
                     std::string("inject=renameat2:error=") + (error == ENOSPC   ? "ENOSPC"
                                                               : error == EDQUOT ? "EDQUOT"
                                                                                 : "EIO")}});
        EXPECT_EQ(outcome.status, 1);
        // The message gives the entry, the general text, the system's reason and the total. The
        // total is in the singular here, where two failures give "entries".
        EXPECT_EQ(outcome.err, "a.txt\n\nファイル名を変更することが出来ませんでした。\n" +
                                   std::string(std::strerror(error)) +
                                   "\nvelmor-cli: rename: 1 entry not renamed\n");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt=a.txt"}));
    }
}

// Seconds each: the runs are made slow on purpose.
class ProgressLineTest : public RenameCommandsTest {};

TEST_F(ProgressLineTest, ALongRunShowsItsProgressOnATerminalOnly) {
    if (!velmor::testing::CanStrace()) {
        GTEST_SKIP() << "strace is not on PATH";
    }
    // A carriage return followed by the terminal sequence that erases to the end of the line, so
    // that the next text replaces the progress.
    const std::string wiped = "\r\033[K";
    struct Case {
        const char* name;
        bool terminal;
        const char* options;
        bool progress;
    };
    // The second case shows that --quiet suppresses the progress even on a terminal, the third
    // that output to a file never gets it. The options text ends with a space because it is joined
    // straight to what follows.
    for (const Case& c : {Case{"on a terminal", true, "", true},
                          Case{"on a terminal, --quiet", true, "--quiet ", false},
                          Case{"into a file", false, "", false}}) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            MakeFile(name);
        }
        // Each rename made to take 0.6 s, so that the run takes more than a second. (A sanitizer
        // build's leak check cannot work in a traced process.)
        const std::string run =
            "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P " + folder_.string() +
            " -e trace=renameat2 -e inject=renameat2:delay_exit=600000 " + VELMOR_CLI_PATH +
            " rename " + c.options + "--rule 11 --word x_ " + folder_.string();
        const fs::path output = base_ / "output";
        // script runs the command on a terminal of its own, and its -e option passes on the
        // command's exit status, which the next line checks. The command stands in single quotes
        // there, so the temporary path must not contain one.
        const std::string command = (c.terminal ? "script -qec '" + run + "' /dev/null" : run) +
                                    " >" + output.string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string shown = ReadAll(output);
        EXPECT_EQ(shown.find(wiped + "2 / 3 Finished.") != std::string::npos, c.progress) << shown;
        // Whatever was shown is wiped before the result's line.
        EXPECT_TRUE(shown.ends_with(c.progress   ? wiped + "3 / 3 Finished.\r\n"
                                    : c.terminal ? "3 / 3 Finished.\r\n"
                                                 : "3 / 3 Finished.\n"))
            << shown;
        EXPECT_EQ(Entries(),
                  (std::vector<std::string>{"x_a.txt=a.txt", "x_b.txt=b.txt", "x_c.txt=c.txt"}));
        // The next case needs a.txt, b.txt and c.txt alone. Files left with x_ would be renamed
        // again and change the totals.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
}

TEST_F(RenameCommandsTest, ARelativeVelmorHomeIsRefused) {
    MakeFile("a.txt");
    // Relative to the current folder, it would name another folder in each one.
    const fs::path relative = fs::relative(base_ / "rel", fs::current_path());
    ASSERT_FALSE(relative.is_absolute());
    // Replaces the value from SetUp; TearDown removes it again.
    setenv("VELMOR_HOME", relative.c_str(), 1);
    ExpectHistoryCommandsRefused("velmor-cli: VELMOR_HOME must be an absolute path, not '" +
                                 relative.string() + "'\n");
    EXPECT_FALSE(fs::exists(base_ / "rel"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt=a.txt"}));
}

}  // namespace
