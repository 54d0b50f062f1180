// What the day's history costs a command: velmor-cli renaming 10,000 files (from a --list file)
// and undoing it, once with an empty history and once with a history of today of 600,000 lines
// (six records of 100,000 renames, written in the older layout and read once before the runs),
// in the same iterations. Each command runs as a child process; its time is the wall time from
// its start to its exit (and the processor time, user and system), its memory the peak resident
// set that wait4 reports. The counters give the medians and the ratio (time) or difference
// (memory) of the full history to the empty one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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

#include "execute/HistoryFile.h"
#include "execute/RenameUi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 10000;
constexpr int kHistoryRecords = 6;
constexpr int kHistoryLines = 100000;

const fs::path& Base() {
    static const fs::path base = fs::temp_directory_path() / "velmor-bench-history";
    return base;
}

fs::path Folder() {
    return Base() / "files";
}
fs::path EmptyHome() {
    return Base() / "home-empty";
}
fs::path FullHome() {
    return Base() / "home-full";
}

struct Outcome {
    double seconds = -1;
    double cpuSeconds = 0;  // user + system: less moved by other work on the machine
    double peakMb = 0;
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs velmor-cli with args and VELMOR_HOME=home, its output thrown away.
Outcome RunCli(const fs::path& home, std::vector<std::string> args) {
    args.insert(args.begin(), VELMOR_CLI);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string(*e).starts_with("VELMOR_HOME=")) {
            env.emplace_back(*e);
        }
    }
    env.push_back("VELMOR_HOME=" + home.string());
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, VELMOR_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
        return outcome;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.seconds = seconds;
        outcome.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        outcome.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return outcome;
}

// The files, the --list file renaming each, and both data folders; the full one's history is
// read once, as the first command of the day after an update would.
bool Prepare() {
    fs::remove_all(Base());
    fs::create_directories(Folder());
    fs::create_directories(EmptyHome());
    fs::create_directories(FullHome());
    std::ofstream list(Base() / "list", std::ios::binary);
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
        std::ofstream(Folder() / name).put('x');
        list << name << "\tholiday_" << name << '\n';
    }
    list.close();
    const velmor::execute::SystemClock clock;
    std::ofstream history(FullHome() / velmor::execute::HistoryFileName(clock.Now()),
                          std::ios::binary);
    for (int r = 0; r < kHistoryRecords; ++r) {
        history << "/home/me/Pictures/trip" << r << "\r\n";
        for (int i = 0; i < kHistoryLines; ++i) {
            std::snprintf(name, sizeof name, "DSC_%06d.JPG", i);
            history << "/\t" << name << "\t\t2009-05-19 summer " << name << "\r\n";
        }
        history << "!\r\n";
    }
    history.close();
    return RunCli(FullHome(), {"history"}).seconds >= 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Samples {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> peakMb;
    bool Add(const Outcome& o) {
        seconds.push_back(o.seconds);
        cpuSeconds.push_back(o.cpuSeconds);
        peakMb.push_back(o.peakMb);
        return o.seconds >= 0;
    }
};

void Report(benchmark::State& state, const char* what, const Samples& empty, const Samples& full) {
    const std::string w(what);
    state.counters[w + "_empty_ms"] = Median(empty.seconds) * 1e3;
    state.counters[w + "_full_ms"] = Median(full.seconds) * 1e3;
    state.counters[w + "_time_ratio"] = Median(full.seconds) / Median(empty.seconds);
    state.counters[w + "_empty_cpu_ms"] = Median(empty.cpuSeconds) * 1e3;
    state.counters[w + "_full_cpu_ms"] = Median(full.cpuSeconds) * 1e3;
    state.counters[w + "_cpu_ratio"] = Median(full.cpuSeconds) / Median(empty.cpuSeconds);
    state.counters[w + "_empty_peak_mb"] = Median(empty.peakMb);
    state.counters[w + "_full_peak_mb"] = Median(full.peakMb);
    state.counters[w + "_peak_diff_mb"] = Median(full.peakMb) - Median(empty.peakMb);
}

void BM_RenameAndUndoBesideTheDaysHistory(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("velmor-cli could not read the prepared history");
        return;
    }
    const std::vector<std::string> rename = {"rename", "--list", (Base() / "list").string(),
                                             Folder().string()};
    const std::vector<std::string> undo = {"undo", "--yes"};
    Samples renameEmpty;
    Samples renameFull;
    Samples undoEmpty;
    Samples undoFull;
    bool ok = true;
    for (auto _ : state) {
        // Both in each iteration, so that the machine's moods fall on both alike.
        ok = renameEmpty.Add(RunCli(EmptyHome(), rename)) &&
             undoEmpty.Add(RunCli(EmptyHome(), undo)) &&
             renameFull.Add(RunCli(FullHome(), rename)) && undoFull.Add(RunCli(FullHome(), undo));
        if (!ok) {
            state.SkipWithError("a rename or undo failed");
            break;
        }
        state.SetIterationTime(renameFull.seconds.back() + undoFull.seconds.back());
    }
    if (ok) {
        Report(state, "rename", renameEmpty, renameFull);
        Report(state, "undo", undoEmpty, undoFull);
    }
}

BENCHMARK(BM_RenameAndUndoBesideTheDaysHistory)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
