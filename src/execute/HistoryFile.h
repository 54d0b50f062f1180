#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "execute/ChangeRecord.h"
#include "execute/Journal.h"
#include "model/LocalDateTime.h"

// The history file: the day's change history, kept in the data folder across restarts on one
// day, with the journal of the running session behind it.
//
// Layout: the records from the newest to the oldest, each as its header, its lines (four fields
// joined by TAB) and a line holding only "!"; lines end with CR LF. In every field, "\" is
// written "\\", TAB "\t", CR "\r" and LF "\n" (names holding none of these are written as they
// are). Behind the last "!" line comes the journal of the session (Journal.h), which the next
// start replays and then writes into the records.

namespace velmor::execute {

/// "Undo_" + the date as "yyyy_mmdd" + ".txt", e.g. Undo_2009_0519.txt.
std::string HistoryFileName(const LocalDateTime& day);

/// Whether name matches "Undo_????_????.txt".
bool IsHistoryFileName(std::string_view name);

/// The records of history in the file's layout, newest first, without a journal.
std::string FormatHistory(const ChangeHistory& history);

/// Reads the records of a history file's text into history (emptied first): read from the last
/// line up, a "!" line starts a record, empty lines are skipped, any other line goes before the
/// lines of the record started last, lines behind the last "!" are not records. journal is set
/// to the text from the first line behind the last "!" that begins with "*".
void ParseHistory(std::string_view text, ChangeHistory& history, std::string_view& journal);

/// The history files of one data folder, one per day, and the journal that a session appends to
/// the day's file. With advRecovery off nothing is read, written or deleted and the journal
/// writes nothing.
class HistoryStore {
  public:
    HistoryStore(std::string folder, bool advRecovery);

    /// Fills history from the file of today's date, if any, with its journal replayed (entries
    /// cut off by a crash completed from the disk) and written into its records. A cut-off entry in
    /// another day's file adds the record it left to today's history too (the other file is
    /// rewritten without its journal), so that no file under a temporary name is forgotten. The
    /// session's journal then goes to today's file. Returns 0, or the errno of a file that could
    /// not be read or written.
    [[nodiscard]] int Load(ChangeHistory& history, const LocalDateTime& today);

    /// Today's file holds history (none when it is empty), written in one step, then every other
    /// history file in the folder is removed.
    [[nodiscard]] int Save(const ChangeHistory& history, const LocalDateTime& today);

    /// The journal of the session; valid after Load.
    Journal& SessionJournal() { return journal_; }
    /// Entries that a crash had cut off, found by the last Load.
    std::size_t Recovered() const { return recovered_; }
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
    bool advRecovery_;
    Journal journal_;
    std::size_t recovered_ = 0;
};

}  // namespace velmor::execute
