#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "execute/Journal.h"
#include "platform/Rename.h"

namespace velmor::execute {

/// Renames entries in folders named by path texts, never replacing an entry. Each folder is
/// opened once and kept open; when a folder is renamed, the open folders at or below its old
/// and new paths are dropped, so that later names are looked up by their text again (an entry
/// listed below a folder renamed in the same run is then not found, as its path no longer
/// exists).
class FolderRenamer {
  public:
    /// Renames oldName to newName in folder (a path ending in "/"); 0 or the errno.
    int Rename(const std::string& folder, const char* oldName, const char* newName);
    /// Whether an entry named name exists in folder.
    bool Exists(const std::string& folder, const std::string& name);
    /// Whether name in folder is a folder itself (not a link to one).
    bool IsFolder(const std::string& folder, const std::string& name);

  private:
    int FolderFd(const std::string& folder);
    void Forget(const std::string& prefix);

    std::map<std::string, platform::FolderHandle, std::less<>> folders_;
    const std::string* lastPath_ = nullptr;
    int lastFd_ = -1;
};

/// What one move did.
struct MoveOutcome {
    std::size_t tried = 0;
    std::size_t failed = 0;
    int journalError = 0;  ///< the move could not be recorded, nor made unrecorded: nothing moved
};

/// Moves every line of moves that is at from (and named differently at to) to to, in line order,
/// after writing the move's mark to the journal; the journal then learns of each failure and,
/// in batches, of the progress. A journal that broke earlier takes no mark: the move then runs
/// only where the journal allows it unrecorded, for the lines with a temporary name.
/// after(index, error) runs after each try (error 0 when the entry moved, whose place is then to)
/// and returns whether to go on.
template <class After>
MoveOutcome RunMove(RecordMoves& moves, Place from, Place to, Journal& journal,
                    FolderRenamer& renamer, After&& after) {
    MoveOutcome outcome;
    const bool unrecorded = journal.Broken() != 0;
    if (unrecorded && !journal.MayMoveUnrecorded(from, to)) {
        outcome.journalError = journal.Broken();
        return outcome;
    }
    if (!unrecorded) {
        if (const int error = journal.BeginMove(from, to); error != 0) {
            outcome.journalError = error;
            return outcome;
        }
    }
    const std::size_t count = moves.Record().lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!moves.Moves(i, from, to) || (unrecorded && moves.Record().lines[i].tempName.empty())) {
            continue;
        }
        const ChangeLine& line = moves.Record().lines[i];
        // NameAt views a whole name: its data ends with the NUL of its string.
        const int error =
            renamer.Rename(moves.FolderPath(i), NameAt(line, from).data(), NameAt(line, to).data());
        ++outcome.tried;
        if (error == 0) {
            moves.Places()[i] = to;
        } else {
            ++outcome.failed;
            journal.Failed(i);
        }
        journal.Tried(outcome.tried);
        if (!after(i, error)) {
            break;
        }
    }
    return outcome;
}

}  // namespace velmor::execute
