// Listing a folder of 100,000 files, the same with user.DOSATTRIB set on every file as Samba
// leaves it, and a tree of 200,000 files in 2,000 folders (sorted, with every column text), each
// beside the plain readdir+lstat loop in C over the same folders (with a read of user.DOSATTRIB of
// each entry when the listing reads it too), timed in the same iterations: the ratio_to_loop
// counter is the listing's cost over the least any listing must do. find -printf producing the same
// fields, and the whole velmor-cli list process writing every row, are measured the same way. The
// folders are made once under the temporary folder and kept for later runs; the file system's
// caches are warm, as they are when a user lists a folder a second time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ReadLoop.h"
#include "listing/ColumnText.h"
#include "listing/Listing.h"
#include "listing/NaturalOrder.h"
#include "platform/MimeDatabase.h"

namespace {

namespace fs = std::filesystem;
using velmor::FileEntry;
using Clock = std::chrono::steady_clock;
using velmor::bench::Median;
using velmor::bench::RunChild;
using velmor::bench::SecondsSince;

constexpr int kFlatFiles = 100000;
constexpr int kTopFolders = 50;
constexpr int kSubfoldersEach = 39;   // 50 + 50 * 39 = 2,000 folders
constexpr int kFilesPerFolder = 100;  // 200,000 files

const char* const kExtensions[] = {".jpg", ".JPG", ".png", ".txt", ".mp4", ".xyz"};

// ListFolder into rows; a folder that cannot be listed would make every figure meaningless.
void List(const std::string& folder, const velmor::listing::ListingInputs& inputs,
          const velmor::listing::ListingServices& services, std::vector<FileEntry>& rows) {
    if (!velmor::listing::ListFolder(folder, inputs, services, rows)) {
        std::fprintf(stderr, "cannot list %s\n", folder.c_str());
        std::exit(1);
    }
}

// The folders listed: which one, and whether its files carry a DOS attribute.
enum class Fixture { Flat, FlatWithDosAttrib, Tree };

void MakeFiles(const fs::path& folder, int count, int seed, bool dosAttrib = false) {
    fs::create_directories(folder);
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d_holiday%s", seed + i, kExtensions[i % 6]);
        const int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // A few bytes, so sizes differ.
            const std::string content(static_cast<std::size_t>(i % 3000), 'x');
            if (write(fd, content.data(), content.size()) < 0) {
                std::perror("write");
            }
            // Samba's older form: the archive bit as hex text with its NUL.
            static const char kArchive[] = "0x20";
            if (dosAttrib && fsetxattr(fd, "user.DOSATTRIB", kArchive, sizeof kArchive, 0) != 0) {
                std::perror("fsetxattr");
            }
            close(fd);
        }
    }
}

// The folders, made on first use; a marker beside each says it is complete.
std::string MakeFlatFolder(const std::string& name, bool dosAttrib) {
    const fs::path base = fs::temp_directory_path() / "velmor-bench-listing";
    if (!fs::exists(base / (name + ".done"))) {
        fs::remove_all(base / name);
        MakeFiles(base / name, kFlatFiles, 0, dosAttrib);
        std::ofstream(base / (name + ".done")) << "done\n";
    }
    return (base / name).string();
}

const std::string& FlatFolder() {
    static const std::string folder = MakeFlatFolder("flat", false);
    return folder;
}

const std::string& FlatWithDosAttribFolder() {
    static const std::string folder = MakeFlatFolder("flat-dosattrib", true);
    return folder;
}

const std::string& TreeFolder() {
    static const std::string folder = [] {
        const fs::path base = fs::temp_directory_path() / "velmor-bench-listing";
        if (!fs::exists(base / "tree.done")) {
            fs::remove_all(base / "tree");
            int seed = 0;
            for (int top = 0; top < kTopFolders; ++top) {
                const fs::path topFolder = base / "tree" / ("album" + std::to_string(top));
                MakeFiles(topFolder, kFilesPerFolder, seed);
                seed += kFilesPerFolder;
                for (int sub = 0; sub < kSubfoldersEach; ++sub) {
                    MakeFiles(topFolder / (std::to_string(2000 + sub)), kFilesPerFolder, seed);
                    seed += kFilesPerFolder;
                }
            }
            std::ofstream(base / "tree.done") << "done\n";
        }
        return (base / "tree").string();
    }();
    return folder;
}

const std::string& FolderOf(Fixture fixture) {
    switch (fixture) {
        case Fixture::Flat:
            return FlatFolder();
        case Fixture::FlatWithDosAttrib:
            return FlatWithDosAttribFolder();
        case Fixture::Tree:
            break;
    }
    return TreeFolder();
}

// Times the C loop over folder outside the benchmark's own clock.
void TimeLoop(benchmark::State& state, const std::string& folder, bool recursive, bool xattrs,
              std::vector<double>& seconds) {
    state.PauseTiming();
    unsigned long long checksum = 0;
    const auto start = Clock::now();
    const long count = VelmorReadLoop(folder.c_str(), recursive ? 1 : 0, xattrs ? 1 : 0, &checksum);
    seconds.push_back(SecondsSince(start));
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(checksum);
    state.ResumeTiming();
}

void ReportRatio(benchmark::State& state, const std::vector<double>& own,
                 const std::vector<double>& loop) {
    state.counters["loop_ms"] = Median(loop) * 1e3;
    state.counters["ratio_to_loop"] = Median(own) / Median(loop);
}

struct Lister {
    explicit Lister(bool dosAttributes)
        : database(std::make_shared<const velmor::platform::MimeDatabase>(
              velmor::platform::MimeDatabase::DefaultDataFolders(), "")),
          types(database, velmor::engine::Scheme::Utf8),
          collator(velmor::engine::Scheme::Utf8) {
        services.types = &types;
        services.collator = &collator;
        services.dosAttributes = dosAttributes;
    }
    std::shared_ptr<const velmor::platform::MimeDatabase> database;
    velmor::listing::FileTypeNamer types;
    velmor::listing::NameCollator collator;
    velmor::listing::ListingServices services;
};

// How the benchmarks are run: a few iterations each (every one lists 100,000 files or more),
// reported in milliseconds.
void TwiceInMilliseconds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(2);
}

void FiveTimesInMilliseconds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(5);
}

void BM_List(benchmark::State& state, Fixture fixture, bool dosAttributes) {
    const std::string& folder = FolderOf(fixture);
    const bool tree = fixture == Fixture::Tree;
    Lister lister(dosAttributes);
    velmor::listing::ListingInputs inputs;
    inputs.subfolders = tree;
    std::vector<double> loop;
    std::vector<double> own;
    // The rows of the previous listing, as the window keeps them: a listing removes them first.
    std::vector<FileEntry> rows;
    List(folder, inputs, lister.services, rows);
    for (auto _ : state) {
        TimeLoop(state, folder, tree, dosAttributes, loop);
        const auto start = Clock::now();
        List(folder, inputs, lister.services, rows);
        own.push_back(SecondsSince(start));
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    ReportRatio(state, own, loop);
}
BENCHMARK_CAPTURE(BM_List, Flat100k, Fixture::Flat, true)->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_List, Flat100k_NoDosAttrib, Fixture::Flat, false)->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_List, FlatDosAttrib100k, Fixture::FlatWithDosAttrib, true)
    ->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_List, Tree200k, Fixture::Tree, true)->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_List, Tree200k_NoDosAttrib, Fixture::Tree, false)->Apply(TwiceInMilliseconds);

// The command line of a process that lists folder (with tree, and its subfolders).
using CommandLine = std::vector<std::string> (*)(const std::string& folder, bool tree);

// Runs the command line (its program looked up in PATH) with its output thrown away, each run
// timed from the start of the process to its end beside the C loop (xattrs: with the attribute
// reads).
void BM_Process(benchmark::State& state, CommandLine commandLine, Fixture fixture, bool xattrs) {
    const std::string& folder = FolderOf(fixture);
    const bool tree = fixture == Fixture::Tree;
    std::vector<std::string> args = commandLine(folder, tree);
    const std::string program = args.front();
    args.erase(args.begin());
    std::vector<double> loop;
    std::vector<double> own;
    for (auto _ : state) {
        TimeLoop(state, folder, tree, xattrs, loop);
        const double seconds = RunChild(program, args).seconds;
        if (seconds < 0) {
            state.SkipWithError("the command failed");
            break;
        }
        own.push_back(seconds);
    }
    ReportRatio(state, own, loop);
}

// find printing the same fields: name, size, relative path, modified time, mode.
std::vector<std::string> FindPrintf(const std::string& folder, bool tree) {
    std::vector<std::string> args = {"find", folder, "-mindepth", "1"};
    if (!tree) {
        args.insert(args.end(), {"-maxdepth", "1"});
    }
    args.insert(args.end(), {"-printf", "%f\\t%s\\t%h\\t%TY/%Tm/%Td %TH:%TM\\t%M\\n"});
    return args;
}

// The whole command: start-up, the listing with DOS attributes, the sort and every row written.
std::vector<std::string> CliList(const std::string& folder, bool tree) {
    std::vector<std::string> args = {VELMOR_CLI, "list"};
    if (tree) {
        args.emplace_back("--recursive");
    }
    args.push_back(folder);
    return args;
}

BENCHMARK_CAPTURE(BM_Process, FindPrintf_Flat100k, FindPrintf, Fixture::Flat, false)
    ->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_Process, FindPrintf_FlatDosAttrib100k, FindPrintf, Fixture::FlatWithDosAttrib,
                  false)
    ->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_Process, FindPrintf_Tree200k, FindPrintf, Fixture::Tree, false)
    ->Apply(TwiceInMilliseconds);
BENCHMARK_CAPTURE(BM_Process, CliList_Flat100k, CliList, Fixture::Flat, true)
    ->Apply(FiveTimesInMilliseconds);
BENCHMARK_CAPTURE(BM_Process, CliList_FlatDosAttrib100k, CliList, Fixture::FlatWithDosAttrib, true)
    ->Apply(FiveTimesInMilliseconds);
BENCHMARK_CAPTURE(BM_Process, CliList_Tree200k, CliList, Fixture::Tree, true)
    ->Apply(TwiceInMilliseconds);

// The sort alone: 100,000 listed rows by name, as ListFolder sorts them.
void BM_SortList_Flat100k(benchmark::State& state) {
    Lister lister(true);
    velmor::listing::ListingInputs inputs;
    inputs.sortKey = 9;  // a column that keeps the scan order
    std::vector<FileEntry> listed;
    List(FlatFolder(), inputs, lister.services, listed);
    std::vector<FileEntry> rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = listed;
        state.ResumeTiming();
        velmor::listing::SortList(rows, 1, lister.collator);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SortList_Flat100k)->Apply(TwiceInMilliseconds);

// Memory held by 100,000 rows: heap in use before and after the listing, and the peak RSS.
void BM_Memory_Flat100k(benchmark::State& state) {
    Lister lister(true);
    velmor::listing::ListingInputs inputs;
    FlatFolder();
    double heapBytes = 0;
    std::size_t rowCount = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::vector<FileEntry> rows;
        List(FlatFolder(), inputs, lister.services, rows);
        rows.shrink_to_fit();
        heapBytes = static_cast<double>(mallinfo2().uordblks - before);
        rowCount = rows.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows_MB"] = heapBytes / 1e6;
    state.counters["bytes_per_row"] = heapBytes / static_cast<double>(rowCount);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}
BENCHMARK(BM_Memory_Flat100k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
