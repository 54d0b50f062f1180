#include "execute/RenameRun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "engine/Codec.h"
#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "execute/CollisionCheck.h"
#include "execute/EntryNames.h"
#include "execute/LineFolders.h"
#include "execute/LineReports.h"
#include "execute/Moves.h"
#include "execute/OverlapPlan.h"
#include "execute/RenameTexts.h"
#include "execute/RunRows.h"
#include "listing/Listing.h"
#include "listing/NaturalOrder.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandle.h"
#include "platform/Paths.h"
#include "platform/Rename.h"

namespace velmor::execute {

namespace {

// relativePath + "/" of a before that of b, in byte order, without making either text.
bool FolderTextLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size()) + 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? static_cast<unsigned char>(a[i]) : '/';
        const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : '/';
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

std::size_t CountSelected(const std::vector<FileEntry>& rows) {
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const FileEntry& r) { return r.selected; }));
}

// A fixed text in the scheme of the names it is shown with.
std::string FixedText(const RenameServices& services, std::string_view text) {
    return engine::FromUtf8(text, services.environment->scheme);
}

// What closes every run that got past the dialog: the rows on show go back into their order.
// The undo caption is the caller's, which shows it when its change of the history ends.
void CloseRun(const RenameServices& services, RenameRequest& request, RunResult& result) {
    if (services.collator != nullptr && request.rowsStayOnShow) {
        listing::SortList(*request.rows, request.sortKey, *services.collator);
        result.resorted = true;
    }
}

class Run {
  public:
    /// folders: the run's folders, their top (the listed folder) open already.
    Run(const RenameServices& services, RenameRequest& request, platform::TreeFolders folders)
        : s_(services), r_(request), rows_(*request.rows), renamer_(std::move(folders)) {}

    RunResult Direct();
    RunResult TwoPhase();

  private:
    void Status(std::string text, StatusColour colour) {
        statusText_ = std::move(text);
        s_.status->ShowStatus(statusText_, colour);
    }
    void Message(MessageKind kind, const std::string& text) {
        s_.messages->ShowMessage(kind, text);
    }
    // What follows the name of an entry whose rename failed with error.
    std::string FailureText(int error) const {
        if (error == EOPNOTSUPP) {
            return FixedText(s_, texts::kNoSafeRename);
        }
        if (texts::IsSystemCause(error)) {
            return FixedText(s_, texts::kRenameFailedBecause) + std::strerror(error);
        }
        return FixedText(s_, texts::kRenameFailed);
    }
    // Line i of moves, for row, has got its new name: a folder's node in the tree follows.
    void RenamedFolder(const RecordMoves& moves, std::size_t i, const FileEntry& row) {
        if (row.IsFolder() && s_.window != nullptr) {
            s_.window->RenameFolderNode(
                row.name, moves.Record().lines[i].newName,
                RecordFolderPath(moves.Record().header, moves.FolderNow(i)));
        }
    }
    // The rows below the folders that moved take the relative paths those have now.
    void MoveRowsBelowFolders(const RecordMoves& moves, const std::vector<std::size_t>& rowOf) {
        if (!r_.rowsStayOnShow) {
            return;
        }
        const LineFolders folders(moves.Record(),
                                  [&](std::size_t i) { return rows_[rowOf[i]].IsFolder(); });
        if (!folders.Nested()) {
            return;
        }
        std::string field;
        std::string scratch;
        for (FileEntry& row : rows_) {
            if (row.relativePath.empty()) {
                continue;
            }
            field.assign(row.relativePath).append(1, '/');
            const std::string_view now =
                folders.Now(field, moves.Record(), moves.Places(), scratch);
            row.relativePath.assign(now.substr(0, now.size() - 1));
        }
    }
    // Writes the plan before the first rename; false (and the message) when it cannot be.
    bool Record(const CList& plan) {
        if (r_.journal == nullptr) {
            return true;
        }
        if (r_.journal->BeginRun(plan) != 0) {
            Message(MessageKind::Error, FixedText(s_, texts::kJournalFailed));
            r_.journal->EndRun();
            return false;
        }
        return true;
    }
    Journal& JournalOrNone() { return r_.journal != nullptr ? *r_.journal : none_; }
    void Finish(RecordMoves& moves) {
        JournalOrNone().EndRun();
        CList left = moves.TakeRemaining();
        if (!left.lines.empty()) {
            s_.history->Push(std::move(left));
        }
    }

    const RenameServices& s_;
    RenameRequest& r_;
    std::vector<FileEntry>& rows_;
    Journal none_;
    FolderRenamer renamer_;
    std::string statusText_;
};

RunResult Run::Direct() {
    RunResult result;
    const std::size_t selected = CountSelected(rows_);
    CList plan;
    plan.header = r_.listedFolder;
    std::vector<std::size_t> rowOf;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const FileEntry& row = rows_[i];
        if (HasNewName(row) && row.newName != row.name) {
            if (plan.lines.empty()) {
                plan.lines.reserve(rows_.size() - i);
            }
            plan.lines.push_back({FolderText(row), row.name, "", row.newName.Str()});
            rowOf.push_back(i);
        }
    }
    result.outcome = RunOutcome::Renamed;
    if (!plan.lines.empty()) {
        RecordMoves moves(std::move(plan), std::vector<Place>(rowOf.size(), Place::Old));
        LineReports reports(s_.entries, rowOf.size());
        if (!Record(moves.Record())) {
            reports.Send(moves, Place::New, EntryStatus::Renamed);
            result.outcome = RunOutcome::JournalFailed;
            return result;
        }
        std::size_t k = 0;
        const std::string total =
            " / " + std::to_string(selected) + FixedText(s_, texts::kFinished);
        const MoveOutcome outcome =
            RunMove(moves, Place::Old, Place::Temp, false, JournalOrNone(), renamer_,
                    [&](std::size_t i, int error) {
                        ++k;
                        FileEntry& row = rows_[rowOf[i]];
                        if (error != 0) {
                            ++result.failed;
                            const std::string text = row.name + FailureText(error);
                            Message(MessageKind::Error, text);
                            reports.Failed(i, error, text);
                        } else {
                            ++result.renamed;
                            RenamedFolder(moves, i, row);
                            if (r_.rowsStayOnShow) {
                                row.name = moves.Record().lines[i].newName;
                            }
                            statusText_.assign(std::to_string(k)).append(total);
                            s_.status->ShowStatus(statusText_, StatusColour::WindowText);
                            s_.status->ProcessEvents();
                        }
                        if (s_.stop != nullptr && s_.stop->load()) {
                            result.outcome = RunOutcome::Stopped;
                            return false;
                        }
                        return true;
                    });
        if (outcome.journalError != 0) {
            Message(MessageKind::Error, FixedText(s_, texts::kJournalFailed));
            result.outcome = RunOutcome::JournalFailed;
        }
        reports.Send(moves, Place::New, EntryStatus::Renamed);
        MoveRowsBelowFolders(moves, rowOf);
        Finish(moves);
    }
    if (r_.keepSequenceNumber) {
        r_.settings->start += static_cast<std::int32_t>(selected);
    }
    CloseRun(s_, r_, result);
    return result;
}

RunResult Run::TwoPhase() {
    RunResult result;
    const std::string suffix =
        TemporarySuffix(s_.clock != nullptr ? s_.clock->Now() : SystemClock().Now());
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (HasNewName(rows_[i])) {
            work.push_back(i);
        }
    }
    auto byFolder = [&](std::size_t a, std::size_t b) {
        return FolderTextLess(rows_[a].relativePath, rows_[b].relativePath);
    };
    // Rows of one folder are already in order: one pass over them in row order costs far less
    // than a sort's passes, each of which reaches rows all over the list.
    if (!std::is_sorted(work.begin(), work.end(), byFolder)) {
        std::stable_sort(work.begin(), work.end(), byFolder);
    }
    const OverlapPlan overlaps = PlanOverlaps(rows_, work, s_.environment->scheme, r_.orderChains);
    const std::vector<std::size_t>& rowOf = overlaps.order;
    CList plan;
    plan.header = r_.listedFolder;
    plan.lines.reserve(rowOf.size());
    for (std::size_t w = 0; w < rowOf.size(); ++w) {
        const FileEntry& row = rows_[rowOf[w]];
        plan.lines.push_back(
            {FolderText(row), row.name,
             overlaps.temporary[w]
                 ? TemporaryName(row.newName, suffix, plan.lines.size(), s_.environment->scheme)
                 : std::string(),
             row.newName.Str()});
    }
    result.twoPhase = std::find(overlaps.temporary.begin(), overlaps.temporary.end(), true) !=
                      overlaps.temporary.end();
    RecordMoves moves(std::move(plan), std::vector<Place>(rowOf.size(), Place::Old));
    LineReports reports(s_.entries, rowOf.size());
    if (!Record(moves.Record())) {
        reports.Send(moves, Place::New, EntryStatus::Renamed);
        result.outcome = RunOutcome::JournalFailed;
        return result;
    }
    Journal& journal = JournalOrNone();

    // A run whose chains all go in order uses no temporary name: it is a direct rename in
    // another order, and its status says so in the direct run's words and colour.
    const StatusColour progressColour =
        result.twoPhase ? StatusColour::LightRed : StatusColour::WindowText;
    if (result.twoPhase) {
        Status(FixedText(s_, texts::kTemporaryReady), progressColour);
        s_.status->ProcessEvents();
    }
    result.outcome = RunOutcome::Renamed;

    std::size_t k = 0;
    const std::string opening = result.twoPhase ? "[ " : "";
    const std::string total = " / " + std::to_string(rowOf.size()) +
                              FixedText(s_, texts::kFinished) + (result.twoPhase ? " ]" : "");
    // An entry that has its new name: its row and folder node follow, and the status counts it.
    auto renamed = [&](std::size_t i) {
        ++k;
        FileEntry& row = rows_[rowOf[i]];
        RenamedFolder(moves, i, row);
        if (r_.rowsStayOnShow) {
            row.name = moves.Record().lines[i].newName;
        }
        statusText_.assign(opening).append(std::to_string(k)).append(total);
        s_.status->ShowStatus(statusText_, progressColour);
        s_.status->ProcessEvents();
    };
    // The first phase takes each entry to its temporary name, or, renamed directly, to its new
    // one. An entry that fails to move holds the name that the rest of its chain waits for:
    // their renames could only fail too, so the phase stops there.
    const MoveOutcome first = RunMove(
        moves, Place::Old, Place::Temp, false, journal, renamer_, [&](std::size_t i, int error) {
            const ChangeLine& line = moves.Record().lines[i];
            if (error != 0) {
                ++result.failed;
                const std::string text = line.folder + line.oldName + FailureText(error);
                Message(MessageKind::Error, text);
                reports.Failed(i, error, text);
                return !overlaps.awaited[i];
            }
            reports.Moved(i);
            return true;
        });
    std::size_t failing = rowOf.size();
    bool journalFailed = first.journalError != 0;
    if (!journalFailed && first.failed != 0) {
        // The second phase would fail at the first entry still under its old name: go back now.
        failing = static_cast<std::size_t>(
            std::find(moves.Places().begin(), moves.Places().end(), Place::Old) -
            moves.Places().begin());
    } else if (!journalFailed) {
        // The entries renamed directly count once the whole first phase has held, as the others
        // do in the second phase: a failure after them takes them back too.
        for (std::size_t i = 0; i < rowOf.size(); ++i) {
            if (moves.Record().lines[i].tempName.empty()) {
                renamed(i);
            }
        }
    }
    int secondError = 0;
    if (failing == rowOf.size() && !journalFailed && result.twoPhase) {
        const MoveOutcome second = RunMove(moves, Place::Temp, Place::New, false, journal, renamer_,
                                           [&](std::size_t i, int error) {
                                               if (error != 0) {
                                                   failing = i;
                                                   secondError = error;
                                                   return false;
                                               }
                                               renamed(i);
                                               return true;
                                           });
        journalFailed = second.journalError != 0;
    }
    if (failing != rowOf.size() || journalFailed) {
        // Back in two steps, new names to temporary ones and then to the old ones, so that no
        // entry waits for a name that another entry still holds. A broken journal allows only
        // the steps its replay would read right; the rest stays where it is, recorded.
        // The second step goes backward, so that a chain renamed directly comes back in the
        // reverse of the order its names came free in.
        RunMove(moves, Place::New, Place::Temp, false, journal, renamer_,
                [](std::size_t, int) { return true; });
        RunMove(moves, Place::Temp, Place::Old, true, journal, renamer_,
                [](std::size_t, int) { return true; });
        for (std::size_t i = 0; i < rowOf.size(); ++i) {
            rows_[rowOf[i]].name = std::string(NameAt(moves.Record().lines[i], moves.Places()[i]));
        }
        const std::size_t stranded = moves.AtTemporaryNames();
        if (journalFailed) {
            Message(MessageKind::Error,
                    stranded == 0 ? FixedText(s_, texts::kJournalFailed)
                                  : FixedText(s_, texts::kJournalBroke) + std::to_string(stranded) +
                                        FixedText(s_, texts::kLeftUnderTemporaryNames));
        } else {
            const std::string& failingName =
                failing < rowOf.size() ? moves.Record().lines[failing].oldName : std::string();
            const std::string text = failingName + FixedText(s_, texts::kTemporaryRenameFailed);
            Message(MessageKind::Error, text);
            if (secondError != 0) {
                reports.Failed(failing, secondError, text);
            }
            if (stranded != 0) {
                Message(MessageKind::Error,
                        std::to_string(stranded) + FixedText(s_, texts::kLeftUnderTemporaryNames));
            }
        }
        Status(FixedText(s_, texts::kTemporaryError), StatusColour::LightRed);
        if (s_.window != nullptr) {
            s_.window->RefreshList();
        }
        result.outcome = journalFailed ? RunOutcome::JournalFailed : RunOutcome::RolledBack;
    }
    for (std::size_t i = 0; i < rowOf.size(); ++i) {
        const ChangeLine& line = moves.Record().lines[i];
        if (moves.Places()[i] != Place::Old && NameAt(line, moves.Places()[i]) == line.newName) {
            ++result.renamed;
        }
    }
    Status(statusText_, StatusColour::WindowText);
    reports.Send(moves, Place::New, EntryStatus::Renamed);
    MoveRowsBelowFolders(moves, rowOf);
    Finish(moves);
    if (r_.keepSequenceNumber) {
        r_.settings->start += static_cast<std::int32_t>(CountSelected(rows_));
    }
    CloseRun(s_, r_, result);
    return result;
}

}  // namespace

LocalDateTime SystemClock::Now() const {
    return platform::LocalNow();
}

std::string TemporarySuffix(const LocalDateTime& time) {
    return ".wn" + engine::ZeroFilled(time.hour, 2) + engine::ZeroFilled(time.minute, 2);
}

namespace {

// Refuses, each with its message, the new names that no entry can have; their rows keep their
// names and take no further part in the run. Returns how many were refused.
std::size_t RefuseUnusableNames(const RenameServices& services, RenameRequest& request) {
    std::size_t refused = 0;
    for (FileEntry& row : *request.rows) {
        if (!HasNewName(row) || IsAcceptableNewName(row.newName)) {
            continue;
        }
        std::string shown;
        for (const char c : EscapeField(row.newName)) {
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        const std::string text = FolderText(row) + row.name + "\n\n'" + shown + "'" +
                                 FixedText(services, texts::kNewNameRefused);
        services.messages->ShowMessage(MessageKind::Error, text);
        if (services.entries != nullptr) {
            EntryReport report;
            report.status = EntryStatus::Failed;
            report.folder = request.listedFolder;
            report.relativePath = row.relativePath;
            report.oldName = row.name;
            report.newName = row.newName;
            report.message = text;
            services.entries->EntryDone(report);
        }
        row.newName.clear();
        ++refused;
    }
    return refused;
}

// ApplyNewNames once every new name left is one an entry can have, in folders whose top (the
// listed folder) is open.
RunResult ApplyUsableNames(const RenameServices& services, RenameRequest& request,
                           platform::TreeFolders& folders) {
    RunResult result;
    CollisionRows found;
    if (!FindCollisionRows(*request.rows, request.listedFolder, folders,
                           services.environment->scheme, request.unlistedFiles, found)) {
        result.outcome = RunOutcome::FolderMissing;
        return result;
    }
    if (found.inside.empty() && found.outside.empty()) {
        return Run(services, request, std::move(folders)).Direct();
    }
    if (found.outside.empty()) {
        return Run(services, request, std::move(folders)).TwoPhase();
    }
    const CollisionReport report = MakeReport(*request.rows, request.listedFolder, found);
    const std::optional<CollisionOption> choice = services.collisions->Choose(report);
    if (!choice) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    result.outcome = RunOutcome::NotRenamed;
    switch (*choice) {
        case CollisionOption::Individual:
            services.messages->ShowMessage(MessageKind::Information,
                                           FixedText(services, texts::kIndividualNotReady));
            break;
        case CollisionOption::PrefixUnderscore:
            services.messages->ShowMessage(MessageKind::Information,
                                           FixedText(services, texts::kPrefixNotReady));
            break;
        case CollisionOption::SelectCollisions:
            for (FileEntry& row : *request.rows) {
                row.selected = false;
            }
            for (const CollisionRow& collision : report.outsideCollisions) {
                (*request.rows)[collision.row].selected = true;
            }
            result.outcome = RunOutcome::SelectionChanged;
            return result;
        case CollisionOption::Skip:
            break;
    }
    CloseRun(services, request, result);
    return result;
}

}  // namespace

RunResult ApplyNewNames(const RenameServices& services, RenameRequest& request) {
    // The listed folder is opened once: the collision check reads the folder that the renames
    // then go into, even when another folder takes its path meanwhile.
    platform::TreeFolders folders;
    if (folders.Open(request.listedFolder) != 0) {
        RunResult result;
        result.outcome = RunOutcome::FolderMissing;
        return result;
    }
    const std::size_t refused = RefuseUnusableNames(services, request);
    RunResult result = ApplyUsableNames(services, request, folders);
    result.failed += refused;
    return result;
}

RunResult ExecuteCommand(const RenameServices& services, RenameRequest& request) {
    RunResult result;
    std::vector<FileEntry>& rows = *request.rows;
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const FileEntry& r) { return r.selected; });
    if (first == rows.end()) {
        return result;
    }
    if (first->newName == engine::kReplacementFormatError) {
        services.messages->ShowMessage(MessageKind::Error,
                                       FixedText(services, texts::kReplacementFormatHelp));
        result.outcome = RunOutcome::FormatError;
        return result;
    }
    if (first->newName == engine::kMacroFormatError) {
        result.outcome = RunOutcome::FormatError;
        return result;
    }
    const RenameSettings& settings = *request.settings;
    if (RenamesFiles(settings.ruleCode) || settings.commandsEnabled) {
        result = ApplyNewNames(services, request);
    } else {
        result.outcome = RunOutcome::OtherRule;
        const EntryChangeTarget target{
            request.listedFolder,         request.rows,      request.sortKey, services.collator,
            services.environment->scheme, services.messages, services.entries};
        if (settings.ruleCode == RuleCode::Timestamps && request.timestamps) {
            const TimestampRule& rule = *request.timestamps;
            ChangeTimestamps(rule.dateTimeText, rule.step, rule.withSeconds, target);
        } else if (settings.ruleCode == RuleCode::Attributes && request.attributes) {
            ChangeAttributes(*request.attributes, target);
        }
    }
    return result;
}

}  // namespace velmor::execute
