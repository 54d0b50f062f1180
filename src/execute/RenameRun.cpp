#include "execute/RenameRun.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_set>

#include "engine/Codec.h"
#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "execute/CaseKey.h"
#include "execute/EntryNames.h"
#include "execute/KeyTable.h"
#include "execute/LineFolders.h"
#include "execute/Moves.h"
#include "execute/RenameTexts.h"
#include "listing/Listing.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Rename.h"

namespace velmor::execute {

namespace {

bool IsErrorText(std::string_view newName) {
    return newName == engine::kReplacementFormatError || newName == engine::kMacroFormatError;
}

// A row whose new name the run applies.
bool HasNewName(const FileEntry& row) {
    return row.selected && !row.newName.empty() && !IsErrorText(row.newName);
}

std::string FolderText(const FileEntry& row) {
    return row.relativePath + "/";
}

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
std::string FixedText(const RenameContext& context, std::string_view text) {
    return engine::FromUtf8(text, context.environment->scheme);
}

// Whether a and b differ at most in the case of ASCII letters: the only names a chain joins, so
// that the recovery of a killed run, which knows no scheme, sees every link of a chain too.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The order of the entries of a run whose new names overlap current names of the selection
// (work: row numbers), and which of them go through a temporary name. An entry whose new name is
// the current name of another one that moves comes right after it, so that the name is free when
// its turn comes; an entry on a cycle of such names cannot wait for a free name and takes a
// temporary one, as does one whose new name is its own (a change of case only) or belongs to a
// selected entry that keeps its name. Two selected entries whose names differ only in case make
// the names ambiguous: then every entry takes a temporary name.
struct OverlapPlan {
    std::vector<std::size_t> order;  // row numbers
    std::vector<bool> temporary;     // by position in order
    std::vector<bool> awaited;       // another entry waits for its name; by position in order
};

OverlapPlan PlanOverlaps(const std::vector<FileEntry>& rows, const std::vector<std::size_t>& work,
                         engine::Scheme scheme, bool orderChains) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    const std::size_t n = work.size();
    OverlapPlan plan{work, std::vector<bool>(n, true), std::vector<bool>(n, false)};
    if (!orderChains) {
        return plan;
    }
    std::vector<std::size_t> workOf(rows.size(), none);
    for (std::size_t w = 0; w < n; ++w) {
        workOf[work[w]] = w;
    }
    std::string key;
    auto keyOf = [&](const FileEntry& row, std::string_view name) -> std::string_view {
        key.assign(row.relativePath);
        key += '/';
        AppendCaseKey(name, scheme, key);
        return key;
    };
    // The mover holding each current name of the selection (none for one that stays).
    KeyTable table;
    table.Reserve(rows.size());
    std::vector<std::size_t> holder;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected) {
            continue;
        }
        const std::size_t at = table.Add(keyOf(rows[i], rows[i].name));
        if (++table.At(at).count > 1) {
            return plan;
        }
        holder.push_back(workOf[i]);
    }
    std::vector<std::size_t> target(n, none);
    std::vector<bool> temporary(n, false);
    for (std::size_t w = 0; w < n; ++w) {
        const FileEntry& row = rows[work[w]];
        const std::size_t at = table.Find(keyOf(row, row.newName));
        if (at == KeyTable::npos) {
            continue;
        }
        const std::size_t h = holder[at];
        if (h == none || h == w || !SameIgnoringAsciiCase(row.newName, rows[work[h]].name)) {
            temporary[w] = true;
        } else {
            target[w] = h;
        }
    }
    auto next = [&](std::size_t w) { return temporary[w] ? none : target[w]; };
    // Cycles: each path is walked once; one that comes back onto itself closes a cycle.
    std::vector<char> state(n, 0);  // 0 not seen, 1 on the path being walked, 2 done
    std::vector<std::size_t> path;
    for (std::size_t s = 0; s < n; ++s) {
        path.clear();
        std::size_t w = s;
        for (; w != none && state[w] == 0; w = next(w)) {
            state[w] = 1;
            path.push_back(w);
        }
        if (w != none && state[w] == 1) {
            for (auto it = std::find(path.begin(), path.end(), w); it != path.end(); ++it) {
                temporary[*it] = true;
            }
        }
        for (const std::size_t p : path) {
            state[p] = 2;
        }
    }
    // Each entry after the one whose name it takes.
    std::vector<bool> awaited(n, false);
    for (std::size_t w = 0; w < n; ++w) {
        if (next(w) != none) {
            awaited[next(w)] = true;
        }
    }
    plan.order.clear();
    plan.temporary.clear();
    plan.awaited.clear();
    std::vector<bool> placed(n, false);
    for (std::size_t s = 0; s < n; ++s) {
        path.clear();
        for (std::size_t w = s; w != none && !placed[w]; w = next(w)) {
            placed[w] = true;
            path.push_back(w);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            plan.order.push_back(work[*it]);
            plan.temporary.push_back(temporary[*it]);
            plan.awaited.push_back(awaited[*it]);
        }
    }
    return plan;
}

// The steps that close every run that got past the dialog.
void CloseRun(RenameContext& context) {
    if (context.window != nullptr) {
        context.window->SetUndoCaption(FixedText(context, UndoCaption(context.history->Depth())));
        context.window->SortList();
    }
}

class Run {
  public:
    explicit Run(RenameContext& context) : c_(context), rows_(*context.rows) {}

    RunResult Direct();
    RunResult TwoPhase();

  private:
    void Status(std::string text, StatusColour colour) {
        statusText_ = std::move(text);
        c_.status->ShowStatus(statusText_, colour);
    }
    void Message(MessageKind kind, const std::string& text) {
        c_.messages->ShowMessage(kind, text);
    }
    // What follows the name of an entry whose rename failed with error.
    std::string FailureText(int error) const {
        return FixedText(c_, error == EOPNOTSUPP ? texts::kNoSafeRename : texts::kRenameFailed);
    }
    // Line i of moves, for row, has got its new name: a folder's node in the tree follows.
    void RenamedFolder(const RecordMoves& moves, std::size_t i, const FileEntry& row) {
        if (row.IsFolder() && c_.window != nullptr) {
            c_.window->RenameFolderNode(row.name, moves.Record().lines[i].newName,
                                        RecordFolderPath(moves.Record().header, moves.FolderNow(i)));
        }
    }
    // The rows below the folders that moved take the relative paths those have now.
    void MoveRowsBelowFolders(const RecordMoves& moves, const std::vector<std::size_t>& rowOf) {
        if (!c_.rowsStayOnShow) {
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
        if (c_.journal == nullptr) {
            return true;
        }
        if (c_.journal->BeginRun(plan) != 0) {
            Message(MessageKind::Error, FixedText(c_, texts::kJournalFailed));
            c_.journal->EndRun();
            return false;
        }
        return true;
    }
    Journal& JournalOrNone() { return c_.journal != nullptr ? *c_.journal : none_; }
    void Finish(RecordMoves& moves) {
        JournalOrNone().EndRun();
        CList left = moves.TakeRemaining();
        if (!left.lines.empty()) {
            c_.history->Push(std::move(left));
        }
    }

    RenameContext& c_;
    std::vector<FileEntry>& rows_;
    Journal none_;
    FolderRenamer renamer_;
    std::string statusText_;
};

RunResult Run::Direct() {
    RunResult result;
    const std::size_t selected = CountSelected(rows_);
    CList plan;
    plan.header = c_.listedFolder;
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
        if (!Record(plan)) {
            result.outcome = RunOutcome::JournalFailed;
            return result;
        }
        RecordMoves moves(std::move(plan), std::vector<Place>(rowOf.size(), Place::Old));
        std::size_t k = 0;
        const std::string total =
            " / " + std::to_string(selected) + FixedText(c_, texts::kFinished);
        const MoveOutcome outcome =
            RunMove(moves, Place::Old, Place::Temp, false, JournalOrNone(), renamer_,
                    [&](std::size_t i, int error) {
                        ++k;
                        FileEntry& row = rows_[rowOf[i]];
                        if (error != 0) {
                            ++result.failed;
                            Message(MessageKind::Error, row.name + FailureText(error));
                            return true;
                        }
                        ++result.renamed;
                        RenamedFolder(moves, i, row);
                        if (c_.rowsStayOnShow) {
                            row.name = moves.Record().lines[i].newName;
                        }
                        statusText_.assign(std::to_string(k)).append(total);
                        c_.status->ShowStatus(statusText_, StatusColour::WindowText);
                        c_.status->ProcessEvents();
                        return true;
                    });
        if (outcome.journalError != 0) {
            Message(MessageKind::Error, FixedText(c_, texts::kJournalFailed));
            result.outcome = RunOutcome::JournalFailed;
        }
        MoveRowsBelowFolders(moves, rowOf);
        Finish(moves);
    }
    if (c_.keepSequenceNumber) {
        c_.settings->start += static_cast<std::int32_t>(selected);
    }
    CloseRun(c_);
    return result;
}

RunResult Run::TwoPhase() {
    RunResult result;
    const std::string suffix =
        TemporarySuffix(c_.clock != nullptr ? c_.clock->Now() : SystemClock().Now());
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
    const OverlapPlan overlaps = PlanOverlaps(rows_, work, c_.environment->scheme, c_.orderChains);
    const std::vector<std::size_t>& rowOf = overlaps.order;
    CList plan;
    plan.header = c_.listedFolder;
    plan.lines.reserve(rowOf.size());
    for (std::size_t w = 0; w < rowOf.size(); ++w) {
        const FileEntry& row = rows_[rowOf[w]];
        plan.lines.push_back(
            {FolderText(row), row.name,
             overlaps.temporary[w]
                 ? TemporaryName(row.newName, suffix, plan.lines.size(), c_.environment->scheme)
                 : std::string(),
             row.newName.Str()});
    }
    result.twoPhase = std::find(overlaps.temporary.begin(), overlaps.temporary.end(), true) !=
                      overlaps.temporary.end();
    if (!Record(plan)) {
        result.outcome = RunOutcome::JournalFailed;
        return result;
    }
    RecordMoves moves(std::move(plan), std::vector<Place>(rowOf.size(), Place::Old));
    Journal& journal = JournalOrNone();

    // A run whose chains all go in order uses no temporary name: it is a direct rename in
    // another order, and its status says so in the direct run's words and colour.
    const StatusColour progressColour =
        result.twoPhase ? StatusColour::LightRed : StatusColour::WindowText;
    if (result.twoPhase) {
        Status(FixedText(c_, texts::kTemporaryReady), progressColour);
        c_.status->ProcessEvents();
    }
    result.outcome = RunOutcome::Renamed;

    std::size_t k = 0;
    const std::string opening = result.twoPhase ? "[ " : "";
    const std::string total = " / " + std::to_string(rowOf.size()) +
                              FixedText(c_, texts::kFinished) + (result.twoPhase ? " ]" : "");
    // An entry that has its new name: its row and folder node follow, and the status counts it.
    auto renamed = [&](std::size_t i) {
        ++k;
        FileEntry& row = rows_[rowOf[i]];
        RenamedFolder(moves, i, row);
        if (c_.rowsStayOnShow) {
            row.name = moves.Record().lines[i].newName;
        }
        statusText_.assign(opening).append(std::to_string(k)).append(total);
        c_.status->ShowStatus(statusText_, progressColour);
        c_.status->ProcessEvents();
    };
    // The first phase takes each entry to its temporary name, or, renamed directly, to its new
    // one. An entry that fails to move holds the name that the rest of its chain waits for:
    // their renames could only fail too, so the phase stops there.
    const MoveOutcome first = RunMove(
        moves, Place::Old, Place::Temp, false, journal, renamer_, [&](std::size_t i, int error) {
            const ChangeLine& line = moves.Record().lines[i];
            if (error != 0) {
                ++result.failed;
                Message(MessageKind::Error, line.folder + line.oldName + FailureText(error));
                return !overlaps.awaited[i];
            }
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
    if (failing == rowOf.size() && !journalFailed && result.twoPhase) {
        const MoveOutcome second = RunMove(moves, Place::Temp, Place::New, false, journal, renamer_,
                                           [&](std::size_t i, int error) {
                                               if (error != 0) {
                                                   failing = i;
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
                    stranded == 0 ? FixedText(c_, texts::kJournalFailed)
                                  : FixedText(c_, texts::kJournalBroke) + std::to_string(stranded) +
                                        FixedText(c_, texts::kLeftUnderTemporaryNames));
        } else {
            const std::string& failingName =
                failing < rowOf.size() ? moves.Record().lines[failing].oldName : std::string();
            Message(MessageKind::Error, failingName + FixedText(c_, texts::kTemporaryRenameFailed));
            if (stranded != 0) {
                Message(MessageKind::Error,
                        std::to_string(stranded) + FixedText(c_, texts::kLeftUnderTemporaryNames));
            }
        }
        Status(FixedText(c_, texts::kTemporaryError), StatusColour::LightRed);
        if (c_.window != nullptr) {
            c_.window->RefreshList();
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
    MoveRowsBelowFolders(moves, rowOf);
    Finish(moves);
    if (c_.keepSequenceNumber) {
        c_.settings->start += static_cast<std::int32_t>(CountSelected(rows_));
    }
    CloseRun(c_);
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

// The rows of the two collision lists, by index, in the order the lists show them.
struct CollisionRows {
    std::vector<std::size_t> inside;
    std::vector<std::size_t> outside;
};

// unlisted: as RenameContext::unlistedFiles.
bool FindCollisionRows(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                       engine::Scheme scheme, const std::vector<listing::UnlistedFile>* unlisted,
                       CollisionRows& report) {
    // Keys are relative path + "/" + case key of the name. The table holds the new names'
    // keys only, marked when they are also the name of a selected entry (in S) or of a file in
    // the same folder (in A; a new name in A but not in S is in O). Looking the other names up
    // in it costs one probe each, where most find nothing.
    constexpr std::uint32_t kSelected = 1;
    constexpr std::uint32_t kOnDisk = 2;
    std::string key;
    auto keyOf = [&](const std::string& relativePath, std::string_view name) -> std::string_view {
        key.assign(relativePath);
        key += '/';
        AppendCaseKey(name, scheme, key);
        return key;
    };

    KeyTable table;
    std::vector<std::pair<std::size_t, std::size_t>> candidates;  // row, entry
    std::vector<std::string> folders{""};
    std::unordered_set<std::string> folderSet{""};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileEntry& row = rows[i];
        if (row.selected && folderSet.insert(row.relativePath).second) {
            folders.push_back(row.relativePath);
        }
        if (HasNewName(row)) {
            if (candidates.empty()) {
                table.Reserve(rows.size() - i);
            }
            const std::size_t at = table.Add(keyOf(row.relativePath, row.newName));
            ++table.At(at).count;
            candidates.emplace_back(i, at);
        }
    }
    // With the files from the listing just made, a row's own name is one on disk, unless it is a
    // folder's (the folders on disk are not counted) or the row lies outside the folders read.
    const bool rowsOnDisk = unlisted != nullptr;
    for (const FileEntry& row : rows) {
        if (row.selected || rowsOnDisk) {
            if (const std::size_t at = table.Find(keyOf(row.relativePath, row.name));
                at != KeyTable::npos) {
                if (row.selected) {
                    table.At(at).flags |= kSelected;
                }
                if (rowsOnDisk && !row.IsFolder() && folderSet.contains(row.relativePath)) {
                    table.At(at).flags |= kOnDisk;
                }
            }
        }
    }
    auto markOnDisk = [&](const std::string& folder, std::string_view name) {
        if (const std::size_t at = table.Find(keyOf(folder, name)); at != KeyTable::npos) {
            table.At(at).flags |= kOnDisk;
        }
    };
    if (rowsOnDisk) {
        for (const listing::UnlistedFile& file : *unlisted) {
            if (folderSet.contains(file.relativePath)) {
                markOnDisk(file.relativePath, file.name);
            }
        }
    } else {
        for (std::size_t f = 0; f < folders.size(); ++f) {
            // Each name is looked at as it is read: a copy of 100,000 names would cost more than
            // the lookups.
            const bool read = platform::VisitFolder(platform::JoinPath(listedFolder, folders[f]),
                                                    [&](std::string_view name, bool isFolder) {
                                                        if (!isFolder) {
                                                            markOnDisk(folders[f], name);
                                                        }
                                                    });
            if (!read && f == 0) {
                return false;
            }
        }
    }

    std::vector<bool> listedOutside(rows.size(), false);
    for (const auto& [i, at] : candidates) {
        const std::uint32_t flags = table.At(at).flags;
        if ((flags & kSelected) != 0) {
            report.inside.push_back(i);
        } else if ((flags & kOnDisk) != 0) {
            report.outside.push_back(i);
            listedOutside[i] = true;
        }
    }
    for (const auto& [i, at] : candidates) {
        if (table.At(at).count > 1 && !listedOutside[i]) {
            report.outside.push_back(i);
            listedOutside[i] = true;
        }
    }
    return true;
}

CollisionReport MakeReport(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                           const CollisionRows& found) {
    CollisionReport report;
    report.folder = listedFolder;
    for (const std::size_t i : found.inside) {
        report.insideOverlaps.push_back(
            {FolderText(rows[i]), rows[i].name, rows[i].newName.Str(), i});
    }
    for (const std::size_t i : found.outside) {
        report.outsideCollisions.push_back(
            {FolderText(rows[i]), rows[i].name, rows[i].newName.Str(), i});
    }
    for (auto* list : {&report.insideOverlaps, &report.outsideCollisions}) {
        std::stable_sort(
            list->begin(), list->end(),
            [](const CollisionRow& a, const CollisionRow& b) { return a.folder < b.folder; });
    }
    return report;
}

}  // namespace

bool FindCollisions(const std::vector<FileEntry>& rows, const std::string& listedFolder,
                    engine::Scheme scheme, CollisionReport& report) {
    CollisionRows found;
    if (!FindCollisionRows(rows, listedFolder, scheme, nullptr, found)) {
        report = CollisionReport();
        report.folder = listedFolder;
        return false;
    }
    report = MakeReport(rows, listedFolder, found);
    return true;
}

namespace {

// Refuses, each with its message, the new names that no entry can have; their rows keep their
// names and take no further part in the run. Returns how many were refused.
std::size_t RefuseUnusableNames(RenameContext& context) {
    std::size_t refused = 0;
    for (FileEntry& row : *context.rows) {
        if (!HasNewName(row) || IsAcceptableNewName(row.newName)) {
            continue;
        }
        std::string shown;
        for (const char c : EscapeField(row.newName)) {
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        context.messages->ShowMessage(MessageKind::Error,
                                      FolderText(row) + row.name + "\n\n'" + shown + "'" +
                                          FixedText(context, texts::kNewNameRefused));
        row.newName.clear();
        ++refused;
    }
    return refused;
}

// ApplyNewNames once every new name left is one an entry can have.
RunResult ApplyUsableNames(RenameContext& context) {
    RunResult result;
    CollisionRows found;
    if (!FindCollisionRows(*context.rows, context.listedFolder, context.environment->scheme,
                           context.unlistedFiles, found)) {
        result.outcome = RunOutcome::FolderMissing;
        return result;
    }
    if (found.inside.empty() && found.outside.empty()) {
        return Run(context).Direct();
    }
    if (found.outside.empty()) {
        return Run(context).TwoPhase();
    }
    const CollisionReport report = MakeReport(*context.rows, context.listedFolder, found);
    const std::optional<CollisionOption> choice = context.collisions->Choose(report);
    if (!choice) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    result.outcome = RunOutcome::NotRenamed;
    switch (*choice) {
        case CollisionOption::Individual:
            context.messages->ShowMessage(MessageKind::Information,
                                          FixedText(context, texts::kIndividualNotReady));
            break;
        case CollisionOption::PrefixUnderscore:
            context.messages->ShowMessage(MessageKind::Information,
                                          FixedText(context, texts::kPrefixNotReady));
            break;
        case CollisionOption::SelectCollisions:
            for (FileEntry& row : *context.rows) {
                row.selected = false;
            }
            for (const CollisionRow& collision : report.outsideCollisions) {
                (*context.rows)[collision.row].selected = true;
            }
            result.outcome = RunOutcome::SelectionChanged;
            return result;
        case CollisionOption::Skip:
            break;
    }
    CloseRun(context);
    return result;
}

}  // namespace

RunResult ApplyNewNames(RenameContext& context) {
    if (platform::FolderHandle(context.listedFolder).Fd() < 0) {
        RunResult result;
        result.outcome = RunOutcome::FolderMissing;
        return result;
    }
    const std::size_t refused = RefuseUnusableNames(context);
    RunResult result = ApplyUsableNames(context);
    result.failed += refused;
    return result;
}

RunResult ExecuteCommand(RenameContext& context) {
    RunResult result;
    std::vector<FileEntry>& rows = *context.rows;
    const auto first =
        std::find_if(rows.begin(), rows.end(), [](const FileEntry& r) { return r.selected; });
    if (first == rows.end()) {
        return result;
    }
    if (first->newName == engine::kReplacementFormatError) {
        context.messages->ShowMessage(MessageKind::Error,
                                      FixedText(context, texts::kReplacementFormatHelp));
        result.outcome = RunOutcome::FormatError;
        return result;
    }
    if (first->newName == engine::kMacroFormatError) {
        result.outcome = RunOutcome::FormatError;
        return result;
    }
    const RenameSettings& settings = *context.settings;
    if (RenamesFiles(settings.ruleCode) || settings.commandsEnabled) {
        result = ApplyNewNames(context);
    } else {
        result.outcome = RunOutcome::OtherRule;
        if (settings.ruleCode == RuleCode::Timestamps && context.changeTimestamps) {
            context.changeTimestamps();
        } else if (settings.ruleCode == RuleCode::Attributes && context.changeAttributes) {
            context.changeAttributes();
        }
    }
    if (context.rowsStayOnShow) {
        engine::UpdateNewNames(rows, *context.settings, context.listedFolder, *context.environment);
    }
    return result;
}

}  // namespace velmor::execute
