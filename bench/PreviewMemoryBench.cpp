// The peak memory of previewing one file, as a child process each: files a few kilobytes on
// disk whose headers claim huge pictures, beside a real 6000 × 4000 photo and a tiny picture
// (the program's own peak). peak_mb is the median of the peak resident set that wait4 reports,
// ms of the wall time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace {

using velmor::bench::ChildOutcome;
using velmor::bench::Median;
namespace pictures = velmor::testing;

// The files, made by a child process of their own: a child's peak starts from this process's
// own peak, which making the photo would raise.
struct Files {
    velmor::testing::TempFolder folder;
    std::string tiny = folder.Path() + "/tiny.jpg";
    std::string photo = folder.Path() + "/photo.jpg";
    std::string progressive = folder.Path() + "/progressive.jpg";
    std::string sparse = folder.Path() + "/sparse.bmp";
    std::string wide = folder.Path() + "/wide.bmp";

    Files() {
        const pid_t pid = fork();
        if (pid == 0) {
            Make();
            _exit(0);
        }
        waitpid(pid, nullptr, 0);
    }

    void Make() const {
        folder.MakeFile("tiny.jpg", 0, pictures::MakeJpeg(16, 16));
        folder.MakeFile("photo.jpg", 0, pictures::MakeJpeg(6000, 4000, 92, true));
        // 3 KB on disk, 11000 × 11000 claimed: libjpeg holds every coefficient of a progressive
        // picture whatever the scale.
        folder.MakeFile(
            "progressive.jpg", 0,
            pictures::WithClaimedSize(pictures::MakeJpeg(64, 64, 90, false, true), 11000, 11000));
        // A valid 8192 × 8192 header at 24 bits over a sparse file of 10 GB.
        Sparse(sparse, pictures::MakeBmp(8192, 8192, 24, "", ""), std::uint64_t{10} << 30);
        // 65536 × 1024 at one bit: 8 MB of zeros for 64 megapixels.
        Sparse(wide,
               pictures::MakeBmp(65536, 1024, 1, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8), ""),
               62 + std::uint64_t{65536} / 8 * 1024);
    }

    static void Sparse(const std::string& path, const std::string& header, std::uint64_t size) {
        std::ofstream(path, std::ios::binary) << header;
        std::filesystem::resize_file(path, size);
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

void Preview(benchmark::State& state, const std::string& path, bool whole) {
    std::vector<double> peaks;
    std::vector<double> seconds;
    for (auto _ : state) {
        std::vector<std::string> args = {path};
        if (whole) {
            args.emplace_back("whole");
        }
        const ChildOutcome run = velmor::bench::RunChild(VELMOR_PREVIEW_FILE, args);
        if (run.seconds < 0) {
            state.SkipWithError("the preview program failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peaks.push_back(run.peakMb);
        seconds.push_back(run.seconds);
    }
    state.counters["peak_mb"] = Median(peaks);
    state.counters["ms"] = Median(seconds) * 1e3;
}

void BM_PreviewTinyPicture(benchmark::State& state) {
    Preview(state, TheFiles().tiny, false);
}
void BM_PreviewPhoto6000x4000(benchmark::State& state) {
    Preview(state, TheFiles().photo, false);
}
void BM_PreviewPhoto6000x4000_Unfitted(benchmark::State& state) {
    Preview(state, TheFiles().photo, true);
}
void BM_PreviewProgressiveClaiming11000x11000(benchmark::State& state) {
    Preview(state, TheFiles().progressive, false);
}
void BM_PreviewSparseBmp8192x8192(benchmark::State& state) {
    Preview(state, TheFiles().sparse, false);
}
void BM_PreviewSparseBmp8192x8192_Unfitted(benchmark::State& state) {
    Preview(state, TheFiles().sparse, true);
}
void BM_PreviewOneBitBmp65536x1024(benchmark::State& state) {
    Preview(state, TheFiles().wide, false);
}

#define VELMOR_PREVIEW_MEMORY_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)

VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewTinyPicture);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewPhoto6000x4000);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewPhoto6000x4000_Unfitted);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewProgressiveClaiming11000x11000);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewSparseBmp8192x8192);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewSparseBmp8192x8192_Unfitted);
VELMOR_PREVIEW_MEMORY_BENCHMARK(BM_PreviewOneBitBmp65536x1024);

}  // namespace

BENCHMARK_MAIN();
