// The history file on a disk that fills up: a run or an undo whose journal cannot be written at
// some byte must leave every file under its old name, or under names that the history on disk
// records, so that a restarted program undoes them. The limit is real: RLIMIT_FSIZE makes the
// kernel refuse every write past it, as a full disk or quota does.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"
#include "execute/RenameTexts.h"

namespace velmor::execute {
namespace {

class JournalFaultTest : public RenameFixture {
  protected:
    // A rotation a -> b -> c -> d -> a (two phases) beside a plain rename e -> z.
    void RotationRows() {
        rows_.clear();
        const std::vector<std::string> names{"a", "b", "c", "d"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            AddRow(names[i], names[(i + 1) % names.size()], false);
        }
    }

    void MakeFiles() {
        for (const char* name : {"a", "b", "c", "d"}) {
            folder_.MakeFile(name, 0, name);
        }
    }

    long long HistorySize() const {
        struct stat st;
        const std::string path = home_.Path() + "/" + HistoryFileName(clock_.now);
        return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    }

    // A program that loads the history, runs or undoes, and saves, with the history file
    // unable to grow past limit bytes. Exits 1 when it said that nothing was changed.
    int LimitedSession(bool undo, long long limit) {
        const pid_t pid = fork();
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &rl);
            RotationRows();
            Recorder ui;
            ProgramSession(undo, ui);
            const std::string nothingDone(texts::kJournalFailed);
            for (const std::string& message : ui.messages) {
                if (message == nothingDone) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(JournalFaultTest, ARunOnAFullDiskLeavesItsFilesHomeOrRecorded) {
    MakeFiles();
    for (long long limit = 0; limit < 400; limit += 5) {
        SCOPED_TRACE("history file limited to " + std::to_string(limit) + " bytes");
        const int said = LimitedSession(false, HistorySize() + limit);
        ASSERT_NE(said, -1);
        if (said == 1) {
            ExpectEachFileHome(4);  // "nothing changed" must be true
        }
        UndoEverything();
        ExpectEachFileHome(4);
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(JournalFaultTest, AnUndoOnAFullDiskLeavesItsRecordUndoable) {
    MakeFiles();
    for (long long limit = 0; limit < 200; limit += 4) {
        SCOPED_TRACE("history file limited to " + std::to_string(limit) + " bytes more");
        ASSERT_EQ(LimitedSession(false, 1 << 20), 0);
        LimitedSession(true, HistorySize() + limit);
        UndoEverything();
        ExpectEachFileHome(4);
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
}  // namespace velmor::execute
