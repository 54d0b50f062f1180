/*
 * Prints the listing of one folder and changes nothing. RunList checks the listing options and
 * then the output format, so a bad option is reported before the folder is read; it then lists the
 * folder into rows and hands them to WriteRows, whose result is the exit status.
 */
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ListingOptions.h"
#include "engine/Environment.h"
#include "listing/Listing.h"

namespace velmor::cli {

namespace {

// The line of fields has to match the columns that RunList passes to WriteRows, and the escapes
// those of AppendField.
constexpr const char* kListUsage =
    "Usage: velmor-cli list [LISTING OPTIONS] FOLDER\n"
    "\n"
    "Lists the files and folders of FOLDER (the current folder is \".\") as the Velmor window\n"
    "shows them, one line per entry in display order:\n"
    "  name TAB size TAB relative path TAB type TAB modified TAB attributes\n"
    "The relative path is empty in FOLDER itself and \"/sub/dir\" below it. Attributes are\n"
    "DRHAS (folder, read-only, hidden, archive, system), \"-\" for each one absent. In every\n"
    "field \\ is written \\\\, a line feed \\n and a TAB \\t; other bytes as they are.\n"
    "\n";

}  // namespace

int RunList(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    const std::optional<ParsedArgs> started =
        StartCommand({"list",
                      {ListingOptionSpecs(), FormatOptionSpecs(true)},
                      {kListUsage, kListingOptionsHelp, kFormatOptionsHelp}},
                     args, out, err, ended);
    if (!started) {
        return ended;
    }
    const ParsedArgs& parsed = *started;
    listing::ListingInputs inputs;
    if (const std::string error = ApplyListingOptions(parsed, inputs); !error.empty()) {
        return ReportUsageError(err, error);
    }
    Format format = Format::Text;
    if (const std::string error = ReadFormat(parsed, format); !error.empty()) {
        return ReportUsageError(err, error);
    }
    const engine::Environment environment = engine::SystemEnvironment();
    std::string folder;
    std::vector<FileEntry> rows;
    // This also marks the rows as selected, which makes no difference here: WriteRows writes every
    // row.
    if (const int status =
            ListFolderOperand(parsed, "list", inputs, environment, folder, rows, err);
        status != 0) {
        return status;
    }

    // The order here is the order of the fields in all three formats. The new name is left out, as
    // a plain listing proposes none.
    return WriteRows(rows,
                     {Column::Name, Column::Size, Column::RelativePath, Column::Type,
                      Column::Modified, Column::Attributes},
                     environment.scheme, format, out, err);
}

}  // namespace velmor::cli
