// The new-name pass over 100,000 selected rows, one benchmark per rule family, beside a
// reference that only writes one new string per row: the ratio to it is the rule's own cost.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/NewNamePass.h"

namespace {

using velmor::FileEntry;
using velmor::RenameSettings;
using velmor::RuleCode;

constexpr int kRows = 100000;

std::vector<FileEntry> MakeRows(const char* pattern) {
    std::vector<FileEntry> rows(kRows);
    char name[64];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, pattern, i);
        rows[static_cast<std::size_t>(i)].name = name;
        rows[static_cast<std::size_t>(i)].attributes = "-----";
        rows[static_cast<std::size_t>(i)].selected = true;
    }
    return rows;
}

void ReportPerRow(benchmark::State& state) {
    state.counters["us_per_row"] = benchmark::Counter(
        static_cast<double>(kRows) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reference: the least any pass must do, one new string into every selected row's cell.
void BM_Reference_WriteCells(benchmark::State& state) {
    auto rows = MakeRows("IMG_%06d_holiday.JPG");
    for (auto _ : state) {
        for (auto& row : rows) {
            if (row.selected) {
                row.newName = row.name + "x";
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
    ReportPerRow(state);
}
BENCHMARK(BM_Reference_WriteCells)->Unit(benchmark::kMillisecond);

void RunPass(benchmark::State& state, std::vector<FileEntry>& rows, const RenameSettings& settings,
             const std::string& listed) {
    const velmor::engine::Environment environment;
    for (auto _ : state) {
        velmor::engine::UpdateNewNames(rows, settings, listed, environment);
        benchmark::DoNotOptimize(rows.data());
    }
    ReportPerRow(state);
}

void BM_Rule(benchmark::State& state, RuleCode ruleCode, const char* pattern) {
    auto rows = MakeRows(pattern);
    RenameSettings settings;
    settings.ruleCode = ruleCode;
    settings.word = "photo_";
    RunPass(state, rows, settings, "/data/photos");
}
BENCHMARK_CAPTURE(BM_Rule, Rule1_Sequence, RuleCode::Sequence, "IMG_%06d_holiday.JPG")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, Rule11_Prefix, RuleCode::Prefix, "IMG_%06d_holiday.JPG")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, Rule51_Words, RuleCode::CapitaliseWords, "my holiday-photo_%06d.JPG")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rule, Rule81_FullWidth, RuleCode::ToFullWidth, "IMG_%06d_ｶﾞｲﾄﾞ.JPG")
    ->Unit(benchmark::kMillisecond);

// The date rule reads each file's time, so its rows are real files; a folder of them is made
// once and kept for later runs.
std::filesystem::path DatedFiles(const std::vector<FileEntry>& rows) {
    const auto folder = std::filesystem::temp_directory_path() / "velmor-bench-dates";
    std::filesystem::create_directories(folder);
    for (const auto& row : rows) {
        const auto path = folder / row.name;
        if (!std::filesystem::exists(path)) {
            std::ofstream{path};
        }
    }
    return folder;
}

// Reference for the date rule: the lstat of every file, which no date rule can avoid.
void BM_Reference_Lstat(benchmark::State& state) {
    auto rows = MakeRows("IMG_%06d_holiday.JPG");
    const auto folder = DatedFiles(rows).string() + "/";
    struct stat status {};
    for (auto _ : state) {
        for (const auto& row : rows) {
            benchmark::DoNotOptimize(lstat((folder + row.name).c_str(), &status));
        }
    }
    ReportPerRow(state);
}
BENCHMARK(BM_Reference_Lstat)->Unit(benchmark::kMillisecond);

void BM_Rule71_Date(benchmark::State& state) {
    auto rows = MakeRows("IMG_%06d_holiday.JPG");
    const auto folder = DatedFiles(rows);
    RenameSettings settings;
    settings.ruleCode = RuleCode::DateStamp;
    RunPass(state, rows, settings, folder.string());
}
BENCHMARK(BM_Rule71_Date)->Unit(benchmark::kMillisecond);

// The command path: five lines of different kinds, each run over every row.
void BM_Commands_FiveLines(benchmark::State& state) {
    auto rows = MakeRows("IMG_%06d_ｶﾞｲﾄﾞ.JPG");
    RenameSettings settings;
    settings.commandsEnabled = true;
    settings.commandText = "IMG>photo|SC(FSN,1,3,1,)|IN(w,TOP,x_)|DC(TOP,2)|CC(K)";
    RunPass(state, rows, settings, "/data/photos");
    state.counters["us_per_row_line"] =
        benchmark::Counter(5.0 * kRows * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Commands_FiveLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
