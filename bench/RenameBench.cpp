// Renaming 100,000 files in one folder, directly (every name gets a prefix), in two phases
// (every file takes the next one's name, the last the first's: a rotation, so all go through
// temporary names), and as a shifted series (every file takes the next one's name, the last a
// free one: renamed directly, from the last file back), beside a plain C loop of renameat2 over
// the same files timed in the same iterations (for the series, the loop renames in the same
// order). ratio_to_loop is each one's median over the loop's median; the series also times
// itself taken through temporary names (two_phase_ms).
// Velmor's time is ApplyNewNames as the window runs it: the collision check (the folder read
// once), the journal written and synced before the first rename, the renames, the record.
// velmor-cli rename is timed as a whole process, listing and history included, for the prefix
// rule beside the loop, Debian's perl rename and mmv, and for a shifted series beside the loop
// renaming in the same order.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RenameLoop.h"
#include "engine/Environment.h"
#include "execute/HistoryFile.h"
#include "execute/RenameRun.h"
#include "platform/Rename.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmor::FileEntry;
using velmor::bench::Median;
using velmor::bench::RunChild;
using velmor::bench::SecondsSince;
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

// Makes an empty file of each of the first count names in path.
void MakeFiles(const fs::path& path, const std::vector<std::string>& names, std::size_t count) {
    fs::create_directories(path);
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = open((path / names[i]).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
}

// The folder of files under their plain names, made on first use.
const std::string& Folder() {
    static const std::string folder = [] {
        const fs::path path = Base() / "files";
        fs::remove_all(Base());
        MakeFiles(path, FileNames().plain, kFiles);
        return path.string();
    }();
    return folder;
}

// 000001.jpg to 100000.jpg, the shift by one from the last file back (100000.jpg to 100001.jpg
// first), and back again from the first file on.
struct Series {
    std::vector<std::string> names;  // 000001.jpg ... 100001.jpg
    std::vector<const char*> shiftFrom;
    std::vector<const char*> shiftTo;
    std::vector<const char*> backFrom;
    std::vector<const char*> backTo;
};

const Series& SeriesNames() {
    static const Series series = [] {
        Series s;
        char name[32];
        for (int i = 1; i <= kFiles + 1; ++i) {
            std::snprintf(name, sizeof name, "%06d.jpg", i);
            s.names.emplace_back(name);
        }
        for (int i = kFiles - 1; i >= 0; --i) {
            s.shiftFrom.push_back(s.names[i].c_str());
            s.shiftTo.push_back(s.names[i + 1].c_str());
        }
        for (int i = 0; i < kFiles; ++i) {
            s.backFrom.push_back(s.names[i + 1].c_str());
            s.backTo.push_back(s.names[i].c_str());
        }
        return s;
    }();
    return series;
}

// The folder of the series under its first names, made on first use.
const std::string& SeriesFolder() {
    static const std::string folder = [] {
        Folder();  // which starts the base folder afresh
        const fs::path path = Base() / "series";
        MakeFiles(path, SeriesNames().names, kFiles);
        return path.string();
    }();
    return folder;
}

// Renames every file from one set of names to the other; the loop's time when timed.
double Loop(int dirfd, bool toPrefixed) {
    const Names& n = FileNames();
    const auto start = Clock::now();
    const long failed =
        VelmorRenameLoop(dirfd, toPrefixed ? n.plainPtr.data() : n.prefixedPtr.data(),
                         toPrefixed ? n.prefixedPtr.data() : n.plainPtr.data(), kFiles);
    const double seconds = SecondsSince(start);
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
    const double seconds = SecondsSince(start);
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
    const execute::RenameServices services{.environment = &environment,
                                           .history = &history,
                                           .messages = &quiet,
                                           .status = &quiet,
                                           .collisions = &quiet,
                                           .clock = &clock};
    execute::RenameRequest request;
    request.rows = &rows;
    request.settings = &settings;
    request.listedFolder = Folder();
    request.journal = &store.SessionJournal();
    request.orderChains = work != Work::ShiftThroughTemporaryNames;

    const auto start = Clock::now();
    const execute::RunResult result = execute::ApplyNewNames(services, request);
    const double seconds = SecondsSince(start);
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
    return RunChild("rename", {"-0", "s/^/new_/"}, {.input = list.string(), .folder = Folder()})
        .seconds;
}

// mmv giving every file of the folder the prefix: it reads the folder itself, as velmor-cli does.
double Mmv() {
    return RunChild("mmv", {"*", "new_#1"}, {.folder = Folder()}).seconds;
}

// velmor-cli with a fresh change history, as on the first run of a day.
double VelmorCli(std::vector<std::string> args) {
    const fs::path home = Base() / "cli-home";
    fs::remove_all(home);
    return RunChild(VELMOR_CLI, std::move(args),
                    {.settings = {"VELMOR_HOME=" + home.string()}, .folder = Base().string()})
        .seconds;
}

// velmor-cli rename as a whole process (listing, new names, collision check, journal, renames and
// history) giving every file a prefix, and in the same iterations the loop, perl rename and mmv
// doing the same renames, so that their ratios come from the same moments of a busy machine.
void BM_CliRenamePrefix(benchmark::State& state) {
    const velmor::platform::FolderHandle folder(Folder());
    struct Peer {
        const char* name;
        double (*run)();
        std::vector<double> times;
    };
    std::vector<Peer> peers = {
        {"velmor-cli rename",
         [] {
             return VelmorCli({"rename", "--rule", "11", "--word", "new_", Folder()});
         },
         {}},
        {"perl rename", PerlRename, {}},
        {"mmv", Mmv, {}},
    };
    std::vector<double> loop;
    for (auto _ : state) {
        loop.push_back(Loop(folder.Fd(), true));
        Loop(folder.Fd(), false);
        for (Peer& peer : peers) {
            peer.times.push_back(peer.run());
            if (peer.times.back() < 0) {
                state.SkipWithError((std::string(peer.name) + " did not run").c_str());
                return;
            }
            Loop(folder.Fd(), false);
        }
        state.SetIterationTime(peers[0].times.back());
    }
    Report(state, peers[0].times, loop);
    state.counters["perl_ms"] = Median(peers[1].times) * 1e3;
    state.counters["mmv_ms"] = Median(peers[2].times) * 1e3;
    state.counters["perl_ratio_to_loop"] = Median(peers[1].times) / Median(loop);
    state.counters["mmv_ratio_to_loop"] = Median(peers[2].times) / Median(loop);
}

// The shifted series by velmor-cli: the sequence rule numbering files 000001.jpg to 100000.jpg
// from 2 on, so that every new name but the last is the next file's name; beside the ordered
// loop (from the last file back).
void BM_CliRenameShift(benchmark::State& state) {
    const std::string& series = SeriesFolder();
    const velmor::platform::FolderHandle folder(series);
    const Series& names = SeriesNames();
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        const auto start = Clock::now();
        VelmorRenameLoop(folder.Fd(), names.shiftFrom.data(), names.shiftTo.data(), kFiles);
        loop.push_back(SecondsSince(start));
        VelmorRenameLoop(folder.Fd(), names.backFrom.data(), names.backTo.data(), kFiles);
        own.push_back(VelmorCli({"rename", "--word", "", "--digits", "6", "--start", "2", series}));
        if (own.back() < 0) {
            state.SkipWithError("velmor-cli rename failed");
            break;
        }
        state.SetIterationTime(own.back());
        VelmorRenameLoop(folder.Fd(), names.backFrom.data(), names.backTo.data(), kFiles);
    }
    Report(state, own, loop);
}

BENCHMARK(BM_RenameDirect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameTwoPhase)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameShift)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRenamePrefix)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRenameShift)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
