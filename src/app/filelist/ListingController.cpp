#include "app/filelist/ListingController.h"

#include <chrono>
#include <iterator>
#include <utility>

#include "app/QtText.h"
#include "app/dialogs/SearchProgressDialog.h"
#include "app/filelist/FileListModel.h"
#include "execute/RenameUi.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"

namespace velmor::app {

namespace {

// A folder listed within this many rows, or this time, shows complete; a larger one shows its
// first rows at once and takes in the others while the window goes on.
constexpr std::size_t kFirstRows = 1024;
constexpr std::chrono::milliseconds kFirstRowsWait(500);

}  // namespace

ListingController::ListingController(std::vector<FileEntry>* rows, FileListModel* model,
                                     const listing::NameCollator* collator,
                                     std::unique_ptr<listing::FileTypeNamer> types,
                                     SearchProgressDialog* progress, execute::StatusSink* status,
                                     Hooks hooks)
    : rows_(rows),
      model_(model),
      collator_(collator),
      types_(std::move(types)),
      progress_(progress),
      status_(status),
      hooks_(std::move(hooks)),
      background_(BackgroundListing::Receivers{
          [this](std::vector<FileEntry>&& arrived, std::size_t expected) {
              RowsArrived(std::move(arrived), expected);
          },
          [this](const std::optional<listing::ListingOutcome>& outcome,
                 std::vector<FileEntry>&& last,
                 std::size_t expected) { Finished(outcome, std::move(last), expected); }}) {}

ListingController::~ListingController() = default;

void ListingController::ListFolder(const std::string& folder, listing::ListingInputs inputs,
                                   listing::ListingServices services) {
    cancel_ = false;
    listAgain_ = false;
    whenListed_ = nullptr;
    if (!inputs.subfolders && !inputs.subfoldersOnce) {
        services.types = types_.get();
        folder_ = folder;
        shown_ = false;
        background_.Start(folder, std::move(inputs), std::move(services));
        background_.WaitForFirstRows(kFirstRows, kFirstRowsWait);
        return;
    }
    background_.Cancel();
    services.cancel = &cancel_;
    progress_->Begin(&cancel_);
    services.progress = [this](const listing::ListingProgress& progress) {
        progress_->ShowFolder(ToQString(progress.folder));
        progress_->SetCount(progress.rowsFound);
        status_->ProcessEvents();
    };
    services.sorting = [this] { progress_->ShowSorting(); };
    // Pending events run in the progress callback, after the listing has cleared the cancel
    // flag, so a cancel pressed from then on counts.
    const auto outcome = listing::ListFolder(folder, inputs, services, *rows_);
    progress_->End();
    if (outcome) {
        hooks_.listed(folder, *outcome);
    }
}

void ListingController::TakeRows(std::vector<FileEntry>&& rows, std::size_t expected) {
    if (shown_) {
        rows_->insert(rows_->end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
        return;
    }
    shown_ = true;
    // The list before goes at once, freed elsewhere; room for the expected rows is taken now
    // rather than by copying them over as they come.
    background_.Discard(std::exchange(*rows_, std::move(rows)));
    rows_->reserve(expected);
}

void ListingController::RowsArrived(std::vector<FileEntry>&& rows, std::size_t expected) {
    if (shown_) {
        model_->Append(std::move(rows));
        hooks_.rowsAppended();
    } else {
        TakeRows(std::move(rows), expected);
        hooks_.firstRowsShown(folder_);
    }
}

void ListingController::Finished(const std::optional<listing::ListingOutcome>& outcome,
                                 std::vector<FileEntry>&& rows, std::size_t expected) {
    if (!outcome) {
        return;
    }
    TakeRows(std::move(rows), expected);
    // Sorted here, by the order chosen now (a heading may have been clicked meanwhile): the rows
    // were handed over as the scan found them, so the list never exists twice.
    if (!outcome->cancelled) {
        listing::SortList(*rows_, hooks_.sortKey(), *collator_);
    }
    hooks_.listed(folder_, *outcome);
    if (listAgain_) {
        hooks_.listAgain();
    } else if (whenListed_) {
        std::exchange(whenListed_, nullptr)();
    }
}

void ListingController::RunWhenListed(std::function<void()> action) {
    if (Listing()) {
        whenListed_ = std::move(action);
    } else {
        action();
    }
}

void ListingController::NoteFilesChanged() {
    if (Listing()) {
        listAgain_ = true;
    }
}

void ListingController::Cancel() {
    background_.Cancel();
}

}  // namespace velmor::app
