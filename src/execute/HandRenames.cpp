/*
 * Carries out single renames made by hand and gathers them into one history record. Each Rename
 * plans one line, opens a journal run, moves the entry through RunMove and adds the remaining
 * lines to done_; Finish, or the destructor, pushes done_ onto the history. The history therefore
 * has to outlive this object.
 */
#include "execute/HandRenames.h"

#include <cerrno>

#include "execute/CaseKey.h"
#include "execute/EntryNames.h"
#include "execute/Moves.h"
#include "execute/RenameRun.h"

namespace velmor::execute {

namespace {

bool SameButCase(const std::string& a, const std::string& b, engine::Scheme scheme) {
    std::string keyA;
    std::string keyB;
    AppendCaseKey(a, scheme, keyA);
    AppendCaseKey(b, scheme, keyB);
    return keyA == keyB;
}

}  // namespace

std::string WithOldExtension(const std::string& typed, const std::string& oldName,
                             engine::Scheme scheme) {
    // A typed "b." counts as having an extension and stays as it is, which lets the user drop the
    // old one.
    if (typed.find('.') != std::string::npos) {
        return typed;
    }
    // 1-based, 0 without a dot. For "a.tar.gz" it is 6, so typed "b" becomes "b.gz". A leading dot
    // counts too: ".profile" gives "b.profile".
    const engine::Pos dot = engine::LastOf(oldName, ".", scheme);
    return dot > 0 ? typed + oldName.substr(static_cast<std::size_t>(dot) - 1) : typed;
}

HandRenames::HandRenames(std::string header, engine::Scheme scheme, ChangeHistory* history,
                         Journal* journal, const Clock& clock)
    : header_(std::move(header)),
      scheme_(scheme),
      history_(history),
      journal_(history != nullptr && journal != nullptr ? journal : &none_),
      clock_(clock) {
    done_.header = header_;
}

HandRenames::~HandRenames() {
    Finish();
}

int HandRenames::Rename(const std::string& folder, const std::string& name,
                        const std::string& newName) {
    historyFailed_ = false;
    if (!IsAcceptableNewName(newName) || newName == name) {
        return EINVAL;
    }
    // On a file system that ignores case the new name finds the entry itself, so the no-replace
    // rename would refuse it: the entry steps aside under a temporary name first.
    const bool caseOnly = SameButCase(name, newName, scheme_);
    CList plan{header_,
               {{folder, name,
                 caseOnly ? TemporaryName(newName, TemporarySuffix(clock_.Now()), 0, scheme_) : "",
                 newName}}};
    // The journal comes before the rename: if it cannot be written, the entry is not touched.
    if (const int error = journal_->BeginRun(plan); error != 0) {
        journal_->EndRun();
        historyFailed_ = true;
        return error;
    }
    RecordMoves moves(std::move(plan), {Place::Old});
    // The errno of a move's rename, or of the journal that could not record it.
    struct Step {
        int error = 0;
        bool journal = false;
    };
    // A journal error replaces the rename's own, so that HistoryFailed can tell the two apart.
    auto move = [&](Place from, Place to) {
        Step step;
        const MoveOutcome outcome =
            RunMove(moves, from, to, false, *journal_, renamer_, [&step](std::size_t, int e) {
                step.error = e;
                return true;
            });
        if (outcome.journalError != 0) {
            step = {outcome.journalError, true};
        }
        return step;
    };
    // For a plain rename this is the only move, as its line has no temporary name. From
    // "photo.jpg" to "Photo.jpg" a second move follows.
    Step step = move(Place::Old, Place::Temp);
    if (caseOnly && step.error == 0) {
        step = move(Place::Temp, Place::New);
        // The result of the move back is dropped: the caller gets the error that stopped the
        // rename.
        if (step.error != 0) {
            (void)move(Place::Temp, Place::Old);
        }
    }
    journal_->EndRun();
    // Done after a failure as well, so that lines still remaining in moves reach the history.
    for (ChangeLine& line : moves.TakeRemaining().lines) {
        done_.lines.push_back(std::move(line));
    }
    historyFailed_ = step.journal;
    return step.error;
}

bool HandRenames::Finish() {
    if (done_.lines.empty() || history_ == nullptr) {
        done_.lines.clear();
        return false;
    }
    history_->Push(std::move(done_));
    // Restores the header after the move, since the object can be used for further renames.
    done_ = CList{header_, {}};
    return true;
}

}  // namespace velmor::execute
