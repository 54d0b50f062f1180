#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/filelist/BackgroundListing.h"
#include "listing/Listing.h"
#include "model/FileEntry.h"

namespace velmor::execute {
class StatusSink;
}
namespace velmor::listing {
class FileTypeNamer;
class NameCollator;
}  // namespace velmor::listing

namespace velmor::app {

class FileListModel;
class SearchProgressDialog;

/// Lists folders into the list's rows and tells the window what came of it. A plain folder is
/// listed on the background listing's thread: its first rows take the place of the list before,
/// the others are appended as they come, and the whole list is sorted at the end. A subfolder
/// search runs on the window's thread behind its progress window. One listing counts at a time:
/// starting another, or Cancel, drops what the one before would still hand over.
class ListingController {
  public:
    /// What the window does with the rows; every hook is called on the window's thread.
    struct Hooks {
        /// The first rows of folder took the place of the list before, in scan order.
        std::function<void(const std::string& folder)> firstRowsShown;
        /// More rows of the folder being listed were appended to the list.
        std::function<void()> rowsAppended;
        /// folder is listed: every row is there, sorted unless the outcome says cancelled.
        std::function<void(const std::string& folder, const listing::ListingOutcome& outcome)>
            listed;
        /// Files changed while a folder was listed: the rows it ended with are out of date.
        std::function<void()> listAgain;
        /// The sort key the list has now, which the rows of a background listing get at its end.
        std::function<int()> sortKey;
    };

    /// rows and model are the list's; types names the types on the listing's thread, apart
    /// from any namer the window's thread uses. What the pointers name must outlive this.
    ListingController(std::vector<FileEntry>* rows, FileListModel* model,
                      const listing::NameCollator* collator,
                      std::unique_ptr<listing::FileTypeNamer> types, SearchProgressDialog* progress,
                      execute::StatusSink* status, Hooks hooks);
    /// Drops the background listing and waits for its thread.
    ~ListingController();
    ListingController(const ListingController&) = delete;
    ListingController& operator=(const ListingController&) = delete;

    /// Lists folder; one that cannot be opened leaves the list as it is. A subfolder search
    /// returns once it has ended; a plain folder returns with a small folder listed in full,
    /// a large one's first rows shown and the others on their way. What services point to must
    /// outlive the listing; its types, progress and cancel are set here.
    void ListFolder(const std::string& folder, listing::ListingInputs inputs,
                    listing::ListingServices services);
    /// Runs action now, or once the listing running has shown all its rows (not when another
    /// listing starts before).
    void RunWhenListed(std::function<void()> action);
    /// Files were changed: the rows a running listing ends with may be out of date, so
    /// listAgain is called after it.
    void NoteFilesChanged();
    /// A folder is being listed in the background: its rows arrive while the window goes on.
    bool Listing() const { return background_.Running(); }
    /// Drops the background listing: nothing more of it reaches the list.
    void Cancel();
    /// A subfolder search running stops at its next entry.
    void StopSearch() { cancel_ = true; }

  private:
    void RowsArrived(std::vector<FileEntry>&& rows, std::size_t expected);
    void Finished(const std::optional<listing::ListingOutcome>& outcome,
                  std::vector<FileEntry>&& rows, std::size_t expected);
    /// The listing's rows into the list: the first ones take the place of the list before.
    void TakeRows(std::vector<FileEntry>&& rows, std::size_t expected);

    std::vector<FileEntry>* rows_;
    FileListModel* model_;
    const listing::NameCollator* collator_;
    // The type texts of the listing thread: a search on the window's thread may run while a
    // dropped listing still ends there, and a namer's memory is no place for two at once.
    std::unique_ptr<listing::FileTypeNamer> types_;
    SearchProgressDialog* progress_;
    execute::StatusSink* status_;
    Hooks hooks_;
    std::atomic<bool> cancel_{false};
    std::string folder_;                ///< the folder being listed in the background
    bool shown_ = false;                ///< some of its rows are in the list
    bool listAgain_ = false;            ///< files changed meanwhile: the rows it ends with are old
    std::function<void()> whenListed_;  ///< RunWhenListed's action, waiting for the end
    // Last: its thread ends before what its listings read goes.
    BackgroundListing background_;
};

}  // namespace velmor::app
