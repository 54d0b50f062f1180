// Renaming 100,000 files in one folder, directly (every name gets a prefix), in two phases
// (every file takes the next one's name, the last the first's: a rotation, so all go through
// temporary names), and as a shifted series (every file takes the next one's name, the last a
// free one: renamed directly, from the last file back), beside a plain C loop of renameat2 over
// the same files timed in the same iterations (for the series, the loop renames in the same
// order), and beside Debian's perl rename doing the prefix rename. ratio_to_loop is each one's
// median over the loop's median; the series also times itself taken through temporary names
// (two_phase_ms).
// Velmor's time is ApplyNewNames as the window runs it: the collision check (the folder read
// once), the journal written and synced before the first rename, the renames, the record.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenameLoop.h"
#include "engine/Environment.h"
#include "execute/HistoryFile.h"
#include "execute/RenameRun.h"
#include "platform/Rename.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmor::FileEntry;
namespace execute = velmor::execute;

constexpr int kFiles = 100000;

const fs::path& Base() {
    static const fs::path base = fs::temp_directory_path() / "velmor-bench-rename";
    return base;
}

struct Names {
    std::vector<std::string> plain;     // IMG_000000_holiday.jpg
    std::vector<std::string> prefixed;  // new_IMG_000000_holiday.jpg
    std::vector<std::string> shifted;   // the next plain name; the last: IMG_100000_holiday.jpg
    std::vector<const char*> plainPtr;
    std::vector<const char*> prefixedPtr;
    // The shift from the last file back, and back again from the first file on.
    std::vector<const char*> shiftFrom;
    std::vector<const char*> shiftTo;
};

const Names& FileNames() {
    static const Names names = [] {
        Names n;
        char name[64];
        for (int i = 0; i < kFiles; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d_holiday.jpg", i);
            n.plain.emplace_back(name);
            n.prefixed.push_back("new_" + n.plain.back());
        }
        std::snprintf(name, sizeof name, "IMG_%06d_holiday.jpg", kFiles);
        n.shifted.assign(n.plain.begin() + 1, n.plain.end());
        n.shifted.emplace_back(name);
        for (int i = 0; i < kFiles; ++i) {
            n.plainPtr.push_back(n.plain[i].c_str());
            n.prefixedPtr.push_back(n.prefixed[i].c_str());
        }
        for (int i = kFiles - 1; i >= 0; --i) {
            n.shiftFrom.push_back(n.plain[i].c_str());
            n.shiftTo.push_back(n.shifted[i].c_str());
        }
        return n;
    }();
    return names;
}

// The folder of files under their plain names, made on first use.
const std::string& Folder() {
    static const std::string folder = [] {
        const fs::path path = Base() / "files";
        fs::remove_all(Base());
        fs::create_directories(path);
        for (const std::string& name : FileNames().plain) {
            const int fd = open((path / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) {
                close(fd);
            }
        }
        return path.string();
    }();
    return folder;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Renames every file from one set of names to the other; the loop's time when timed.
double Loop(int dirfd, bool toPrefixed) {
    const Names& n = FileNames();
    const auto start = Clock::now();
    const long failed =
        VelmorRenameLoop(dirfd, toPrefixed ? n.plainPtr.data() : n.prefixedPtr.data(),
                         toPrefixed ? n.prefixedPtr.data() : n.plainPtr.data(), kFiles);
    const double seconds = Seconds(start);
    if (failed != 0) {
        std::fprintf(stderr, "rename loop: %ld renames failed\n", failed);
    }
    return seconds;
}

// The shifted series by the loop, from the last file back; or back, from the first file on.
double ShiftLoop(int dirfd, bool back) {
    const Names& n = FileNames();
    std::vector<const char*> from = n.shiftFrom;
    std::vector<const char*> to = n.shiftTo;
    if (back) {
        std::reverse(from.begin(), from.end());
        std::reverse(to.begin(), to.end());
        std::swap(from, to);
    }
    const auto start = Clock::now();
    const long failed = VelmorRenameLoop(dirfd, from.data(), to.data(), kFiles);
    const double seconds = Seconds(start);
    if (failed != 0) {
        std::fprintf(stderr, "shift loop: %ld renames failed\n", failed);
    }
    return seconds;
}

enum class Work {
    Prefix,
    Rotation,
    Shift,
    ShiftThroughTemporaryNames,
};

// Velmor renaming the rows as the window would: selected rows with their new names.
double Velmor(Work work, std::size_t& renamed) {
    const Names& n = FileNames();
    std::vector<FileEntry> rows(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        rows[i].name = n.plain[i];
        rows[i].newName = work == Work::Prefix     ? n.prefixed[i]
                          : work == Work::Rotation ? n.plain[(i + 1) % kFiles]
                                                   : n.shifted[i];
        rows[i].attributes = "-----";
        rows[i].selected = true;
    }
    // A fresh history each time, as on the first run of a day.
    const fs::path home = Base() / "home";
    fs::remove_all(home);
    execute::HistoryStore store(home.string(), true);
    execute::ChangeHistory history;
    execute::SystemClock clock;
    if (store.Load(history, clock.Now()) != 0) {
        std::fprintf(stderr, "cannot start a history in %s\n", home.c_str());
        std::exit(1);
    }
    struct Quiet final : execute::MessageSink, execute::StatusSink, execute::CollisionDialog {
        void ShowMessage(execute::MessageKind, std::string_view) override { ++messages; }
        void ShowStatus(std::string_view, execute::StatusColour) override {}
        std::optional<execute::CollisionOption> Choose(const execute::CollisionReport&) override {
            return std::nullopt;
        }
        int messages = 0;
    } quiet;
    velmor::RenameSettings settings;
    velmor::engine::Environment environment;
    execute::RenameContext context;
    context.rows = &rows;
    context.settings = &settings;
    context.listedFolder = Folder();
    context.environment = &environment;
    context.history = &history;
    context.journal = &store.SessionJournal();
    context.messages = &quiet;
    context.status = &quiet;
    context.collisions = &quiet;
    context.clock = &clock;
    context.orderChains = work != Work::ShiftThroughTemporaryNames;

    const auto start = Clock::now();
    const execute::RunResult result = execute::ApplyNewNames(context);
    const double seconds = Seconds(start);
    renamed = result.renamed;
    return seconds;
}

void Report(benchmark::State& state, const std::vector<double>& own,
            const std::vector<double>& loop) {
    state.counters["own_ms"] = Median(own) * 1e3;
    state.counters["loop_ms"] = Median(loop) * 1e3;
    state.counters["ratio_to_loop"] = Median(own) / Median(loop);
}

// Velmor's run of work, its time added to times; false (and the benchmark stopped) when some file
// was not renamed.
bool TimeVelmor(benchmark::State& state, Work work, std::vector<double>& times) {
    std::size_t renamed = 0;
    times.push_back(Velmor(work, renamed));
    if (renamed != kFiles) {
        state.SkipWithError("not every file was renamed");
        return false;
    }
    return true;
}

void BM_RenameDirect(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        loop.push_back(Loop(folder.Fd(), true));
        Loop(folder.Fd(), false);
        if (!TimeVelmor(state, Work::Prefix, own)) {
            break;
        }
        state.SetIterationTime(own.back());
        Loop(folder.Fd(), false);
    }
    Report(state, own, loop);
}

void BM_RenameTwoPhase(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        loop.push_back(Loop(folder.Fd(), true));
        Loop(folder.Fd(), false);
        // Every file takes the next one's name: the names stay the same set.
        if (!TimeVelmor(state, Work::Rotation, own)) {
            break;
        }
        state.SetIterationTime(own.back());
    }
    Report(state, own, loop);
}

void BM_RenameShift(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    std::vector<double> loop;
    std::vector<double> own;
    std::vector<double> twoPhase;
    for (auto _ : state) {
        loop.push_back(ShiftLoop(folder.Fd(), false));
        ShiftLoop(folder.Fd(), true);
        if (!TimeVelmor(state, Work::Shift, own)) {
            break;
        }
        state.SetIterationTime(own.back());
        ShiftLoop(folder.Fd(), true);
        if (!TimeVelmor(state, Work::ShiftThroughTemporaryNames, twoPhase)) {
            break;
        }
        ShiftLoop(folder.Fd(), true);
    }
    Report(state, own, loop);
    state.counters["two_phase_ms"] = Median(twoPhase) * 1e3;
}

// perl rename 's/^/new_/' reading the names from its standard input, in the folder.
double PerlRename() {
    const fs::path list = Base() / "names";
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& name : FileNames().plain) {
            out << name << '\0';
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, list.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, Folder().c_str());
    std::vector<std::string> args = {"rename", "-0", "s/^/new_/"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawnp(&pid, "rename", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_PerlRename(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        loop.push_back(Loop(folder.Fd(), true));
        Loop(folder.Fd(), false);
        own.push_back(PerlRename());
        if (own.back() < 0) {
            state.SkipWithError("perl rename (package rename) did not run");
            break;
        }
        state.SetIterationTime(own.back());
        Loop(folder.Fd(), false);
    }
    Report(state, own, loop);
}

BENCHMARK(BM_RenameDirect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameTwoPhase)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameShift)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerlRename)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
