// The file list with 100,000 rows in a shown 800 x 600 view (offscreen): what the user waits
// for after "全選択" (select every row, the new-name pass, the repaint), beside the bare pass in
// the same run; plus a scroll to the bottom, a reset of all rows and the click that deselects
// all rows but one. And the whole window listing a folder of 100,000 files again (F5): the
// time until its first rows are painted, until the sorted list is complete, and the longest
// time the window's events waited meanwhile, beside the bare ListFolder on the same folder in
// the same iterations; and another folder opened while it is being listed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/mainwindow/MainWindow.h"
#include "app/support/RecordingDialogs.h"
#include "engine/NewNamePass.h"
#include "listing/ColumnText.h"
#include "listing/Listing.h"
#include "listing/NaturalOrder.h"
#include "platform/MimeDatabase.h"
#include "support/PrivateHome.h"

namespace {

using velmor::FileEntry;
using velmor::RenameSettings;
using velmor::app::FileListModel;
using velmor::app::FileListView;

constexpr int kRows = 100000;
const char* const kListed = "/data/photos";

std::vector<FileEntry> MakeRows() {
    std::vector<FileEntry> rows(kRows);
    char name[64];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(name, sizeof name, "IMG_%06d_holiday.JPG", i);
        FileEntry& row = rows[static_cast<std::size_t>(i)];
        row.name = name;
        row.size = "2,345 KB";
        row.relativePath = i % 4 == 0 ? "/2009/05" : "";
        row.type = "JPG ファイル";
        row.modified = "2009/05/19 08:07";
        row.attributes = "---A-";
        row.icon = 22;
    }
    return rows;
}

RenameSettings PrefixRule() {
    RenameSettings settings;
    settings.ruleCode = velmor::RuleCode::Prefix;
    settings.word = "x_";
    return settings;
}

// One list for every benchmark: building 100,000 rows and showing them is not what is measured.
struct List {
    std::vector<FileEntry> rows = MakeRows();
    FileListModel model{&rows};
    FileListView view{&model, &rows};

    List() {
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
    }

    // The state before "全選択": one row selected, the others without new names.
    void SelectFirstRowOnly() {
        view.selectionModel()->select(
            model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.scrollToTop();
        QApplication::processEvents();
    }
};

// Made on first use and destroyed in main, while the application still exists.
std::unique_ptr<List> theList;

List& TheList() {
    if (!theList) {
        theList = std::make_unique<List>();
    }
    return *theList;
}

void BM_SelectAllPassRepaint(benchmark::State& state) {
    List& list = TheList();
    const RenameSettings settings = PrefixRule();
    const velmor::engine::Environment environment;
    for (auto _ : state) {
        state.PauseTiming();
        list.SelectFirstRowOnly();
        state.ResumeTiming();
        list.view.SelectAllSilently();
        velmor::engine::UpdateNewNames(list.rows, settings, kListed, environment);
        list.model.NewNamesChanged();
        list.view.viewport()->repaint();
    }
    if (list.view.SelectedCount() != kRows || list.rows.back().newName.empty()) {
        state.SkipWithError("not every row was selected and renamed");
    }
}
BENCHMARK(BM_SelectAllPassRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the pass alone over the same rows, all selected.
void BM_Reference_UpdateNewNames(benchmark::State& state) {
    std::vector<FileEntry> rows = MakeRows();
    for (FileEntry& row : rows) {
        row.selected = true;
    }
    const RenameSettings settings = PrefixRule();
    const velmor::engine::Environment environment;
    for (auto _ : state) {
        velmor::engine::UpdateNewNames(rows, settings, kListed, environment);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Reference_UpdateNewNames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollToBottomRepaint(benchmark::State& state) {
    List& list = TheList();
    for (auto _ : state) {
        state.PauseTiming();
        list.view.scrollToTop();
        QApplication::processEvents();
        state.ResumeTiming();
        list.view.scrollToBottom();
        list.view.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollToBottomRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sort or a row move: all rows announced anew, the selection rebuilt from the flags.
void BM_ResetRepaint(benchmark::State& state) {
    List& list = TheList();
    list.view.SelectAllSilently();
    for (auto _ : state) {
        list.model.Reset();
        list.view.viewport()->repaint();
    }
    if (list.view.SelectedCount() != kRows) {
        state.SkipWithError("the selection was lost");
    }
}
BENCHMARK(BM_ResetRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on one row after "全選択": 99,999 rows leave the selection and lose their new names.
void BM_ClickAfterSelectAll(benchmark::State& state) {
    List& list = TheList();
    const RenameSettings settings = PrefixRule();
    const velmor::engine::Environment environment;
    for (auto _ : state) {
        state.PauseTiming();
        list.view.SelectAllSilently();
        velmor::engine::UpdateNewNames(list.rows, settings, kListed, environment);
        state.ResumeTiming();
        list.view.selectionModel()->select(
            list.model.index(5, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.view.viewport()->repaint();
    }
    if (list.view.SelectedCount() != 1 || !list.rows.back().newName.empty()) {
        state.SkipWithError("the other rows stayed selected");
    }
}
BENCHMARK(BM_ClickAfterSelectAll)->Unit(benchmark::kMillisecond)->UseRealTime();

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// 100,000 empty files of six types, made once under the temporary folder and kept.
const std::string& BigFolder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::temp_directory_path() / "velmor-bench-window";
        if (!fs::exists(base / "big.done")) {
            fs::remove_all(base / "big");
            fs::create_directories(base / "big");
            const char* const extensions[] = {".jpg", ".png", ".txt", ".mp4", ".pdf", ".xyz"};
            char name[64];
            for (int i = 0; i < kRows; ++i) {
                std::snprintf(name, sizeof name, "DSC_%06d_trip%s", (i * 7919) % kRows,
                              extensions[i % 6]);
                std::ofstream(base / "big" / name);
            }
            std::ofstream(base / "big.done") << "done\n";
        }
        return (base / "big").string();
    }();
    return folder;
}

// The window on the big folder, started once: its start-up is not what is measured.
struct Window {
    velmor::testing::RecordingDialogs dialogs;
    velmor::app::MainWindow window{velmor::app::MainWindowOptions{{BigFolder()}, &dialogs}};
    FileListView* list = window.findChild<FileListView*>(QStringLiteral("ListView"));

    Window() {
        window.resize(1000, 700);
        window.show();
        while (!window.Started() || window.Listing()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
};

std::unique_ptr<Window> theWindow;

// ListFolder alone, as the window calls it, on the same folder.
double BareListingMilliseconds() {
    const auto database = std::make_shared<const velmor::platform::MimeDatabase>(
        velmor::platform::MimeDatabase::DefaultDataFolders(), "");
    velmor::listing::FileTypeNamer types(database, velmor::engine::Scheme::Utf8);
    const velmor::listing::NameCollator collator(velmor::engine::Scheme::Utf8);
    velmor::listing::ListingServices services;
    services.types = &types;
    services.collator = &collator;
    std::vector<FileEntry> rows;
    const auto start = Clock::now();
    if (!velmor::listing::ListFolder(BigFolder(), {}, services, rows) || rows.size() != kRows) {
        std::fprintf(stderr, "cannot list %s\n", BigFolder().c_str());
        std::exit(1);
    }
    return Milliseconds(Clock::now() - start);
}

void BM_WindowListsBigFolder(benchmark::State& state) {
    if (!theWindow) {
        theWindow = std::make_unique<Window>();
    }
    Window& w = *theWindow;
    std::vector<double> firstRows;
    std::vector<double> stalls;
    std::vector<double> bare;
    for (auto _ : state) {
        state.PauseTiming();
        bare.push_back(BareListingMilliseconds());
        // A tick every 10 ms: the longest gap between two is the longest the events waited.
        Clock::time_point lastTick = Clock::now();
        Clock::duration longestGap{};
        bool listed = false;
        int ticksAfter = 0;
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            ticksAfter += listed ? 1 : 0;
        });
        ticks.start();
        state.ResumeTiming();
        const auto start = Clock::now();
        w.window.RefreshList();
        w.list->viewport()->repaint();
        firstRows.push_back(Milliseconds(Clock::now() - start));
        while (w.window.Listing()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        w.list->viewport()->repaint();
        state.PauseTiming();
        // One tick after the end, so that the last step's wait counts too.
        listed = true;
        while (ticksAfter == 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        stalls.push_back(Milliseconds(longestGap));
        state.ResumeTiming();
    }
    if (w.window.Rows().size() != kRows || !w.window.Rows().front().selected) {
        state.SkipWithError("the list is not complete with its first row selected");
    }
    state.counters["first_rows_ms"] = Median(firstRows);
    state.counters["longest_stall_ms"] = Median(stalls);
    state.counters["bare_listing_ms"] = Median(bare);
}
BENCHMARK(BM_WindowListsBigFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Another folder opened while the big one is still being listed: how long the click keeps the
// window from its events, and how long until the other folder's rows are there.
void BM_WindowLeavesBigFolderMidList(benchmark::State& state) {
    if (!theWindow) {
        theWindow = std::make_unique<Window>();
    }
    Window& w = *theWindow;
    const std::string small = std::filesystem::path(BigFolder()).parent_path() / "small";
    std::filesystem::create_directories(small);
    std::ofstream(small + "/only.txt");
    std::vector<double> blocked;
    for (auto _ : state) {
        state.PauseTiming();
        w.window.OpenFolder(BigFolder());
        if (!w.window.Listing()) {
            w.window.RefreshList();  // already open: listed again
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        w.window.OpenFolder(small);
        blocked.push_back(Milliseconds(Clock::now() - start));
        while (w.window.Listing()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    if (w.window.Rows().size() != 1 || w.window.ListedFolder() != small) {
        state.SkipWithError("the other folder is not what the window shows");
    }
    state.counters["click_blocked_ms"] = Median(blocked);
}
BENCHMARK(BM_WindowLeavesBigFolderMidList)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = velmor::testing::UsePrivateHome("/tmp/velmor-bench-home-XXXXXX");
    if (home.empty()) {
        return 2;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theList.reset();
    theWindow.reset();
    std::filesystem::remove_all(home);
    return 0;
}
