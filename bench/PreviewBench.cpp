// The preview of a 6000 × 4000 photo (JPEG) in the preview area at its default size, beside a
// full-size decode of the same file in the same run; and how long choosing a row keeps the
// window from its event loop (the request alone, the decode runs on the worker).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QSignalSpy>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/preview/PreviewArea.h"
#include "listing/Preview.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace {

using velmor::listing::PictureSize;

// The picture view at the default settings: the tree pane's 150 pixels by PreviewHeight 78.
constexpr PictureSize kDefaultArea{150, 78};

// Two files of the same photo: as a camera writes it (with a 160 × 107 EXIF thumbnail), and
// without a thumbnail, which leaves DCT scaling alone to make the preview fast.
struct Photo {
    velmor::testing::TempFolder folder;
    std::string bare = velmor::testing::MakeJpeg(6000, 4000, 92, true);
    std::string path = folder.MakeFile(
        "IMG_0001.JPG", 0,
        velmor::testing::WithExif(bare, 1, velmor::testing::MakeJpeg(160, 107, 80, true)));
    std::string barePath = folder.MakeFile("IMG_0002.JPG", 0, bare);
};

const Photo& ThePhoto() {
    static const Photo photo;
    return photo;
}

void Preview(benchmark::State& state, const std::string& path) {
    velmor::listing::PreviewOptions options;
    options.area = kDefaultArea;
    for (auto _ : state) {
        const velmor::listing::PreviewResult result =
            velmor::listing::PreviewPath(path, options, {});
        if (result.show != velmor::listing::PreviewResult::Show::Picture) {
            state.SkipWithError("the photo was not decoded");
        }
        benchmark::DoNotOptimize(result.picture.pixels.data());
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_PreviewJpeg6000x4000(benchmark::State& state) {
    Preview(state, ThePhoto().path);
}
BENCHMARK(BM_PreviewJpeg6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewJpeg6000x4000_NoThumbnail(benchmark::State& state) {
    Preview(state, ThePhoto().barePath);
}
BENCHMARK(BM_PreviewJpeg6000x4000_NoThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same file decoded whole by TurboJPEG (the preview's budget would decode it
// at 3/4).
void BM_Reference_FullDecode6000x4000(benchmark::State& state) {
    const std::string& jpeg = ThePhoto().bare;
    std::vector<unsigned char> pixels(std::size_t{6000} * 4000 * 4);
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        if (tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                          static_cast<unsigned long>(jpeg.size()), pixels.data(), 6000, 6000 * 4,
                          4000, TJPF_BGRA, 0) != 0) {
            state.SkipWithError("the photo was not decoded whole");
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_Reference_FullDecode6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What choosing the row costs the window's thread: the request handed to the worker.
void BM_PreviewRequestReturns(benchmark::State& state) {
    velmor::app::PreviewArea area;
    area.resize(kDefaultArea.width, kDefaultArea.height);
    area.show();
    QSignalSpy settled(&area, &velmor::app::PreviewArea::Settled);
    for (auto _ : state) {
        area.ClearPicture();
        area.ShowPath(ThePhoto().path, {});
        state.PauseTiming();
        const int before = static_cast<int>(settled.size());
        while (settled.size() == before) {
            settled.wait(1000);
        }
        state.ResumeTiming();
    }
    if (area.Picture().isNull()) {
        state.SkipWithError("no picture was drawn");
    }
}
BENCHMARK(BM_PreviewRequestReturns)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
