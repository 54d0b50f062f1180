#pragma once

#include <cstddef>

#include "engine/Text.h"
#include "execute/ChangeRecord.h"
#include "execute/EntryReport.h"
#include "execute/Journal.h"
#include "execute/MessageSink.h"
#include "execute/RenameUi.h"

namespace velmor::execute {

/// What the undo works on and with.
struct UndoContext {
    ChangeHistory* history = nullptr;          ///< required
    Journal* journal = nullptr;                ///< where each change is written first; null: none
    MessageSink* messages = nullptr;           ///< required
    StatusSink* status = nullptr;              ///< required
    UndoConfirmation* confirmation = nullptr;  ///< required
    WindowHooks* window = nullptr;             ///< may be null
    /// The scheme of the recorded names; every text the undo shows is written in it.
    engine::Scheme scheme = engine::Scheme::Utf8;
    /// Learns, once the undo has run, what became of each entry of the record (Restored, or
    /// Failed, Stranded, Skipped). Null: nobody.
    EntryReportSink* entries = nullptr;
};

enum class UndoOutcome {
    Empty,          ///< no record: the message says so
    Declined,       ///< the confirmation was not given
    Restored,       ///< at least one entry got its old name back; the record is gone
    NoneRestored,   ///< no entry could be restored; the record stays on top
    JournalFailed,  ///< the undo could not be recorded first: nothing changed
    Unreadable,     ///< the newest record could not be read: the message says so; it stays
    SetAside,       ///< the newest record is not sound (IsSoundRecord): the message names it,
                    ///< and it leaves the history without a rename
};

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Empty;
    std::size_t restored = 0;
    std::size_t lines = 0;
};

/// What the confirmation shows for record: its header, "計： " + lines + " Files", and one line
/// per entry, folder + old name + " \t← " + folder + new name, the fixed parts in scheme (that of
/// the names). The status line counts the lines down while they are read, when status is given.
UndoPreview MakeUndoPreview(const CList& record, StatusSink* status,
                            engine::Scheme scheme = engine::Scheme::Utf8);

/// UndoLastChange: a newest record that cannot be read, or is not sound, is not shown for
/// confirmation and renames nothing; the message tells which. After the confirmation, every entry
/// of the newest record goes back to its old name: first each entry at its new name to its
/// temporary name (records of two-phase runs), then each to its old name, the last line first, so
/// that names that were swapped or rotated, or passed along a chain, come back too. An entry
/// renamed directly goes from its new name straight back. An entry that cannot reach its old name
/// is reported with its new-name path and keeps its new name (one left under its temporary
/// name is moved back to the new one). With at least one entry restored, the count message
/// shows and the record goes; with none, the record stays.
UndoResult UndoLastChange(UndoContext& context);

}  // namespace velmor::execute
