/*
 * Carries out the three commands that work with the change history: rename, undo and history. Each
 * checks its options first, opens the history through CommandHistory, does its work, closes the
 * history and then settles its exit status; only a rename with --dry-run leaves the history
 * unopened. Terminal is the user's side of a run: the rename and undo code calls it back with
 * messages, status texts, collisions and the question before an undo. With --json, standard output
 * is kept for Output, and what Terminal would print there goes to standard error.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/EntryJson.h"
#include "cli/Json.h"
#include "cli/ListingOptions.h"
#include "cli/Output.h"
#include "cli/ProgressLine.h"
#include "cli/RuleOptions.h"
#include "engine/Codec.h"
#include "engine/Environment.h"
#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "engine/Text.h"
#include "execute/HistoryFile.h"
#include "execute/HistorySession.h"
#include "execute/NameList.h"
#include "execute/RenameRun.h"
#include "execute/RenameTexts.h"
#include "execute/Undo.h"
#include "listing/Listing.h"
#include "platform/DataFiles.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace velmor::cli {

namespace {

/// Exit status when renames or restores failed, or the history could not be kept.
constexpr int kFailedStatus = 1;
/// Exit status when new names collide with files outside the selection.
constexpr int kCollisionStatus = 3;

// Ends in an empty line because RunRename has the sections of the other options follow it. The
// exit statuses promised here are worked out in ExitStatus and at the end of RunRename, so a
// change there has to be made here too.
constexpr const char* kRenameUsage =
    "Usage: velmor-cli rename [LISTING OPTIONS] [RULE OPTIONS] [--commands TEXT] [--list FILE]\n"
    "                         [--dry-run] [--quiet] [--json | --null] FOLDER\n"
    "\n"
    "Renames the files and folders of FOLDER as the rule names them (what preview shows),\n"
    "never replacing an existing entry. New names that another listed entry has now are\n"
    "renamed in the order they come free (a shifted series), and only where that cannot\n"
    "be (a swap, a change of case) in two steps through temporary names (name.wnHHMM).\n"
    "When a new name is taken by a file that is not listed (hidden, filtered out, or also\n"
    "named by another entry), both collision lists are printed and nothing is renamed.\n"
    "Each run is recorded in the change history before it starts; 'velmor-cli undo'\n"
    "reverses the last one.\n"
    "\n"
    "  --list FILE          new names from FILE ('-': standard input), one line a file:\n"
    "                       old name TAB new name; the first listed entry of that name,\n"
    "                       ignoring case, takes it; entries the list does not name keep\n"
    "                       their names; lines beginning with // are comments\n"
    "  -n, --dry-run        print what preview prints and rename nothing\n"
    "  -q, --quiet          no progress line: on a terminal, standard error shows how far\n"
    "                       a run of more than a second has got\n"
    "\n"
    "With --dry-run, --json and --null give what preview gives. A rename with --json writes\n"
    "one object a line per entry it was to rename (status renamed, failed, rolled_back,\n"
    "stranded or skipped; see the manual page), and every other line to standard error.\n"
    "\n"
    "Exit status: 0 every rename done, 1 one or more failed (each with its message on\n"
    "standard error; a failure in the second step puts every entry back), 2 a bad call or\n"
    "a command text in error, 3 collisions with other files (nothing renamed).\n"
    "\n";

// The whole help of undo: no option section follows, so --json is described here and not by
// kFormatOptionsHelp.
constexpr const char* kUndoUsage =
    "Usage: velmor-cli undo [--yes] [--quiet] [--json]\n"
    "\n"
    "Shows the last rename recorded today and, once confirmed, gives every entry its old\n"
    "name back. On a terminal it asks; --yes confirms without asking (required when\n"
    "standard input is not a terminal); --quiet (-q) shows no progress line on a terminal.\n"
    "--json writes one object a line per entry of the record (status restored, failed,\n"
    "stranded or skipped; see the manual page), and the question and every other line to\n"
    "standard error.\n"
    "\n"
    "Exit status: 0 every entry restored, 1 nothing to undo, not confirmed, or one or more\n"
    "entries not restored (each with its message), 2 a bad call.\n";

constexpr const char* kHistoryUsage =
    "Usage: velmor-cli history\n"
    "\n"
    "Prints today's change history, newest record first, as the history file keeps it: the\n"
    "folder, one line per renamed entry (folder TAB old name TAB temporary name TAB new name),\n"
    "then a line \"!\". In every field \\ is written \\\\, TAB \\t, CR \\r and LF \\n.\n"
    "With --null: the folder, the four fields of each entry and \"!\", each ended by a NUL.\n"
    "With --json: one object per renamed entry (record, the 1st the newest; folder;\n"
    "relative_path, as the history's folder field; old_name; temporary_name or null;\n"
    "new_name).\n"
    "\n";

// Messages: errors on standard error, the rest on standard output. The status line keeps its
// last text, shown once at the end.
class Terminal final : public execute::MessageSink,
                       public execute::StatusSink,
                       public execute::CollisionDialog,
                       public execute::UndoConfirmation {
  public:
    /// scheme: that of the names, in which the undo writes its preview lines; progress: whether
    /// a long run shows how far it has got on a terminal's standard error (not --quiet).
    Terminal(std::FILE* out, std::FILE* err, bool confirmed, engine::Scheme scheme, bool progress)
        : out_(out), err_(err), confirmed_(confirmed), scheme_(scheme), progress_(err, progress) {}

    // The stream is chosen by kind: errors go to err_, the rest to out_, which is itself standard
    // error under --json. The text is written by its length and the line feed is added here, so
    // callers pass text without one.
    void ShowMessage(execute::MessageKind kind, std::string_view text) override {
        // The progress line ends without a line feed, so a message written without this wipe would
        // start right behind it on the same terminal line.
        progress_.Clear();
        std::FILE* stream = kind == execute::MessageKind::Error ? err_ : out_;
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fputc('\n', stream);
    }
    // The text is kept even when the progress line drops it, so Status gives the last text of a
    // run too short to have shown any.
    void ShowStatus(std::string_view text, execute::StatusColour) override {
        status_ = text;
        progress_.Show(status_);
    }
    const std::string& Status() const { return status_; }
    /// The run is over: its progress line goes.
    void EndProgress() { progress_.Clear(); }

    // Prints both groups of the report on err_ and answers with no option at all, since a command
    // line has nobody to pick one.
    std::optional<execute::CollisionOption> Choose(
        const execute::CollisionReport& report) override {
        progress_.Clear();
        namespace texts = execute::texts;
        // The whole report is gathered in one string and written with a single call at the end.
        // Names and folders go through EscapeField, so that a TAB or line feed inside a name
        // cannot be taken for the end of a column or row.
        std::string text =
            execute::EscapeField(report.folder) + FixedText(texts::kCollisionIntro) + "\n";
        // Appends one group: an empty line, the title in brackets with the number of rows, the
        // column heads, then one line per row. A group without rows still prints its title, with
        // the count 0, and its column heads.
        auto list = [&](std::string_view title, const std::vector<execute::CollisionRow>& rows,
                        std::string_view note) {
            text += "\n[" + std::string(title) + "] " + std::to_string(rows.size()) +
                    FixedText(texts::kFilesSuffix) + std::string(note) + "\n";
            text += FixedText(texts::kColumnFolder) + "\t" + FixedText(texts::kColumnName) + "\t" +
                    FixedText(texts::kColumnNewName) + "\n";
            for (const execute::CollisionRow& row : rows) {
                text += execute::EscapeField(row.folder) + "\t" + execute::EscapeField(row.name) +
                        "\t" + execute::EscapeField(row.newName) + "\n";
            }
        };
        list(FixedText(texts::kInsideGroup), report.insideOverlaps,
             " " + FixedText(texts::kInsideNote));
        list(FixedText(texts::kOutsideGroup), report.outsideCollisions, "");
        std::fputs(text.c_str(), err_);
        return std::nullopt;
    }

    // Prints the preview of the undo and then decides, in this order: --yes confirms, a standard
    // input that is no terminal refuses, and otherwise the user is asked. The preview is printed
    // in all three cases, so the output shows what was about to be restored even when the answer
    // is no.
    bool Confirm(const execute::UndoPreview& preview) override {
        progress_.Clear();
        namespace texts = execute::texts;
        std::string text = FixedText(texts::kUndoCaption) + "\n" +
                           execute::EscapeField(preview.folder) + "\n" +
                           FixedText(texts::kUndoQuestion) + "\n" + preview.countText + "\n";
        const std::string arrow = FixedText(texts::kUndoArrow);
        for (const std::string& line : preview.lines) {
            // The arrow's TAB stays; the names around it are written as the history writes them.
            const std::size_t at = line.find(arrow);
            text += execute::EscapeField(line.substr(0, at)) + arrow +
                    execute::EscapeField(line.substr(at + arrow.size())) + "\n";
        }
        text += FixedText(texts::kUndoWarning) + "\n";
        std::fputs(text.c_str(), out_);
        if (confirmed_) {
            return true;
        }
        // Piped input is never read as an answer: a script has to pass --yes, and whatever it
        // feeds to standard input stays unread here.
        if (!isatty(STDIN_FILENO)) {
            std::fputs(
                "velmor-cli: undo: not confirmed (standard input is no terminal; use --yes)\n",
                err_);
            return false;
        }
        std::fputs("OK? [y/N] ", out_);
        // The question has no line feed, so a buffered stream could hold it back while fgets is
        // already waiting for the answer.
        std::fflush(out_);
        char answer[16] = {};
        // End of input or a read error counts as no.
        if (std::fgets(answer, sizeof answer, stdin) == nullptr) {
            return false;
        }
        // Only the first character decides: "y", "Yes" and "yellow" confirm, while an empty line,
        // " y" with a leading space, or anything else does not.
        return answer[0] == 'y' || answer[0] == 'Y';
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
    // Set from --yes by RunUndo; RunRename passes false, as its services hold no confirmation.
    bool confirmed_;
    engine::Scheme scheme_;

    /// A fixed text of the program in the scheme of the names it is printed with.
    std::string FixedText(std::string_view utf8) const { return engine::FromUtf8(utf8, scheme_); }
    // The last text given to ShowStatus; RunRename prints it once the run is over, if it is not
    // empty.
    std::string status_;
    ProgressLine progress_;
};

// Why the history could not be read or written, for a message.
std::string HistoryErrorText(int error) {
    // kHistoryDamaged is the history's own code and is told apart first, since strerror describes
    // only the system's error numbers.
    return error == execute::kHistoryDamaged
               ? "today's history file is damaged or was not written by Velmor"
               : std::strerror(error);
}

// The change history shared with every other Velmor, held by this command from Open to Close.
class CommandHistory {
  public:
    CommandHistory() : session_(platform::UserDataFolder(), true, clock_) {}

    /// Locks and loads; on failure one line has gone to err and the result is the exit status.
    int Open(std::FILE* err) {
        // The checks below go from the special case to the general one: a lock held elsewhere,
        // then no usable data folder, then any other error. In another order the general message
        // would hide the two that tell the user what to do.
        const int error = session_.Begin();
        if (error == EWOULDBLOCK) {
            std::fputs(
                "velmor-cli: another Velmor is changing files; try again when it is "
                "done\n",
                err);
            return kFailedStatus;
        }
        // An error with an empty folder means that no place for the history was found, so the
        // message names the variable that sets it. A variable that is not set is printed as an
        // empty text, because a null pointer must not reach the conversion.
        if (error != 0 && session_.Folder().empty()) {
            const char* home = std::getenv("VELMOR_HOME");
            std::fprintf(err, "velmor-cli: VELMOR_HOME must be an absolute path, not '%s'\n",
                         OneLine(home != nullptr ? home : "").c_str());
            return kFailedStatus;
        }
        if (error != 0) {
            std::fprintf(err, "velmor-cli: cannot use the change history in '%s': %s\n",
                         OneLine(session_.Folder()).c_str(), HistoryErrorText(error).c_str());
            return kFailedStatus;
        }
        // Changes left over from an interrupted run are no failure: the user is told of them and
        // the command goes on with status 0.
        if (session_.Recovered() != 0) {
            std::fprintf(err,
                         "velmor-cli: %zu interrupted change(s) found and recorded; "
                         "'velmor-cli undo' reverses them\n",
                         session_.Recovered());
        }
        return 0;
    }

    /// Saves and unlocks; false (with one line on err) when the history could not be written.
    bool Close(std::FILE* err) {
        // The callers treat the result differently: rename and undo turn an otherwise good status
        // into kFailedStatus, while history lets the printed line be enough.
        if (const int error = session_.End(); error != 0) {
            std::fprintf(err, "velmor-cli: cannot write the change history: %s\n",
                         std::strerror(error));
            return false;
        }
        return true;
    }

    const execute::Clock& Clock() const { return clock_; }
    // Gives the session's own history and not a copy, which lets RunRename move it away once Close
    // has saved it.
    execute::ChangeHistory& History() { return session_.History(); }
    execute::Journal& SessionJournal() { return session_.SessionJournal(); }

  private:
    // Declared before session_ and so built first and destroyed last, because session_ is given
    // the clock in its constructor. Swapping the two would hand over a clock that does not exist
    // yet.
    execute::SystemClock clock_;
    execute::HistorySession session_;
};

// Appends record, the numberth from the newest, to out in format.
void AppendRecord(std::string& out, const execute::CList& record, long long number,
                  engine::Scheme scheme, Format format) {
    if (format == Format::Text) {
        // The "!" line ends the record. The CRs erased next are those of the line ends, leaving LF
        // alone; a CR inside a field is already written as the two characters \r and is not
        // touched.
        std::string text = execute::RecordText(record) + "!\n";
        std::erase(text, '\r');
        out += text;
        return;
    }
    if (format == Format::Null) {
        // A line's folder field starts with "/", so the "!" that ends the record stands apart.
        out.append(record.header).append(1, '\0');
        // Each line gives exactly four strings, an empty temporary name included, so a reader can
        // count them off. A record of two entries is 10 strings: the folder, 2 times 4 fields, and
        // "!".
        for (const execute::ChangeLine& line : record.lines) {
            for (const std::string* field :
                 {&line.folder, &line.oldName, &line.tempName, &line.newName}) {
                out.append(*field).append(1, '\0');
            }
        }
        out.append("!").append(1, '\0');
        return;
    }
    // Number and folder are repeated in every object, so each output line can be read without the
    // others. A record without lines writes nothing, yet the caller has counted it, and the next
    // record keeps its place in the numbering.
    for (const execute::ChangeLine& line : record.lines) {
        JsonObject(scheme)
            .Number("record", number)
            .Text("folder", record.header)
            .Text("relative_path", line.folder)
            .Text("old_name", line.oldName)
            .TextOrNull("temporary_name", line.tempName)
            .Text("new_name", line.newName)
            .AppendLine(out);
    }
}

// The options that rename adds to the shared listing, rule and format options. Only --list takes a
// value; the character is the short form.
constexpr OptionSpec kRenameSpecs[] = {
    {"--list", true}, {"--dry-run", false, 'n'}, {"--quiet", false, 'q'}};

// Appends the rest of in to text, NUL bytes included, since the length comes from fread. An empty
// stream is a success that leaves text as it was.
bool ReadStream(std::FILE* in, std::string& text) {
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, got);
    }
    // fread returns 0 at the end of the input and on an error alike; only ferror tells a complete
    // text from one cut short.
    return std::ferror(in) == 0;
}

// Holds value until the process ends, which gives its memory back at once: freeing the 100,000
// rows of a large run and its record one string at a time would take tens of milliseconds after
// the work is done. The holder stays reachable, so a leak checker does not count it.
template <class T>
void KeepUntilExit(T&& value) {
    // There is one holder for each type T. It is made with new and never deleted, so no destructor
    // runs for it at exit; a plain static vector would free its contents there and lose the whole
    // gain.
    static auto* const kept = new std::vector<std::decay_t<T>>();
    // With an rvalue the contents are moved, not copied, and the caller's own object is left with
    // little to free when it goes out of scope.
    kept->push_back(std::forward<T>(value));
}

// The end of a command that changed files: whether all it wrote got out. A reader that went away
// counts as a failure too, the run being over.
bool Written(Output& output, bool json, std::FILE* out, std::FILE* err) {
    // With --json the objects may still be held by Output, so Finish has to write them. Otherwise
    // Terminal wrote to out through stdio, and what is still in that buffer is pushed out here
    // while a failure can still change the exit status.
    return json ? output.Finish(err) == 0 : std::fflush(out) == 0;
}

// Turns the end of a run into the exit status that the usage text promises. Only a missing folder
// gets its message here, as the other outcomes just map to a number.
int ExitStatus(const execute::RunResult& result, std::FILE* err) {
    using execute::RunOutcome;
    switch (result.outcome) {
        case RunOutcome::FormatError:
            return kUsageStatus;
        case RunOutcome::Cancelled:
            return kCollisionStatus;
        case RunOutcome::FolderMissing:
            std::fputs("velmor-cli: rename: the folder is gone\n", err);
            return kFailedStatus;
        // After a rollback every entry has its old name again, so the run counts as failed
        // whatever the number of failed entries says.
        case RunOutcome::RolledBack:
        case RunOutcome::JournalFailed:
            return kFailedStatus;
        case RunOutcome::Renamed:
            // A run that went through can still have single failures: 100 entries with failed at 3
            // give kFailedStatus, with failed at 0 they give 0.
            return result.failed != 0 ? kFailedStatus : 0;
        // An outcome not named above counts as success, so a new kind of failure needs a case of
        // its own.
        default:
            return 0;
    }
}

}  // namespace

// Everything that can be wrong with the call is checked before the history is opened, so a bad
// call leaves no trace. Then come the lock, the listing, the new names, the run, the closing of
// the history and the report, in that order. With --dry-run the lock is left out and the command
// ends after printing the new names.
int RunRename(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    const std::optional<ParsedArgs> started = StartCommand(
        {"rename",
         {kRenameSpecs, ListingOptionSpecs(), RuleOptionSpecs(), FormatOptionSpecs(true)},
         {kRenameUsage, kListingOptionsHelp, "Rule options:\n", kRuleOptionsHelp,
          kFormatOptionsHelp}},
        args, out, err, ended);
    if (!started) {
        return ended;
    }
    const ParsedArgs& parsed = *started;
    listing::ListingInputs inputs;
    if (const std::string error = ApplyListingOptions(parsed, inputs); !error.empty()) {
        return ReportUsageError(err, error);
    }
    RenameSettings settings;
    if (const std::string error = ApplyRuleOptions(parsed, settings); !error.empty()) {
        return ReportUsageError(err, error);
    }
    const bool dryRun = parsed.Has("--dry-run");
    Format format = Format::Text;
    if (const std::string error = ReadFormat(parsed, format); !error.empty()) {
        return ReportUsageError(err, error);
    }
    // NUL-ended fields are a format for preview rows. A real rename writes either messages or JSON
    // objects, so the option is refused and not silently ignored.
    if (format == Format::Null && !dryRun) {
        return ReportUsageError(err, "rename: --null goes only with --dry-run");
    }
    // Kept apart from an empty text: with an empty list file the optional is set, the name list
    // rule applies, and the list names no entry.
    std::optional<std::string> listText;
    if (const std::string* list = parsed.Last("--list")) {
        listText.emplace();
        // The list is read before the history is opened, so a rename waiting for someone to type
        // on standard input does not keep other runs locked out.
        const bool read = *list == "-" ? ReadStream(stdin, *listText)
                                       : platform::ReadWholeFile(*list, *listText) == 0;
        if (!read) {
            return ReportUsageError(err, "--list: cannot read '" + OneLine(*list) + "'");
        }
        // A list wins over --rule and --commands, which were applied to settings above. With
        // commands switched off, ReportCommandFaults also has nothing to report about a command
        // text that will not run.
        settings.ruleCode = RuleCode::NameList;
        settings.commandsEnabled = false;
    }
    // The lock comes before the listing, so that the plan starts from what any other Velmor did.
    CommandHistory history;
    if (!dryRun) {
        if (const int status = history.Open(err); status != 0) {
            return status;
        }
    }
    const engine::Environment environment = engine::SystemEnvironment();
    std::string folder;
    std::vector<FileEntry> rows;
    // Collects the files of the folder that the listing leaves out; the run is given them below,
    // as a new name may be taken by one of them.
    std::vector<listing::UnlistedFile> unlisted;
    if (const int status =
            ListFolderOperand(parsed, "rename", inputs, environment, folder, rows, err,
                              {.statusColumns = false, .unlistedFiles = &unlisted});
        status != 0) {
        return status;
    }
    const bool nothingToRun = ReportCommandFaults("rename", settings, environment, err);
    engine::UpdateNewNames(rows, settings, folder, environment);
    // Applied after the pass, so the names from the list are the last ones written to the rows
    // before they are printed or renamed.
    if (listText) {
        execute::ApplyNameList(rows, execute::ParseNameList(*listText), environment.scheme);
    }
    // From here on a dry run is a preview: same writer, same exit status. It leaves before
    // Terminal and the request are made, so nothing can be renamed.
    if (dryRun) {
        return WritePreview("rename", rows, nothingToRun, environment.scheme, format, out, err);
    }
    // The reason has already been printed by ReportCommandFaults. Unlike the dry run, which still
    // prints the rows, a real run stops before it starts.
    if (nothingToRun) {
        return kUsageStatus;
    }

    // With --json, standard output holds the objects alone.
    const bool json = format == Format::Json;
    std::FILE* const say = json ? err : out;
    Terminal terminal(say, err, false, environment.scheme, !parsed.Has("--quiet"));
    Output output(out);
    JsonEntries entries(output, environment.scheme);
    // One Terminal fills three roles here, messages, status and collisions, so all of them share
    // the same progress line and can wipe it before they write. Without --json, entries is null.
    const execute::RenameServices services{.environment = &environment,
                                           .history = &history.History(),
                                           .messages = &terminal,
                                           .status = &terminal,
                                           .collisions = &terminal,
                                           .clock = &history.Clock(),
                                           .entries = json ? &entries : nullptr};
    execute::RenameRequest request;
    request.rows = &rows;
    request.settings = &settings;
    request.listedFolder = folder;
    request.journal = &history.SessionJournal();
    request.rowsStayOnShow = false;
    request.unlistedFiles = &unlisted;
    const execute::RunResult result = execute::ExecuteCommand(services, request);
    // Has to come before Close, which may write a line to the same standard error.
    terminal.EndProgress();
    // Closed before the rest of the results is written, so a slow reader of standard output does
    // not keep the history locked. A failure is remembered and affects the exit status only at the
    // very end.
    const bool saved = history.Close(err);

    // A command text in error leaves its error text as the new name of the first selected row,
    // where CommandTextError finds it. Of the two texts it knows, only the macro one is printed
    // here.
    if (result.outcome == execute::RunOutcome::FormatError &&
        CommandTextError(rows) == engine::kMacroFormatError) {
        std::fprintf(err, "velmor-cli: rename: %s\n", engine::kMacroFormatError.data());
    }
    if (!terminal.Status().empty()) {
        std::fprintf(say, "%s\n", terminal.Status().c_str());
    }
    // The status counts the renames tried; say plainly when some of them did not happen.
    if (result.failed != 0) {
        std::fprintf(err, "velmor-cli: rename: %zu %s not renamed\n", result.failed,
                     result.failed == 1 ? "entry" : "entries");
    }
    // Comes after the status line has been printed, so that this line is covered by the flush as
    // well. Lost output outranks the result of the run: even when every rename was done, the
    // status is kOutputFailedStatus.
    if (!Written(output, json, out, err)) {
        return kOutputFailedStatus;
    }
    const int status = ExitStatus(result, err);
    KeepUntilExit(std::move(rows));
    // Allowed only now that Close has saved the history; moved out earlier, it would have been
    // gone when the session came to write it.
    KeepUntilExit(std::move(history.History()));
    // An unsaved history turns only a 0 into a failure. A status that already says more, such as
    // kCollisionStatus, is kept.
    return status == 0 && !saved ? kFailedStatus : status;
}

// Opens the history, lets UndoLastChange show, confirm and reverse the last record through
// Terminal, then closes the history and reports. No folder is listed, since the record itself says
// what to restore.
int RunUndo(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    constexpr OptionSpec kSpecs[] = {{"--yes", false}, {"--quiet", false, 'q'}};
    int ended = 0;
    const std::optional<ParsedArgs> started = StartCommand(
        {"undo", {kSpecs, FormatOptionSpecs(false)}, {kUndoUsage}}, args, out, err, ended);
    if (!started) {
        return ended;
    }
    const ParsedArgs& parsed = *started;
    // A folder is refused because the last record is undone wherever it was made; accepting one
    // would suggest that it chooses the record.
    if (!parsed.operands.empty()) {
        return ReportUsageError(err,
                                "undo: takes no folder, not '" + OneLine(parsed.operands[0]) + "'");
    }
    CommandHistory history;
    if (const int status = history.Open(err); status != 0) {
        return status;
    }
    // Undo computes no new names, so it needs only the scheme of the names and builds no whole
    // Environment.
    const engine::Scheme scheme = engine::SchemeForCodeset(platform::SystemCodeset());
    const bool json = parsed.Has("--json");
    Terminal terminal(json ? err : out, err, parsed.Has("--yes"), scheme, !parsed.Has("--quiet"));
    Output output(out);
    JsonEntries entries(output, scheme);
    // The members are filled by position, so their order here must follow the declaration of
    // UndoContext. The same Terminal stands three times, once for each role it plays.
    execute::UndoContext context{&history.History(),
                                 &history.SessionJournal(),
                                 &terminal,
                                 &terminal,
                                 &terminal,
                                 nullptr,
                                 scheme,
                                 json ? &entries : nullptr};
    const execute::UndoResult result = execute::UndoLastChange(context);
    terminal.EndProgress();
    const bool saved = history.Close(err);
    if (!Written(output, json, out, err)) {
        return kOutputFailedStatus;
    }
    // Restored alone is not enough: 9 of 10 lines put back is still a failure. A refused question
    // or an empty history ends with another outcome and so gives kFailedStatus too.
    const bool complete =
        result.outcome == execute::UndoOutcome::Restored && result.restored == result.lines;
    return complete && saved ? 0 : kFailedStatus;
}

// Prints the records one after another through Output while the history is held, and changes no
// file names. The lock is taken as for a rename, so a run in progress elsewhere makes this command
// give up.
int RunHistory(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    const std::optional<ParsedArgs> started =
        StartCommand({"history", {FormatOptionSpecs(true)}, {kHistoryUsage, kFormatOptionsHelp}},
                     args, out, err, ended);
    if (!started) {
        return ended;
    }
    const ParsedArgs& parsed = *started;
    if (!parsed.operands.empty()) {
        return ReportUsageError(
            err, "history: takes no folder, not '" + OneLine(parsed.operands[0]) + "'");
    }
    Format format = Format::Text;
    if (const std::string error = ReadFormat(parsed, format); !error.empty()) {
        return ReportUsageError(err, error);
    }
    CommandHistory history;
    if (const int status = history.Open(err); status != 0) {
        return status;
    }
    // One record at a time: the day's history may be far larger than what is worth holding.
    Output output(out);
    const engine::Scheme scheme = engine::SchemeForCodeset(platform::SystemCodeset());
    long long number = 0;
    const int readError = history.History().Visit([&](const execute::CList& record) {
        // Counted before the check below, so the number is the record's place from the newest: 1,
        // 2, 3 and so on.
        ++number;
        // The callback has no way to stop Visit, so once the reader has gone the remaining records
        // are passed over without being put into text.
        if (!output.ReaderGone()) {
            AppendRecord(output.Buffer(), record, number, scheme, format);
            output.Flush();
        }
    });
    const int written = output.Finish(err);
    history.Close(err);
    // A read error outranks the state of the output. The records visited before it have been
    // handed to Output already, so a partial listing can stand before this message.
    if (readError != 0) {
        std::fprintf(err, "velmor-cli: cannot read the history: %s\n",
                     HistoryErrorText(readError).c_str());
        return kFailedStatus;
    }
    return written;
}

}  // namespace velmor::cli
