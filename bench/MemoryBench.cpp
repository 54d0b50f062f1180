// The peak memory of every velmor-cli command that lists, on a folder of 100,000 files and on a
// tree of 100,000 files in 100 subfolders (--recursive), and of the window opening the folder.
// Each command runs as a child process; the counters give the median of its peak resident set
// that wait4 reports (peak_mb) and of its wall time (ms). An empty folder gives the program's
// own peak, without rows, for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using velmor::bench::ChildOutcome;
using velmor::bench::Median;

constexpr int kFiles = 100000;
constexpr int kTreeFolders = 100;

const fs::path& Base() {
    static const fs::path base = fs::temp_directory_path() / "velmor-bench-memory";
    return base;
}

// Names of 22 bytes, longer than a std::string holds without a heap block, as camera names are.
void MakeFiles(const fs::path& folder, int first, int count) {
    static const char* const kExtensions[] = {".jpg", ".png", ".txt", ".mp4", ".pdf", ".doc"};
    fs::create_directories(folder);
    char name[64];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d_holiday%s", i, kExtensions[i % 6]);
        const int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
}

// The folders, made on first use; a marker beside each says it is complete.
fs::path Prepared(const char* what, void (*make)(const fs::path&)) {
    const fs::path folder = Base() / what;
    const fs::path done = Base() / (std::string(what) + ".done");
    if (!fs::exists(done)) {
        fs::remove_all(folder);
        make(folder);
        std::ofstream(done) << "done\n";
    }
    return folder;
}

fs::path Flat() {
    return Prepared("flat", [](const fs::path& folder) { MakeFiles(folder, 0, kFiles); });
}

fs::path Tree() {
    return Prepared("tree", [](const fs::path& folder) {
        constexpr int kEach = kFiles / kTreeFolders;
        for (int f = 0; f < kTreeFolders; ++f) {
            MakeFiles(folder / ("album" + std::to_string(f)), f * kEach, kEach);
        }
    });
}

fs::path Empty() {
    return Prepared("empty", [](const fs::path& folder) { fs::create_directories(folder); });
}

// A data folder and settings of its own for every run, so that neither a history nor the
// settings of an earlier run weighs on the next.
std::vector<std::string> FreshHome() {
    const fs::path home = Base() / "home";
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "data");
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    return {"XDG_RUNTIME_DIR=" + (home / "runtime").string(),
            "VELMOR_HOME=" + (home / "data").string(),
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "QT_QPA_PLATFORM=offscreen"};
}

void Report(benchmark::State& state, const std::vector<ChildOutcome>& runs) {
    std::vector<double> peaks;
    std::vector<double> seconds;
    for (const ChildOutcome& run : runs) {
        peaks.push_back(run.peakMb);
        seconds.push_back(run.seconds);
    }
    state.counters["peak_mb"] = Median(peaks);
    state.counters["ms"] = Median(seconds) * 1e3;
}

// Runs program with the arguments that each iteration's argumentsOf gives.
template <typename Arguments>
void Measure(benchmark::State& state, const std::string& program, Arguments argumentsOf) {
    std::vector<ChildOutcome> runs;
    int iteration = 0;
    for (auto _ : state) {
        const std::vector<std::string> settings = FreshHome();
        runs.push_back(
            velmor::bench::RunChild(program, argumentsOf(iteration++), {.settings = settings}));
        if (runs.back().seconds < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(runs.back().seconds);
    }
    Report(state, runs);
}

void Cli(benchmark::State& state, std::vector<std::string> args, const fs::path& folder) {
    args.push_back(folder.string());
    Measure(state, VELMOR_CLI, [&](int) { return args; });
}

const char* const kRegex = "s/_(\\d+)_/-$1-/";

void BM_ListEmpty(benchmark::State& state) {
    Cli(state, {"list"}, Empty());
}
void BM_List(benchmark::State& state) {
    Cli(state, {"list"}, Flat());
}
void BM_ListRecursive(benchmark::State& state) {
    Cli(state, {"list", "--recursive"}, Tree());
}
void BM_PreviewRegex(benchmark::State& state) {
    Cli(state, {"preview", "--commands", kRegex}, Flat());
}
void BM_PreviewRegexRecursive(benchmark::State& state) {
    Cli(state, {"preview", "--recursive", "--commands", kRegex}, Tree());
}
void BM_Stamp(benchmark::State& state) {
    Cli(state, {"stamp", "--time", "2009/05/19 08:00", "--step", "0:0:2"}, Flat());
}
void BM_StampRecursive(benchmark::State& state) {
    Cli(state, {"stamp", "--recursive", "--time", "2009/05/19 08:00"}, Tree());
}
void BM_Attrib(benchmark::State& state) {
    Cli(state, {"attrib", "--archive", "on"}, Flat());
}
void BM_AttribRecursive(benchmark::State& state) {
    Cli(state, {"attrib", "--recursive", "--archive", "on"}, Tree());
}

// Every other run puts the names back, so that each renames all 100,000 files.
void Rename(benchmark::State& state, std::vector<std::string> listing, const fs::path& folder) {
    Measure(state, VELMOR_CLI, [&](int iteration) {
        std::vector<std::string> args = {"rename"};
        args.insert(args.end(), listing.begin(), listing.end());
        args.insert(args.end(),
                    {"--commands", iteration % 2 == 0 ? "s/^IMG_/DSC_/" : "s/^DSC_/IMG_/",
                     folder.string()});
        return args;
    });
    if (state.iterations() % 2 != 0) {
        velmor::bench::RunChild(
            VELMOR_CLI, {"rename", "--recursive", "--commands", "s/^DSC_/IMG_/", folder.string()},
            {.settings = FreshHome()});
    }
}
void BM_Rename(benchmark::State& state) {
    Rename(state, {}, Flat());
}
void BM_RenameRecursive(benchmark::State& state) {
    Rename(state, {"--recursive"}, Tree());
}

void Window(benchmark::State& state, const fs::path& folder, int rows) {
    Measure(state, VELMOR_OPEN_FOLDER, [&](int) {
        return std::vector<std::string>{folder.string(), std::to_string(rows)};
    });
}
void BM_WindowEmpty(benchmark::State& state) {
    Window(state, Empty(), 0);
}
void BM_Window(benchmark::State& state) {
    Window(state, Flat(), kFiles);
}

#define VELMOR_MEMORY_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)

VELMOR_MEMORY_BENCHMARK(BM_ListEmpty);
VELMOR_MEMORY_BENCHMARK(BM_List);
VELMOR_MEMORY_BENCHMARK(BM_ListRecursive);
VELMOR_MEMORY_BENCHMARK(BM_PreviewRegex);
VELMOR_MEMORY_BENCHMARK(BM_PreviewRegexRecursive);
VELMOR_MEMORY_BENCHMARK(BM_Rename);
VELMOR_MEMORY_BENCHMARK(BM_RenameRecursive);
VELMOR_MEMORY_BENCHMARK(BM_Stamp);
VELMOR_MEMORY_BENCHMARK(BM_StampRecursive);
VELMOR_MEMORY_BENCHMARK(BM_Attrib);
VELMOR_MEMORY_BENCHMARK(BM_AttribRecursive);
VELMOR_MEMORY_BENCHMARK(BM_WindowEmpty);
VELMOR_MEMORY_BENCHMARK(BM_Window);

}  // namespace

BENCHMARK_MAIN();
