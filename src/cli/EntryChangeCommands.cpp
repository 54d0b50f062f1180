/*
 * Runs the two commands that change listed entries in place, one setting last-write times and one
 * setting attributes, and turns the outcome into an exit status. RunStamp and RunAttrib check
 * their own options first, so a bad value is reported before the folder is listed. Each then hands
 * ChangeListedRows a callback that makes the change. ChangeListedRows lists the folder, builds the
 * target that the callback works on and passes the outcome to Finish. With --json the messages
 * move to the error stream, so that they do not mix with the objects.
 */
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/EntryJson.h"
#include "cli/ListingOptions.h"
#include "cli/Output.h"
#include "engine/Environment.h"
#include "execute/EntryChanges.h"
#include "listing/Listing.h"
#include "listing/NaturalOrder.h"

// velmor-cli stamp and attrib: the timestamp and attribute rules on every listed row.

namespace velmor::cli {

namespace {

/// Exit status when one or more entries could not be changed.
constexpr int kChangeFailedStatus = 1;

// This text repeats facts held in the code below: the ranges of --step are those ReadStep checks,
// and status 1 is kChangeFailedStatus. Change them together.
constexpr const char* kStampUsage =
    "Usage: velmor-cli stamp [LISTING OPTIONS] --time \"yyyy/mm/dd hh:nn\" [--step H:M:S]\n"
    "                        [--json] FOLDER\n"
    "\n"
    "Sets the last-write time of every entry of FOLDER that the listing shows (the current\n"
    "folder is \".\"), in display order: files, folders and symbolic links, each itself. The\n"
    "first entry gets the time given, each next one the time of the one before plus the step.\n"
    "Times are kept as the DOS date form keeps them: years 1980 to 2107, seconds rounded down\n"
    "to even. A local time that a clock change skips is not set. A read-only file is not\n"
    "stamped (clear its read-only attribute first); the access time stays. This cannot be\n"
    "undone.\n"
    "\n"
    "Options:\n"
    "  --time TEXT          the local date and time of the first entry, as yyyy/mm/dd hh:nn\n"
    "                       (required)\n"
    "  --step H:M:S         added after each entry stamped: hours 0-23, minutes 0-59,\n"
    "                       seconds 0-59 (default 0:0:0); an entry that fails adds nothing\n"
    "  --json               one object a line per entry (status stamped or failed, with the\n"
    "                       modified time it shows now; see the manual page), and every\n"
    "                       other line to standard error\n"
    "\n"
    "Each entry that cannot be stamped gives its message on standard error; the number stamped\n"
    "is shown on standard output. Exit status: 0 when every entry was stamped, 1 when one or\n"
    "more were not, 2 for a bad call.\n"
    "\n";

// The four switches described here also stand in kAttribSpecs and in the options table of
// RunAttrib; a further one has to be added in all three places.
constexpr const char* kAttribUsage =
    "Usage: velmor-cli attrib [LISTING OPTIONS] [--readonly on|off] [--hidden on|off]\n"
    "                         [--archive on|off] [--system on|off] [--json] FOLDER\n"
    "\n"
    "Sets the attributes of every file of FOLDER that the listing shows (the current folder is\n"
    "\".\"), in display order; folders are left as they are. An attribute not given stays as\n"
    "each file has it; any attribute other than these four that a file kept is dropped.\n"
    "Read-only is the owner's write permission: on takes every write permission away, off\n"
    "gives the owner's back (and the group's and others' as far as the umask allows). Hidden,\n"
    "archive and system are kept in the extended attribute user.DOSATTRIB, as Samba keeps\n"
    "them; a file system without extended attributes refuses them. A name beginning with \".\"\n"
    "stays hidden whatever --hidden says (list such files with --show-hidden). A symbolic link\n"
    "has neither permissions nor extended attributes of its own: changing them fails. This\n"
    "cannot be undone.\n"
    "\n"
    "Options:\n"
    "  --readonly on|off    set or clear read-only\n"
    "  --hidden on|off      set or clear hidden\n"
    "  --archive on|off     set or clear archive\n"
    "  --system on|off      set or clear system\n"
    "  --json               one object a line per file (status changed or failed, with the\n"
    "                       attributes it has now; see the manual page), and every other\n"
    "                       line to standard error\n"
    "\n"
    "Each file that cannot be changed gives its message on standard error; the number changed\n"
    "is shown on standard output. Exit status: 0 when every file was changed, 1 when one or\n"
    "more were not, 2 for a bad call.\n"
    "\n";

// The second value tells whether the option is followed by a value, as both of these are.
constexpr OptionSpec kStampSpecs[] = {{"--time", true}, {"--step", true}};
constexpr OptionSpec kAttribSpecs[] = {
    {"--readonly", true}, {"--hidden", true}, {"--archive", true}, {"--system", true}};

// Errors on standard error, the rest on standard output, each message ended by a line feed.
class TerminalMessages final : public execute::MessageSink {
  public:
    // The streams are borrowed: nothing here closes them, and they must stay open for as long as
    // messages can arrive.
    TerminalMessages(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    void ShowMessage(execute::MessageKind kind, std::string_view text) override {
        // Every kind other than Error goes to out_, and with --json ChangeListedRows passes err
        // for that stream as well.
        std::FILE* stream = kind == execute::MessageKind::Error ? err_ : out_;
        // A string_view need not end in a NUL, so the text is written by its size.
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fputc('\n', stream);
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
};

// One field of the step: decimal digits only, within 0..hi.
std::optional<int> StepField(std::string_view text, int hi) {
    // At most two digits keeps value at 99 or less, so the sum below cannot overflow. One digit is
    // enough: "5" and "05" both give 5.
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        // Signs and blanks are refused here too: "+5" fails at its first character.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // For "47" value goes from 0 to 4 and then to 4 * 10 + 7 = 47.
        value = value * 10 + (c - '0');
    }
    return value <= hi ? std::optional<int>(value) : std::nullopt;
}

// Splits at the first two colons and lets StepField judge each part. For "1:30:5" first is 1 and
// second is 4, which gives the fields "1", "30" and "5". One bad field refuses the whole step.
std::optional<execute::TimestampStep> ReadStep(std::string_view text) {
    const std::size_t first = text.find(':');
    // When there is no first colon, npos is carried over, because npos + 1 would wrap to 0 and
    // start the search again from the beginning. The one test below then covers either colon
    // missing.
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto hours = StepField(text.substr(0, first), 23);
    const auto minutes = StepField(text.substr(first + 1, second - first - 1), 59);
    // This field takes all that follows the second colon, so a third colon is refused: "1:2:3:4"
    // passes "3:4" on, which is too long for StepField.
    const auto seconds = StepField(text.substr(second + 1), 59);
    if (!hours || !minutes || !seconds) {
        return std::nullopt;
    }
    return execute::TimestampStep{*hours, *minutes, *seconds};
}

// Flushes what the run wrote and picks the exit status. A failed write outranks failed entries: it
// gives kOutputFailedStatus even when outcome.failed is above 0.
int Finish(const execute::EntryChangeOutcome& outcome, Output& output, bool json, std::FILE* out,
           std::FILE* err) {
    // A reader gone counts as a failed write: the changes are made by now.
    if (json ? output.Finish(err) != 0 : std::fflush(out) != 0) {
        // Output::Finish prints this line itself for a failed write and stays silent when the
        // reader is gone, so only the plain stream needs it here.
        if (!json) {
            std::fputs("velmor-cli: cannot write the output\n", err);
        }
        return kOutputFailedStatus;
    }
    // A run that sets outcome.ended gives status 1 even if no entry was counted as failed.
    return outcome.failed > 0 || outcome.ended ? kChangeFailedStatus : 0;
}

/// Lists the folder operand with every row selected, makes change on those rows and gives the
/// exit status: that of a bad listing option or folder, else that of the change. With --json,
/// each entry's outcome is an object on out, showing valueKey, and the messages go to err.
int ChangeListedRows(
    const ParsedArgs& parsed, std::string_view command, std::string_view valueKey, std::FILE* out,
    std::FILE* err,
    const std::function<execute::EntryChangeOutcome(const execute::EntryChangeTarget&,
                                                    const listing::ListingInputs&)>& change) {
    // Filled from the options, then used twice: by the listing and by the callback, which can read
    // display choices from it.
    listing::ListingInputs inputs;
    if (const std::string error = ApplyListingOptions(parsed, inputs); !error.empty()) {
        return ReportUsageError(err, error);
    }
    // One environment serves the listing, the collator, the JSON and the target, so that names are
    // read in the same scheme throughout.
    const engine::Environment environment = engine::SystemEnvironment();
    std::string folder;
    std::vector<FileEntry> rows;
    // A status other than 0 returns before change is called, so a folder that cannot be listed
    // completely is left untouched.
    if (const int status =
            ListFolderOperand(parsed, command, inputs, environment, folder, rows, err);
        status != 0) {
        return status;
    }
    const listing::NameCollator collator(environment.scheme);
    const bool json = parsed.Has("--json");
    TerminalMessages messages(json ? err : out, err);
    // Made in both modes but handed on only with --json. Without it the buffer stays empty and
    // Finish flushes out directly.
    Output output(out);
    // The entries object keeps valueKey as a view; both callers pass a string literal, which
    // outlasts it.
    JsonEntries entries(output, environment.scheme, valueKey);
    // The target points at locals of this function (rows, collator, messages, entries), so it is
    // good only for the duration of the call to change.
    const execute::EntryChangeTarget target{folder,
                                            &rows,
                                            inputs.sortKey,
                                            &collator,
                                            environment.scheme,
                                            &messages,
                                            json ? &entries : nullptr};
    // The change runs while the arguments are evaluated, so all entries are done before Finish
    // flushes and picks the status.
    return Finish(change(target, inputs), output, json, out, err);
}

}  // namespace

int RunStamp(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    const std::optional<ParsedArgs> started =
        StartCommand({"stamp",
                      {ListingOptionSpecs(), kStampSpecs, FormatOptionSpecs(false)},
                      {kStampUsage, kListingOptionsHelp}},
                     args, out, err, ended);
    if (!started) {
        // StartCommand has left the status in ended; there are no parsed arguments to go on with.
        return ended;
    }
    const ParsedArgs& parsed = *started;
    const std::string* time = parsed.Last("--time");
    if (time == nullptr) {
        return ReportUsageError(err, "stamp: --time is required (see velmor-cli stamp --help)");
    }
    // The text is only checked here and the parsed value dropped: ChangeTimestamps is given the
    // text itself.
    if (!execute::ParseTimestampText(*time)) {
        return ReportUsageError(err, "--time: '" + OneLine(*time) +
                                         "' is not a date and time of the form yyyy/mm/dd hh:nn");
    }
    // Without --step this default value is what gets passed on, so it has to agree with the 0:0:0
    // that the usage text promises.
    execute::TimestampStep step;
    if (const std::string* stepText = parsed.Last("--step")) {
        const auto read = ReadStep(*stepText);
        if (!read) {
            return ReportUsageError(err, "--step: '" + OneLine(*stepText) +
                                             "' is not H:M:S with hours 0-23, minutes 0-59 and "
                                             "seconds 0-59");
        }
        step = *read;
    }
    return ChangeListedRows(
        parsed, "stamp", "modified", out, err,
        [&](const execute::EntryChangeTarget& target, const listing::ListingInputs& inputs) {
            // The callback refers to time and step of this call, which still exist because
            // ChangeListedRows runs it before returning. The --seconds choice of the listing goes
            // along with the change.
            return execute::ChangeTimestamps(*time, step, inputs.timeWithSeconds, target);
        });
}

int RunAttrib(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    const std::optional<ParsedArgs> started =
        StartCommand({"attrib",
                      {ListingOptionSpecs(), kAttribSpecs, FormatOptionSpecs(false)},
                      {kAttribUsage, kListingOptionsHelp}},
                     args, out, err, ended);
    if (!started) {
        return ended;
    }
    const ParsedArgs& parsed = *started;
    // A switch whose option is not given keeps its default value, which has to mean that the
    // attribute stays as it is.
    execute::AttributeSwitches switches;
    // Pairs each option with the field it sets, so that one loop checks and stores all four.
    const std::pair<std::string_view, execute::AttributeSwitch*> options[] = {
        {"--readonly", &switches.readOnly},
        {"--hidden", &switches.hidden},
        {"--archive", &switches.archive},
        {"--system", &switches.system},
    };
    // Values are checked in the order of the table, not of the command line: with "--system x
    // --hidden y" the error names --hidden. Case matters, so "On" is refused.
    for (const auto& [name, state] : options) {
        if (const std::string* value = parsed.Last(name)) {
            if (*value != "on" && *value != "off") {
                return ReportUsageError(
                    err, std::string(name) + ": must be on or off, not '" + OneLine(*value) + "'");
            }
            *state =
                *value == "on" ? execute::AttributeSwitch::Set : execute::AttributeSwitch::Clear;
        }
    }
    return ChangeListedRows(
        parsed, "attrib", "attributes", out, err,
        [&](const execute::EntryChangeTarget& target, const listing::ListingInputs&) {
            // Unlike the time change, this one needs nothing from the listing inputs, so that
            // parameter has no name.
            return execute::ChangeAttributes(switches, target);
        });
}

}  // namespace velmor::cli
