/*
 * Takes back the newest record of the change history by moving its entries between three places:
 * new name, temporary name and old name. UndoLastChange turns away an empty, unreadable or unsound
 * record, has the preview confirmed, and then runs up to three passes over one shared RecordMoves,
 * which knows where each entry stands. The journal is opened before the first pass and closed
 * after the last. Only then are the entries reported and the record popped, because both steps
 * depend on the final places.
 */
#include "execute/Undo.h"

#include <string>

#include "engine/Codec.h"
#include "execute/LineReports.h"
#include "execute/Moves.h"
#include "execute/RenameTexts.h"

namespace velmor::execute {

namespace {

// Lets a pass with nothing to move be skipped. A record with no entry to take from its new to its
// temporary name goes straight to the second pass.
bool AnyMoves(const RecordMoves& moves, Place from, Place to) {
    for (std::size_t i = 0; i < moves.Record().lines.size(); ++i) {
        if (moves.Moves(i, from, to)) {
            return true;
        }
    }
    return false;
}

}  // namespace

UndoPreview MakeUndoPreview(const CList& record, StatusSink* status, engine::Scheme scheme) {
    UndoPreview preview;
    preview.folder = record.header;
    preview.countText = engine::FromUtf8(texts::kUndoCountPrefix, scheme) +
                        std::to_string(record.lines.size()) +
                        engine::FromUtf8(texts::kFilesSuffix, scheme);
    const std::string arrow = engine::FromUtf8(texts::kUndoArrow, scheme);
    preview.lines.reserve(record.lines.size());
    // Shown before it is lowered, so three lines count down 3, 2, 1.
    std::size_t left = record.lines.size();
    for (const ChangeLine& line : record.lines) {
        if (status != nullptr) {
            status->ShowStatus(std::to_string(left), StatusColour::WindowText);
            status->ProcessEvents();
        }
        --left;
        preview.lines.push_back(line.folder + line.oldName + arrow + line.folder + line.newName);
    }
    return preview;
}

UndoResult UndoLastChange(UndoContext& context) {
    UndoResult result;
    ChangeHistory& history = *context.history;
    const engine::Scheme scheme = context.scheme;
    if (history.Empty()) {
        context.messages->ShowMessage(MessageKind::Error,
                                      engine::FromUtf8(texts::kNothingToUndo, scheme));
        return result;
    }
    // Asked before Top, so a record that failed to read is never used. It is not popped either,
    // and the next undo meets it again.
    if (history.TopReadError() != 0) {
        context.messages->ShowMessage(MessageKind::Error,
                                      engine::FromUtf8(texts::kRecordUnreadable, scheme) +
                                          std::to_string(history.HeldOffsets().back()) +
                                          engine::FromUtf8(texts::kRecordPlace, scheme));
        result.outcome = UndoOutcome::Unreadable;
        return result;
    }
    const CList& record = history.Top();
    if (!IsSoundRecord(record)) {
        context.messages->ShowMessage(
            MessageKind::Error, record.header + engine::FromUtf8(texts::kRecordSetAside, scheme));
        // Kept on top, it would stand before every older record for the rest of the day.
        history.Pop();
        result.outcome = UndoOutcome::SetAside;
        if (context.window != nullptr) {
            context.window->SetUndoCaption(engine::FromUtf8(UndoCaption(history.Depth()), scheme));
        }
        return result;
    }
    result.lines = record.lines.size();
    if (!context.confirmation->Confirm(MakeUndoPreview(record, context.status, scheme))) {
        result.outcome = UndoOutcome::Declined;
        return result;
    }
    // Stands unless a later step replaces it. A confirmed record without lines returns here,
    // before the journal is begun and with the history untouched.
    result.outcome = UndoOutcome::NoneRestored;
    if (record.lines.empty()) {
        return result;
    }

    Journal none;
    // A default Journal takes the place of a null one, so the passes below need no null checks.
    Journal& journal = context.journal != nullptr ? *context.journal : none;
    FolderRenamer renamer;
    RecordMoves moves(record, PlacesOfRecord(record));
    std::vector<bool> reported(record.lines.size(), false);
    LineReports reports(context.entries, record.lines.size());
    const std::string restoreFailed = engine::FromUtf8(texts::kRestoreFailed, scheme);
    auto report = [&](std::size_t i, int error) {
        // One message per entry at most, even if more than one pass fails it.
        if (!reported[i]) {
            reported[i] = true;
            const ChangeLine& line = moves.Record().lines[i];
            const std::string text =
                RecordPath(moves.Record().header, line.folder, line.newName) + restoreFailed;
            context.messages->ShowMessage(MessageKind::Error, text);
            reports.Failed(i, error, text);
        }
    };
    // False only when the journal failed. A rename that fails for one entry goes to after and does
    // not count here, so the other entries still get their turn.
    auto run = [&](Place from, Place to, bool backward, auto&& after) {
        if (!AnyMoves(moves, from, to)) {
            return true;
        }
        return RunMove(moves, from, to, backward, journal, renamer, after).journalError == 0;
    };

    journal.BeginUndo();
    bool journalFailed = !run(Place::New, Place::Temp, false, [&](std::size_t i, int error) {
        if (error != 0) {
            report(i, error);
        }
        return true;
    });
    // If b became c and then a became b, the undo must first turn b back into a, and only then c
    // into b. In list order, c would find b still taken. After a journal failure this pass is
    // skipped, but the one below still runs.
    if (!journalFailed) {
        // Backward: a chain of direct renames made in the order its names came free comes back
        // only in the reverse one.
        journalFailed = !run(Place::Temp, Place::Old, true, [&](std::size_t i, int error) {
            if (error != 0) {
                report(i, error);
                return true;
            }
            ++result.restored;
            const ChangeLine& line = moves.Record().lines[i];
            // Asked of moves instead of read from line.folder, since the pass renames folders too
            // and the recorded path may no longer be the current one.
            const std::string_view folder = moves.FolderNow(i);
            if (context.window != nullptr &&
                renamer.IsFolder(moves.Record().header, folder, line.oldName.c_str())) {
                context.window->RenameFolderNode(line.newName, line.oldName,
                                                 RecordFolderPath(moves.Record().header, folder));
            }
            return true;
        });
    }
    // An entry left under its temporary name goes back to the name the user knows.
    run(Place::Temp, Place::New, false, [](std::size_t, int) { return true; });
    journal.EndUndo(result.restored);
    reports.Send(moves, Place::Old, EntryStatus::Restored);

    // Counted after the last pass, so it holds only entries that reached neither their old nor
    // their new name.
    const std::size_t stranded = moves.AtTemporaryNames();
    if (journalFailed) {
        const std::string text =
            stranded == 0
                ? engine::FromUtf8(texts::kJournalFailed, scheme)
                : engine::FromUtf8(texts::kJournalBroke, scheme) + std::to_string(stranded) +
                      engine::FromUtf8(texts::kLeftUnderTemporaryNames, scheme);
        context.messages->ShowMessage(MessageKind::Error, text);
        // With at least one entry restored, the outcome becomes Restored further down, although
        // the journal failed.
        if (result.restored == 0) {
            result.outcome = UndoOutcome::JournalFailed;
        }
    } else if (stranded != 0) {
        context.messages->ShowMessage(
            MessageKind::Error,
            std::to_string(stranded) + engine::FromUtf8(texts::kLeftUnderTemporaryNames, scheme));
    }
    // Worked out before Pop, while the record is still on the history. It is pushed back only when
    // nothing was restored; after a partial undo it is dropped.
    CList left = RemainingRecord(moves.Record(), moves.Places());
    history.Pop();
    if (result.restored == 0) {
        if (!left.lines.empty()) {
            history.Push(std::move(left));
        }
        return result;
    }
    result.outcome = UndoOutcome::Restored;
    context.messages->ShowMessage(MessageKind::Information,
                                  std::to_string(result.restored) + "/" +
                                      std::to_string(result.lines) +
                                      engine::FromUtf8(texts::kRestored, scheme));
    if (context.window != nullptr) {
        context.window->RefreshList();
        // Set after Pop, so the depth no longer counts the undone record.
        context.window->SetUndoCaption(engine::FromUtf8(UndoCaption(history.Depth()), scheme));
    }
    return result;
}

}  // namespace velmor::execute
