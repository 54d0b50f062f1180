#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "execute/ChangeRecord.h"
#include "execute/LineFolders.h"
#include "platform/DataFiles.h"

// The journal: every rename run and every undo is written to the day's history file before its
// first rename, and its progress after, so that a crash or kill at any moment leaves a file from
// which the next start knows where each entry is.
//
// A run or an undo is carried out as moves: in each, the lines whose entry is at one of their
// three names (old, temporary, new) go to another, in line order. The journal holds, after the
// records of the history file (behind its last "!" line, where a reader of the records looks no
// further), lines that begin with "*":
//
//   *run            a rename run; its record follows (header, then one line per planned rename)
//   *undo           an undo of the newest record
//   *move o t       a move begins: the lines at their old (o), temporary (t) or new (n) name go
//                   to another one; written and synced before the first rename of the move
//   *move t o r     the same, the lines taken in reverse line order
//   *done N         the first N lines of the move have been tried (written every few thousand)
//   *fail I         line I (from 0) could not be moved and stayed where it was
//   *stop N         the move ended after trying its first N lines: the rest stayed where they were
//   *end            the run ended; "*end N" the undo ended with N lines restored
//
// When the journal stops inside a move, each line that the move had not finished, and each line
// with a temporary name that it had, is found on disk: a line with a temporary name is at it
// exactly when an entry has that name (no other file has a name ending in the run's suffix), a
// line without one is still at the name it was leaving when an entry has that name, unless a
// line later in the move goes to that name and has got it (a run renames a chain of names in
// the order in which they come free, so the later one could only move after this one did); an
// entry found at none of its names is gone and left out of the record. A rename never replaces an
// entry, so even a wrong guess loses no file: the undo's rename then fails and says so.

namespace velmor::execute {

/// The first line of a history file in its append-only layout (HistoryFile.h); the journal
/// writes it when it makes the file.
inline constexpr std::string_view kHistoryFirstLine = "#Velmor history 2\r\n";

/// Where a line's entry is: under its old, temporary or new name.
enum class Place : char { Old = 'o', Temp = 't', New = 'n' };

/// The name of line at place; a line without a temporary name has its new name there.
std::string_view NameAt(const ChangeLine& line, Place place);

/// Where the entries of a record in the history are: at their new names, or, for lines without
/// a temporary name, at their temporary place (which is their new name).
std::vector<Place> PlacesOfRecord(const CList& record);

/// What of plan is left to undo when its lines are at places: the lines not at their old names;
/// a line at its temporary name is written with that name as its new one and no temporary name.
CList RemainingRecord(const CList& plan, const std::vector<Place>& places);

/// Appends the journal to the history file at path (opened when first needed). A default one
/// writes nothing: the history is then kept in memory only.
///
/// The journal never claims more than was done. When a write or sync fails, the file is cut back
/// to where it stood before that write, and the journal writes nothing more: a "*move" line that
/// did not reach the disk is not followed by lines that would mark it complete. Entries may then
/// still move only where the replay of the journal as it stands reads them right
/// (MayMoveUnrecorded).
class Journal {
  public:
    Journal() = default;
    explicit Journal(std::string path) : path_(std::move(path)) {}
    Journal(Journal&&) noexcept;
    Journal& operator=(Journal&&) noexcept;
    ~Journal();

    bool Active() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    /// The errno of the write or sync that failed, after which nothing is written; 0 if none.
    [[nodiscard]] int Broken() const { return broken_; }

    /// "*run" and the planned record; synced. Returns 0 or the errno.
    [[nodiscard]] int BeginRun(const CList& plan);
    /// "*undo"; written with the first move.
    void BeginUndo();
    /// "*move from to" (with " r" when backward), after whatever is pending; synced. Returns 0
    /// or the errno.
    [[nodiscard]] int BeginMove(Place from, Place to, bool backward = false);
    /// The move has tried its first count lines; written in batches.
    void Tried(std::size_t count);
    /// Line index of the record could not be moved.
    void Failed(std::size_t index);
    /// The move ended after trying its first count lines; written with what follows.
    void Stopped(std::size_t count);
    /// "*end" of a run, or "*end restored" of an undo; written, not synced (a missing end is
    /// found again on disk, so a failure only shows in Broken()).
    void EndRun();
    void EndUndo(std::size_t restored);
    /// Closes the file: the next entry opens the path again (after the file was replaced).
    void Detach();

    /// Whether, with the journal broken, lines with a temporary name may still move from from to
    /// to: the replay looks each such line of the last recorded move up by its temporary name,
    /// and takes one not found there to be at that move's other place, so moves between the
    /// temporary place and that other place keep it right. Lines without a temporary name may not.
    bool MayMoveUnrecorded(Place from, Place to) const;

    /// Lines of the journal written between two batches of progress.
    static constexpr std::size_t kBatch = 4096;

  private:
    /// Writes what is pending (synced when sync); 0, or the errno, which Broken() keeps.
    int Write(bool sync);

    std::string path_;
    platform::AppendFile file_;
    std::string pending_;
    std::size_t lastTried_ = 0;
    int broken_ = 0;
    bool cutBack_ = false;  // the failed write was taken back from the file
    bool haveLastMove_ = false;
    Place lastFrom_ = Place::Old;  // the last "*move" of this entry that stands in the file
    Place lastTo_ = Place::Old;
};

/// Whether an entry named name exists in folder field folder of the record whose header is top;
/// replaceable in tests.
using EntryProbe =
    std::function<bool(const std::string& top, std::string_view folder, const std::string& name)>;

/// Replays the journal lines text onto history: a run pushes what it left to undo, an undo pops
/// its record or leaves what it could not restore. An entry that did not end is completed by
/// looking at the disk through exists; the record it leaves, if any, is also added to
/// unfinished when given. Returns the number of entries that did not end and left something to
/// undo.
std::size_t ReplayJournal(std::string_view text, ChangeHistory& history, const EntryProbe& exists,
                          std::vector<CList>* unfinished = nullptr);

/// The moves of one record: its lines, where each line's entry is now, and the journal that
/// follows each step. The same rules decide where lines are during a run and in ReplayJournal.
class RecordMoves {
  public:
    RecordMoves(CList record, std::vector<Place> places);

    const CList& Record() const { return record_; }
    /// What is left to undo (RemainingRecord), taking the lines out of this object.
    CList TakeRemaining();
    const std::vector<Place>& Places() const { return places_; }
    std::vector<Place>& Places() { return places_; }

    /// The folder field of line index as it stands now: the folders on its way that lines of
    /// the record rename are under their names of the moment (LineFolders). Valid until the
    /// next call.
    std::string_view FolderNow(std::size_t index) const {
        return folders_.Now(record_.lines[index].folder, record_, places_, scratch_);
    }
    /// The same for any folder field below the record's header, such as a row's that no line
    /// renames.
    std::string FolderNowOf(std::string_view folder) const {
        return std::string(folders_.Now(folder, record_, places_, scratch_));
    }
    /// Whether some line lies below a folder that another line renames.
    bool Nested() const { return folders_.Nested(); }

    /// How many lines are at their temporary names (not those without one).
    std::size_t AtTemporaryNames() const;

    /// Whether line index takes part in a move from to to: it is at from, and its name there
    /// differs from its name at to.
    bool Moves(std::size_t index, Place from, Place to) const;

    /// The lines that take part in a move from to to, in the order it takes them: line order,
    /// or its reverse when backward.
    std::vector<std::size_t> Movers(Place from, Place to, bool backward) const;

  private:
    CList record_;
    std::vector<Place> places_;
    LineFolders folders_;
    mutable std::string scratch_;
};

}  // namespace velmor::execute
