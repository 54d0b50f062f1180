// Renaming 100,000 files in one folder, directly (every name gets a prefix) and in two phases
// (every file takes the next one's name, so all go through temporary names), beside a plain C
// loop of renameat2 over the same files timed in the same iterations, and beside Debian's perl
// rename doing the prefix rename. ratio_to_loop is each one's median over the loop's median.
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
    std::vector<const char*> plainPtr;
    std::vector<const char*> prefixedPtr;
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
        for (int i = 0; i < kFiles; ++i) {
            n.plainPtr.push_back(n.plain[i].c_str());
            n.prefixedPtr.push_back(n.prefixed[i].c_str());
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

// Velmor renaming the rows as the window would: selected rows with their new names.
double Velmor(bool twoPhase, std::size_t& renamed) {
    const Names& n = FileNames();
    std::vector<FileEntry> rows(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        rows[i].name = n.plain[i];
        rows[i].newName = twoPhase ? n.plain[(i + 1) % kFiles] : n.prefixed[i];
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

void BM_RenameDirect(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        loop.push_back(Loop(folder.Fd(), true));
        Loop(folder.Fd(), false);
        std::size_t renamed = 0;
        own.push_back(Velmor(false, renamed));
        state.SetIterationTime(own.back());
        if (renamed != kFiles) {
            state.SkipWithError("not every file was renamed");
            break;
        }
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
        std::size_t renamed = 0;
        own.push_back(Velmor(true, renamed));
        state.SetIterationTime(own.back());
        if (renamed != kFiles) {
            state.SkipWithError("not every file was renamed");
            break;
        }
    }
    Report(state, own, loop);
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
BENCHMARK(BM_PerlRename)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
