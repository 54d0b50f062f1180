// The file list with 100,000 rows in a shown 800 x 600 view (offscreen): what the user waits
// for after "全選択" (select every row, the new-name pass, the repaint), beside the bare pass in
// the same run; plus a scroll to the bottom, a reset of all rows and the click that deselects
// all rows but one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "engine/NewNamePass.h"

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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theList.reset();
    return 0;
}
