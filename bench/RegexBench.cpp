// One substitution, s/(\d+)/<$1>/, over 1,000,000 names in the same run: through libbregexp
// as Velmor calls it (BSubst, then BRegfree; and through the engine's adapter), through a bare
// PCRE2 JIT loop that does the same match and copy, through PCRE2's own pcre2_substitute, and
// through `perl -pe` over the names in a file. The ratios to the bare loop are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bregexp/Bregexp.h"
#include "engine/RegexLibrary.h"

namespace {

constexpr int kNames = 1'000'000;
constexpr char kCommand[] = R"(s/(\d+)/<$1>/)";
constexpr char kPattern[] = R"((\d+))";

// Writable, as the library's callers hand over their names; nothing writes to them.
std::vector<std::string>& Names() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> made(kNames);
        char name[64];
        for (int i = 0; i < kNames; ++i) {
            std::snprintf(name, sizeof name, "IMG_20090519_%06d.JPG", i);
            made[static_cast<std::size_t>(i)] = name;
        }
        return made;
    }();
    return names;
}

void ReportPerName(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(kNames) * state.iterations());
}

// As the engine calls the library: writable copies of command and name, a fresh handle, the
// new name taken from the output text, the handle released.
void BM_Regex_BSubst(benchmark::State& state) {
    std::vector<std::string>& names = Names();
    std::string command = kCommand;
    std::string newName;
    char message[BREGEXP_MESSAGE_SIZE];
    for (auto _ : state) {
        for (std::string& name : names) {
            BRegexp* result = nullptr;
            const int count =
                BSubst(command.data(), name.data(), name.data() + name.size(), &result, message);
            if (count > 0) {
                newName.assign(result->outp,
                               static_cast<std::size_t>(result->outendp - result->outp));
            }
            BRegfree(result);
            benchmark::DoNotOptimize(newName.data());
        }
    }
    if (newName != "IMG_<20090519>_999999.JPG") {
        state.SkipWithError(("unexpected output " + newName).c_str());
    }
    ReportPerName(state);
}
BENCHMARK(BM_Regex_BSubst)->Unit(benchmark::kMillisecond);

// The whole way of a command line in the rename pass: the engine's adapter over the library
// loaded with dlopen, its copies and its result string included.
void BM_Regex_RunRegexCommand(benchmark::State& state) {
    const auto regex = velmor::engine::RegexLibrary::Load({VELMOR_BREGEXP_DIR});
    if (!regex->IsLoaded()) {
        state.SkipWithError("libbregexp.so not found in " VELMOR_BREGEXP_DIR);
        return;
    }
    std::string newName;
    for (auto _ : state) {
        for (const std::string& name : Names()) {
            newName.assign(name);  // the pass's working name, whose buffer lives on
            regex->RunRegexCommand(newName, kCommand, velmor::engine::Scheme::Utf8);
            benchmark::DoNotOptimize(newName.data());
        }
    }
    if (newName != "IMG_<20090519>_999999.JPG") {
        state.SkipWithError(("unexpected output " + newName).c_str());
    }
    ReportPerName(state);
}
BENCHMARK(BM_Regex_RunRegexCommand)->Unit(benchmark::kMillisecond);

// The least any library can do: the same pattern and options compiled once with the JIT, one
// match per name, and the new name copied together from the pieces.
void BM_Regex_BarePcre2Jit(benchmark::State& state) {
    const std::vector<std::string>& names = Names();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (code == nullptr || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        state.SkipWithError("PCRE2 JIT unavailable");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    std::string newName;
    for (auto _ : state) {
        for (const std::string& name : names) {
            const int rc = pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(name.data()),
                                           name.size(), 0, 0, data, nullptr);
            if (rc > 0) {
                const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
                newName.assign(name, 0, ovector[0]);
                newName += '<';
                newName.append(name, ovector[2], ovector[3] - ovector[2]);
                newName += '>';
                newName.append(name, ovector[1]);
            }
            benchmark::DoNotOptimize(newName.data());
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    if (newName != "IMG_<20090519>_999999.JPG") {
        state.SkipWithError(("unexpected output " + newName).c_str());
    }
    ReportPerName(state);
}
BENCHMARK(BM_Regex_BarePcre2Jit)->Unit(benchmark::kMillisecond);

// PCRE2's own substitution, for reference: it reads the replacement text on every call.
void BM_Regex_Pcre2Substitute(benchmark::State& state) {
    const std::vector<std::string>& names = Names();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (code == nullptr || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        state.SkipWithError("PCRE2 JIT unavailable");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto* replacement = reinterpret_cast<PCRE2_SPTR>("<$1>");
    std::string newName;
    PCRE2_UCHAR buffer[256];
    for (auto _ : state) {
        for (const std::string& name : names) {
            PCRE2_SIZE length = sizeof buffer;
            const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(name.data()),
                                            name.size(), 0, 0, data, nullptr, replacement,
                                            PCRE2_ZERO_TERMINATED, buffer, &length);
            if (rc > 0) {
                newName.assign(reinterpret_cast<const char*>(buffer), length);
            }
            benchmark::DoNotOptimize(newName.data());
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    if (newName != "IMG_<20090519>_999999.JPG") {
        state.SkipWithError(("unexpected output " + newName).c_str());
    }
    ReportPerName(state);
}
BENCHMARK(BM_Regex_Pcre2Substitute)->Unit(benchmark::kMillisecond);

// Perl over the same names, one name a line; wall time of the whole perl process.
void BM_Regex_PerlPipe(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmor-regex-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "names.txt").string();
    const std::string output = (folder / "perl.txt").string();
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& name : Names()) {
            out << name << '\n';
        }
    }
    const std::string run = std::string("perl -pe '") + kCommand + "' < " + input + " > " + output;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        failed = std::system(run.c_str()) != 0;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    std::string line;
    std::string last;
    for (std::ifstream in(output); std::getline(in, line);) {
        last = line;
    }
    std::filesystem::remove_all(folder);
    if (failed) {
        state.SkipWithError("perl did not run");
    } else if (last != "IMG_<20090519>_999999.JPG") {
        state.SkipWithError(("unexpected output " + last).c_str());
    }
    ReportPerName(state);
}
BENCHMARK(BM_Regex_PerlPipe)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

/// The console report, plus the ratios of each way to the bare loop, from the medians when
/// the runs are repeated. Wall time, and CPU time beside it for the ways that run in this
/// process: on a shared machine it shows the cost without the waiting.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((median || run.run_type == Run::RT_Iteration) && !run.error_occurred) {
                Times& times = times_[run.run_name.function_name];
                if (median || !times.fromMedian) {
                    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                    times = {run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit,
                             median};
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        const auto bare = times_.find("BM_Regex_BarePcre2Jit");
        if (bare == times_.end()) {
            return;
        }
        const Times& reference = bare->second;
        std::printf("Against the bare PCRE2 JIT loop (%.1f ms wall, %.1f ms CPU):\n",
                    reference.wall * 1e3, reference.cpu * 1e3);
        for (const char* family :
             {"BM_Regex_BSubst", "BM_Regex_RunRegexCommand", "BM_Regex_Pcre2Substitute"}) {
            const auto found = times_.find(family);
            if (found != times_.end()) {
                std::printf("  %-26s %8.1f ms  %5.2fx wall  %5.2fx CPU\n", family,
                            found->second.wall * 1e3, found->second.wall / reference.wall,
                            found->second.cpu / reference.cpu);
            }
        }
        const auto perl = times_.find("BM_Regex_PerlPipe");
        if (perl != times_.end()) {
            std::printf("  %-26s %8.1f ms  %5.2fx wall\n", "BM_Regex_PerlPipe",
                        perl->second.wall * 1e3, perl->second.wall / reference.wall);
        }
    }

  private:
    struct Times {
        double wall = 0;
        double cpu = 0;
        bool fromMedian = false;
    };
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
