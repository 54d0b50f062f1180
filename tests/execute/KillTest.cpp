// A real run of 10,000 renames, killed (SIGKILL) at random moments after its first rename, then
// undone after a restart; the run either rotates the names (in two phases) or shifts each name to
// the next (directly, from the last one back): every file must be back under its old name, with
// nothing lost. The undo and the recovery of a killed run are killed too now and then.
// VELMOR_KILL_ROUNDS sets the number of rounds (scripts/killtest runs many), VELMOR_KILL_SEED the
// random seed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

    // Each file takes the next one's name; in a rotation the last takes the first's (all in two
    // phases), in a shift a free one (all directly, in the order the names come free).
    void Rows() {
        rows_.clear();
        for (int i = 0; i < kFiles; ++i) {
            AddRow(NameOf(i), NameOf(shift_ ? i + 1 : (i + 1) % kFiles), false);
        }
    }

    // The name that the run's first rename makes.
    std::string FirstRenamed() const {
        return shift_ ? NameOf(kFiles) : NameOf(1) + TemporarySuffix(clock_.now);
    }

    enum class Act { Run, Undo, Recover };

    // The program: loads the history (recovering what a killed one left), acts, saves it, as
    // velmor-cli does.
    void Session(Act act) {
        if (act == Act::Recover) {
            ChangeHistory history;
            HistoryStore store(home_.Path(), true);
            if (store.Load(history, clock_.now) != 0 || store.Save(history, clock_.now) != 0) {
                _exit(3);
            }
            return;
        }
        Rows();
        Recorder ui;
        ProgramSession(act == Act::Undo, ui);
    }

    pid_t Start(Act act) {
        const pid_t pid = fork();
        if (pid == 0) {
            Session(act);
            _exit(0);
        }
        return pid;
    }

    // Kills pid after delay; true when it was killed before it ended.
    static bool Kill(pid_t pid, std::chrono::microseconds delay) {
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    // Starts a run, waits for its first rename, and kills it after delay. True when the kill
    // landed between the run's first rename and its end, as the journal left on disk tells.
    bool KillRunMidway(std::chrono::microseconds delay, std::chrono::microseconds runTime) {
        const pid_t pid = Start(Act::Run);
        const std::string first = Path(FirstRenamed());
        const auto giveUp = std::chrono::steady_clock::now() + 2 * runTime;
        while (access(first.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (!Kill(pid, delay)) {
            return false;
        }
        std::ifstream in(home_.Path() + "/" + HistoryFileName(clock_.now), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const std::size_t run = text.rfind("*run");
        return run != std::string::npos && text.find("*move", run) != std::string::npos &&
               text.find("*end", run) == std::string::npos;
    }

    std::chrono::microseconds TimeSession(Act act) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Start(act);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    }

    void KillRounds();

    bool shift_ = false;
};

// Each round kills a run at a random moment after its first rename; every third round then
// also kills the undo of what it left, and every third the recovery that the next start makes.
// VELMOR_KILL_SEED repeats the rounds of an earlier test run.
void KillTest::KillRounds() {
    MakeFiles();
    // One whole run and undo tell how long a session takes here.
    const auto runTime = TimeSession(Act::Run);
    const auto undoTime = TimeSession(Act::Undo);
    ExpectEachFileHome(kFiles);

    const char* roundsText = std::getenv("VELMOR_KILL_ROUNDS");
    const int rounds = roundsText != nullptr ? std::atoi(roundsText) : 4;
    const char* seedText = std::getenv("VELMOR_KILL_SEED");
    const unsigned seed = seedText != nullptr && *seedText != '\0'
                              ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                              : std::random_device()();
    std::printf("kill test: seed %u (VELMOR_KILL_SEED=%u repeats it)\n", seed, seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    int midway = 0;
    int undoKills = 0;
    int recoveryKills = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        std::uniform_int_distribution<long> at(0, runTime.count() * 8 / 10);
        midway += KillRunMidway(std::chrono::microseconds(at(random)), runTime);
        std::uniform_int_distribution<long> undoAt(0, undoTime.count());
        if (round % 3 == 1) {
            undoKills += Kill(Start(Act::Undo), std::chrono::microseconds(undoAt(random)));
        } else if (round % 3 == 2) {
            recoveryKills +=
                Kill(Start(Act::Recover), std::chrono::microseconds(undoAt(random) / 4));
        }
        UndoEverything();
        ExpectEachFileHome(kFiles);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    std::printf(
        "kill test: %d of %d runs killed midway, %d undos and %d recoveries killed (run %ld ms, "
        "undo %ld ms)\n",
        midway, rounds, undoKills, recoveryKills, static_cast<long>(runTime.count() / 1000),
        static_cast<long>(undoTime.count() / 1000));
    EXPECT_GT(midway, 0) << "no kill landed in the middle of a run: the test proved nothing";
}

TEST_F(KillTest, AKilledRunLosesNoFileAndUndoBringsEveryOneBack) {
    KillRounds();
}

TEST_F(KillTest, AKilledShiftLosesNoFileAndUndoBringsEveryOneBack) {
    shift_ = true;
    KillRounds();
}

}  // namespace
}  // namespace velmor::execute
