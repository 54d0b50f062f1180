#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/Environment.h"
#include "execute/ChangeRecord.h"
#include "execute/EntryChanges.h"
#include "execute/EntryReport.h"
#include "execute/Journal.h"
#include "execute/MessageSink.h"
#include "execute/RenameUi.h"
#include "model/FileEntry.h"
#include "model/RenameSettings.h"

// The Execute command: the new names of the selected rows become real names on disk, checked
// first against each other and against the files around them.

namespace velmor::listing {
class NameCollator;
struct UnlistedFile;
}  // namespace velmor::listing

namespace velmor::execute {

/// What a rename run talks to: the window builds these once, velmor-cli once per command, and
/// each run is handed them beside its own inputs (RenameRequest).
struct RenameServices {
    const engine::Environment* environment = nullptr;  ///< required
    ChangeHistory* history = nullptr;                  ///< required
    MessageSink* messages = nullptr;                   ///< required
    StatusSink* status = nullptr;                      ///< required
    CollisionDialog* collisions = nullptr;             ///< required
    WindowHooks* window = nullptr;                     ///< may be null
    const Clock* clock = nullptr;  ///< for the temporary suffix; null: the system's
    /// The order of the rows, which they go back into after a run that keeps them on show;
    /// required for the timestamp and attribute rules. Null: the rows keep the run's order.
    const listing::NameCollator* collator = nullptr;
    /// Set (by another part of the program, while the run lets events be handled) to stop a direct
    /// run at its next entry: what it renamed so far stays renamed and recorded. A run through
    /// temporary names goes to its end, so that no entry is left under one. Null: never.
    const std::atomic<bool>* stop = nullptr;
    /// Learns, at the end of a run that renames, what became of each entry with a new name, and
    /// of each refused one; also handed to the timestamp and attribute rules. Null: nobody.
    EntryReportSink* entries = nullptr;
};

/// What one Execute works on: the rows and the rules of the moment.
struct RenameRequest {
    std::vector<FileEntry>* rows = nullptr;  ///< the list; required
    RenameSettings* settings = nullptr;      ///< rule settings; Start grows with the switch
    bool keepSequenceNumber = false;         ///< SaveStartValue
    std::string listedFolder;                ///< no trailing "/" (except the root "/")
    /// Where the change is written first: the journal of the change the caller has begun on the
    /// history (HistorySession::SessionJournal between Begin and End); null: none.
    Journal* journal = nullptr;
    /// When new names overlap current names of the selection: true renames each entry whose new
    /// name is free, or comes free once another entry has moved, directly in that order, and
    /// only entries on a cycle (a swap, a rotation) through temporary names; false takes every
    /// entry through a temporary name.
    bool orderChains = true;
    /// For rows listed just before the run (in velmor-cli), the files their listing read but
    /// made no row of: the collision check then takes the files on disk from the listing instead
    /// of reading the folders again. A file made in between is then met by the rename itself,
    /// which never replaces a file and fails that entry. Null: the folders are read again, as
    /// rows on show for a while need.
    const std::vector<listing::UnlistedFile>* unlistedFiles = nullptr;
    /// Whether the rows stay on show after the run: each renamed row then takes its new name (the
    /// new-name pass that follows is the caller's). A caller that drops the rows saves that.
    bool rowsStayOnShow = true;
    /// The rules that change no name, which ExecuteCommand applies to the selected rows itself;
    /// empty: the rule does nothing.
    std::optional<TimestampRule> timestamps;
    std::optional<AttributeSwitches> attributes;
    /// The rows' sort key (listing::SortList), which they are sorted by again after a run.
    int sortKey = 1;
};

/// How a run ended.
enum class RunOutcome {
    NothingSelected,
    FormatError,       ///< the new names hold an error text: nothing renamed
    OtherRule,         ///< a rule that changes no name ran (timestamps, attributes) or none
    FolderMissing,     ///< the listed folder cannot be opened
    Cancelled,         ///< "中断" in the duplicate dialog
    NotRenamed,        ///< the dialog's options 0, 1 and 3
    SelectionChanged,  ///< the dialog's option 2
    Renamed,           ///< direct or two-phase renaming ran (some renames may have failed)
    RolledBack,        ///< a second-phase rename failed and everything went back
    JournalFailed,     ///< the change could not be recorded first: nothing renamed
    Stopped,           ///< asked to stop (RenameServices::stop): the entries renamed so far stay
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NothingSelected;
    std::size_t renamed = 0;  ///< entries that have their new names
    std::size_t failed = 0;   ///< renames that failed, each with its message
    bool twoPhase = false;    ///< some entry went through a temporary name
    bool resorted = false;    ///< the rows went back into the order of the sort key
};

/// ".wn" + hour and minute ("hhnn") of time: the suffix of the temporary names of a run.
std::string TemporarySuffix(const LocalDateTime& time);

/// ExecuteCommand: nothing without a selection; the error texts of the new-name pass stop it
/// (the replacement format error with its help message); a rule that renames, or commands, run
/// ApplyNewNames, the timestamp and attribute rules their own changes (ChangeTimestamps,
/// ChangeAttributes). The new names the rows show afterwards are the caller's to compute again:
/// the run leaves each renamed row's new name as it was.
RunResult ExecuteCommand(const RenameServices& services, RenameRequest& request);

/// ApplyNewNames: refuses, each with its message, the new names that no entry can have
/// (IsAcceptableNewName; they count as failed renames), checks the others, then renames directly,
/// or in two phases when new names overlap current names of the selection (see orderChains for
/// which entries go through temporary names), or asks the duplicate dialog when they collide with
/// other files. Each run that renames leaves
/// one record on the history, written to the journal before its first rename. A second-phase
/// failure, or a journal that cannot be written, brings every entry back to its old name (through
/// its temporary name) as far as that can be done and recorded; what is left under temporary names
/// stays on the history, and a message tells how many.
RunResult ApplyNewNames(const RenameServices& services, RenameRequest& request);

}  // namespace velmor::execute
