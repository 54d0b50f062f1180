/*
 * Turns the listing options into listing inputs, lists one folder with them and writes rows in one
 * of three formats. A command calls ApplyListingOptions first and passes the filled inputs to
 * ListFolderOperand; it then acts on the rows or gives them to WriteRows. ApplyListingOptions
 * returns an error as text for the caller to report, while ListFolderOperand reports its own and
 * returns the exit status.
 */
#include "cli/ListingOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "engine/Text.h"
#include "listing/ColumnText.h"
#include "listing/NaturalOrder.h"
#include "platform/FileSystem.h"
#include "platform/FolderReader.h"
#include "platform/Locale.h"
#include "platform/MimeDatabase.h"

namespace velmor::cli {

namespace {

// Appends text so that a line of TAB-separated fields still reads as one row.
void AppendField(std::string& out, std::string_view text, engine::Scheme scheme,
                 std::vector<engine::ByteKind>& kinds) {
    // Nearly every field has none of the three bytes and is copied whole, without working out
    // which of its bytes belong to multibyte characters.
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return c == '\\' || c == '\n' || c == '\t'; })) {
        out += text;
        return;
    }
    // The vector belongs to the caller, which passes the same one for every field so that its
    // memory can be reused.
    engine::ByteKinds(text, scheme, kinds);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // In Shift-JIS the second byte of a character can be 0x5C, the code of the backslash.
        // Doubling it would spoil the character, so only single bytes reach the switch.
        if (kinds[i] != engine::ByteKind::Single) {
            out += c;
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
}

// The second value tells whether the option takes a value; the third, where given, is its
// one-letter form.
constexpr OptionSpec kListingSpecs[] = {
    {"--recursive", false, 'r'},
    {"--filter", true},
    {"--show-hidden", false},
    {"--no-folders", false},
    {"--bytes", false},
    {"--seconds", false},
    {"--sort", true},
};

// The key of column in a JSON row.
std::string_view JsonKey(Column column) {
    switch (column) {
        case Column::Name:
            return "name";
        case Column::NewName:
            return "new_name";
        case Column::Size:
            return "size";
        case Column::RelativePath:
            return "relative_path";
        case Column::Type:
            return "type";
        case Column::Modified:
            return "modified";
        case Column::Attributes:
            return "attributes";
    }
    return "";
}

// The columns of the list; SortKey is a column's index plus one.
constexpr int kColumnCount = 7;

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source only.
const char* const kListingOptionsHelp =
    "Listing options:\n"
    "  -r, --recursive      also list every subfolder, depth first\n"
    "  --filter TEXT        only names that contain TEXT, ignoring case (* and ? are\n"
    "                       wildcards); a TEXT beginning with / is a regular expression\n"
    "  --show-hidden        also list hidden and system entries\n"
    "  --no-folders         list no folders as rows (subfolders are still searched)\n"
    "  --bytes              sizes in bytes instead of kilobytes\n"
    "  --seconds            modified times with seconds\n"
    "  --sort KEY           column number and direction: 1 name, 2 new name, 3 size,\n"
    "                       4 relative path, 5 type, 6 modified, 7 attributes; negative for\n"
    "                       descending (default 1); folders always come first\n";

std::span<const OptionSpec> ListingOptionSpecs() {
    // The span refers to a static array, so it stays valid for the whole run.
    return kListingSpecs;
}

std::string ApplyListingOptions(const ParsedArgs& parsed, listing::ListingInputs& inputs) {
    // Plain flags are written whether given or not, but the filter and sort fields only when their
    // option is present, so those keep the values the caller's inputs came with.
    inputs.subfolders = parsed.Has("--recursive");
    if (const std::string* filter = parsed.Last("--filter")) {
        // Set whenever --filter is given, together with its text.
        inputs.patternMode = true;
        inputs.filterText = *filter;
    }
    // This field and the next have the opposite sense of their options, hence the negation.
    inputs.hideHiddenAndSystem = !parsed.Has("--show-hidden");
    inputs.showFolders = !parsed.Has("--no-folders");
    inputs.sizeInBytes = parsed.Has("--bytes");
    inputs.timeWithSeconds = parsed.Has("--seconds");
    if (const std::string* sort = parsed.Last("--sort")) {
        std::string error;
        const auto key = ReadIntegerOption("--sort", *sort, -kColumnCount, kColumnCount, error);
        if (!key) {
            return error;
        }
        // The range from -7 to 7 lets 0 through, but 0 names no column and has no direction. A key
        // of -3 passes and means size, descending.
        if (*key == 0) {
            return "--sort: must be a column from 1 to 7, or -1 to -7 for descending, not 0";
        }
        inputs.sortKey = *key;
    }
    return {};
}

int ListFolderOperand(const ParsedArgs& parsed, std::string_view command,
                      const listing::ListingInputs& inputs, const engine::Environment& environment,
                      std::string& folder, std::vector<FileEntry>& rows, std::FILE* err,
                      const ListingUse& use) {
    const std::string name(command);
    if (parsed.operands.empty()) {
        return ReportUsageError(err,
                                name + ": no folder given (see velmor-cli " + name + " --help)");
    }
    if (parsed.operands.size() > 1) {
        return ReportUsageError(
            err, name + ": one folder only, not also '" + OneLine(parsed.operands[1]) + "'");
    }
    // Set before the listing is tried, so folder holds a path even when the call fails; callers
    // use it only after status 0.
    folder = listing::AbsoluteFolderPath(parsed.operands[0]);

    auto database = std::make_shared<const platform::MimeDatabase>(
        platform::MimeDatabase::DefaultDataFolders(), platform::MessagesLanguage());
    listing::FileTypeNamer types(database, environment.scheme);
    const listing::NameCollator collator(environment.scheme);
    // The services hold plain pointers to types, collator and the regex owned by environment. All
    // of them have to live until ListFolder returns.
    listing::ListingServices services;
    services.scheme = environment.scheme;
    services.regex = environment.regex.get();
    services.types = &types;
    services.collator = &collator;
    services.statusColumns = use.statusColumns;
    services.unlistedFiles = use.unlistedFiles;
    const std::optional<listing::ListingOutcome> outcome =
        listing::ListFolder(folder, inputs, services, rows);
    // An empty outcome carries no cause, so the cause is asked for separately. Any error other
    // than the two named gives the general message.
    if (!outcome) {
        // Shows the folder as it was typed, while the check below uses the absolute path.
        const std::string shown = "'" + OneLine(parsed.operands[0]) + "'";
        const int error = platform::FolderAccessError(folder);
        return ReportUsageError(err, error == ENOENT    ? "no such folder " + shown
                                     : error == ENOTDIR ? "not a folder " + shown
                                                        : "cannot read the folder " + shown);
    }
    // Rows missing from a folder read part way would leave files out of a run, and out of the
    // check that no new name is taken: nothing is listed or changed from such a listing.
    if (outcome->unread) {
        // Path and cause come from the outcome, so the message names the folder that could not be
        // read rather than the operand.
        return ReportUsageError(err, "cannot read the folder '" + OneLine(outcome->unread->path) +
                                         "': " + std::strerror(outcome->unread->error));
    }
    // The commands act on every row they list, as the window does with all rows selected.
    for (FileEntry& row : rows) {
        row.selected = true;
    }
    return 0;
}

int WriteRows(const std::vector<FileEntry>& rows, std::initializer_list<Column> columns,
              engine::Scheme scheme, Format format, std::FILE* out, std::FILE* err) {
    Output output(out);
    std::string& buffer = output.Buffer();
    // Kept outside the loop so that all fields share one vector.
    std::vector<engine::ByteKind> kinds;
    for (const FileEntry& row : rows) {
        // Stops early once the reader has gone, as when piped into head. After any other failed
        // write the loop runs on, and Output discards what is added.
        if (output.ReaderGone()) {
            break;
        }
        if (format == Format::Json) {
            JsonObject object(scheme);
            for (const Column column : columns) {
                // An empty new name means that the name stays.
                if (column == Column::NewName) {
                    object.TextOrNull(JsonKey(column), ColumnText(row, column));
                } else {
                    object.Text(JsonKey(column), ColumnText(row, column));
                }
            }
            object.AppendLine(buffer);
        } else if (format == Format::Null) {
            // Nothing marks the end of a row in this format: a reader has to count fields, so with
            // six columns the seventh text starts the second row.
            for (const Column column : columns) {
                buffer += ColumnText(row, column);
                // Appended as a character: as the string literal "\0" it would add nothing.
                buffer += '\0';
            }
        } else {
            for (auto column = columns.begin(); column != columns.end(); ++column) {
                // The TAB goes before every field but the first, so a line does not end in one.
                if (column != columns.begin()) {
                    buffer += '\t';
                }
                AppendField(buffer, ColumnText(row, *column), scheme, kinds);
            }
            buffer += '\n';
        }
        // Called between rows only, so each chunk written ends at the end of a row.
        output.Flush();
    }
    // Writes what is left in the buffer. The status also covers earlier chunks, because Output
    // remembers a failure.
    return output.Finish(err);
}

}  // namespace velmor::cli
