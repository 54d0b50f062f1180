#pragma once

#include <cstddef>
#include <string>

#include "execute/FolderRenamer.h"
#include "execute/Journal.h"

namespace velmor::execute {

/// What one move did.
struct MoveOutcome {
    std::size_t tried = 0;
    std::size_t failed = 0;
    int journalError = 0;  ///< the move could not be recorded, nor made unrecorded: nothing moved
};

/// Moves every line of moves that is at from (and named differently at to) to to, in line order
/// (its reverse when backward: a chain renamed in the order its names came free goes back so),
/// after writing the move's mark to the journal; the journal then learns of each failure, in
/// batches of the progress, and where the move ends when after stops it. A journal that broke
/// earlier takes no mark: the move then runs only where the journal allows it unrecorded, for the
/// lines with a temporary name. after(index, error) runs after each try (error 0 when the entry
/// moved, whose place is then to) and returns whether to go on.
template <class After>
MoveOutcome RunMove(RecordMoves& moves, Place from, Place to, bool backward, Journal& journal,
                    FolderRenamer& renamer, After&& after) {
    MoveOutcome outcome;
    const bool unrecorded = journal.Broken() != 0;
    if (unrecorded && !journal.MayMoveUnrecorded(from, to)) {
        outcome.journalError = journal.Broken();
        return outcome;
    }
    if (!unrecorded) {
        if (const int error = journal.BeginMove(from, to, backward); error != 0) {
            outcome.journalError = error;
            return outcome;
        }
    }
    const std::size_t count = moves.Record().lines.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = backward ? count - 1 - k : k;
        if (!moves.Moves(i, from, to) || (unrecorded && moves.Record().lines[i].tempName.empty())) {
            continue;
        }
        const ChangeLine& line = moves.Record().lines[i];
        // NameAt views a whole name: its data ends with the NUL of its string.
        const int error = renamer.Rename(moves.Record().header, moves.FolderNow(i),
                                         NameAt(line, from).data(), NameAt(line, to).data());
        ++outcome.tried;
        if (error == 0) {
            moves.Places()[i] = to;
        } else {
            ++outcome.failed;
            journal.Failed(i);
        }
        journal.Tried(outcome.tried);
        if (!after(i, error)) {
            journal.Stopped(outcome.tried);
            break;
        }
    }
    return outcome;
}

}  // namespace velmor::execute
