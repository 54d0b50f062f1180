#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "execute/ChangeRecord.h"
#include "execute/Journal.h"
#include "model/LocalDateTime.h"

// The history file: the day's change history, kept in the data folder across restarts on one
// day, with the journal of the running session in it.
//
// Layout: the line "#Velmor history 2", then what each session appended, oldest first, so that
// no command rewrites what the day recorded before it, and none reads more than its own part:
//
//   +HEADER         a record begins: its folder
//   FIELDS          one line per entry, four fields joined by TAB
//   !BELOW          the record ends; BELOW is where the record under it begins (empty: none)
//   *...            the journal of a session (Journal.h)
//   =COUNT TOP      a commit: the history holds COUNT records, the newest beginning at TOP
//                   ("=0": none)
//
// The last complete commit line tells the history; what follows it is the journal of a session
// that did not end, which the next start replays, and records it did not finish writing, which
// are ignored. Lines end with CR LF. In every field, "\" is written "\\", TAB "\t", CR "\r"
// and LF "\n" (names holding none of these are written as they are).
//
// A file without the first line is in the older layout: the records from the newest to the
// oldest, each as its header, its lines and a line holding only "!", and the journal behind the
// last "!" line. It is read whole once and written anew in the append-only layout.

namespace velmor::execute {

/// The errno of a history file that holds what Velmor never writes: a record that does not begin
/// or end as records do, a link to the record under it that does not point back to an earlier
/// place, or a count of records larger than the file can hold.
inline constexpr int kHistoryDamaged = EBADMSG;

/// "Undo_" + the date as "yyyy_mmdd" + ".txt", e.g. Undo_2009_0519.txt.
std::string HistoryFileName(const LocalDateTime& day);

/// Whether name matches "Undo_????_????.txt".
bool IsHistoryFileName(std::string_view name);

/// Reads the records of an older-layout history file's text into history (emptied first): read from
/// the last line up, a "!" line starts a record, empty lines are skipped, any other line goes
/// before the lines of the record started last, lines behind the last "!" are not records. journal
/// is set to the text from the first line behind the last "!" that begins with "*".
void ParseHistory(std::string_view text, ChangeHistory& history, std::string_view& journal);

/// The history files of one data folder, one per day, and the journal that a session appends to
/// the day's file. With advRecovery off nothing is read, written or deleted and the journal
/// writes nothing.
class HistoryStore {
  public:
    HistoryStore(std::string folder, bool advRecovery);

    /// Fills history from the file of today's date, if any: its newest record and the count of
    /// the others, which are read when they come to the top. A journal left in it is replayed
    /// (entries cut off by a crash completed from the disk) and what it leaves is appended. A
    /// cut-off entry in another day's file adds the record it left to today's history too (the
    /// other file is then removed), so that no file under a temporary name is forgotten. The
    /// session's journal then goes to today's file. Returns 0, or the errno of a file that could
    /// not be read or written.
    [[nodiscard]] int Load(ChangeHistory& history, const LocalDateTime& today);

    /// Today's file holds history (none when it is empty): the records pushed since the Load and
    /// a commit line are appended in one write and synced, when anything changed; then every
    /// other history file in the folder is removed.
    [[nodiscard]] int Save(ChangeHistory& history, const LocalDateTime& today);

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
    long long settledSize_ = -1;  // today's file as the last Load or Save left it
    std::size_t settledDepth_ = 0;
};

}  // namespace velmor::execute
