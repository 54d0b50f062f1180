// What the day's history costs a command: velmor-cli renaming 10,000 files (from a --list file)
// and undoing it, once with an empty history and once with a history of today of 600,000 lines
// (six records of 100,000 renames, written in the older layout and read once before the runs),
// in the same iterations. Each command runs as a child process; its time is the wall time from
// its start to its exit (and the processor time, user and system), its memory the peak resident
// set that wait4 reports. The counters give the medians and the ratio (time) or difference
// (memory) of the full history to the empty one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "execute/HistoryFile.h"
#include "execute/RenameUi.h"

namespace {

namespace fs = std::filesystem;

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

using velmor::bench::ChildOutcome;
using velmor::bench::Median;

// Runs velmor-cli with args and VELMOR_HOME=home.
ChildOutcome RunCli(const fs::path& home, std::vector<std::string> args) {
    return velmor::bench::RunChild(VELMOR_CLI, std::move(args),
                                   {.settings = {"VELMOR_HOME=" + home.string()}});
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

struct Samples {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> peakMb;
    bool Add(const ChildOutcome& o) {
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
