// A real run of 10,000 renames in two phases, killed (SIGKILL) at random moments, then undone
// after a restart: every file must be back under its old name, with nothing lost. The undo is
// killed too now and then, and undone again. VELMOR_KILL_ROUNDS sets the number of kills
// (scripts/killtest runs many).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "execute/RenameFixture.h"

namespace velmor::execute {
namespace {

constexpr int kFiles = 10000;

std::string NameOf(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
    return name;
}

class KillTest : public RenameFixture {
  protected:
    void MakeFiles() {
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = NameOf(i);
            const int fd = open(Path(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, name.data(), name.size()), static_cast<ssize_t>(name.size()));
            close(fd);
        }
    }

    // Each file takes the next one's name, the last the first's: all in two phases.
    void Rows() {
        rows_.clear();
        for (int i = 0; i < kFiles; ++i) {
            AddRow(NameOf(i), NameOf((i + 1) % kFiles), false);
        }
    }

    // The program: loads the history, acts, saves it, as velmor-cli does.
    void Session(bool undo) {
        Rows();
        Recorder ui;
        ProgramSession(undo, ui);
    }

    // Runs a session in a child and kills it after delay; true when it was killed.
    bool KilledSession(bool undo, std::chrono::microseconds delay) {
        const pid_t pid = fork();
        if (pid == 0) {
            Session(undo);
            _exit(0);
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    std::chrono::microseconds TimeSession(bool undo) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            Session(undo);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }
};

TEST_F(KillTest, AKilledRunLosesNoFileAndUndoBringsEveryOneBack) {
    MakeFiles();
    // One whole run and undo tell how long a session takes here.
    const auto runTime = TimeSession(false);
    const auto undoTime = TimeSession(true);
    ExpectEachFileHome(kFiles);

    const char* roundsText = std::getenv("VELMOR_KILL_ROUNDS");
    const int rounds = roundsText != nullptr ? std::atoi(roundsText) : 4;
    std::mt19937 random(static_cast<unsigned>(std::random_device()()));
    int killed = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::uniform_int_distribution<long> at(0, runTime.count() * 9 / 10);
        killed += KilledSession(false, std::chrono::microseconds(at(random)));
        if (round % 2 == 1) {
            // The undo of what the killed run left can be killed as well.
            std::uniform_int_distribution<long> undoAt(0, undoTime.count());
            KilledSession(true, std::chrono::microseconds(undoAt(random)));
        }
        UndoEverything();
        ExpectEachFileHome(kFiles);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    std::printf("kill test: %d of %d runs killed before their end (run %ld ms, undo %ld ms)\n",
                killed, rounds, static_cast<long>(runTime.count() / 1000),
                static_cast<long>(undoTime.count() / 1000));
}

}  // namespace
}  // namespace velmor::execute
