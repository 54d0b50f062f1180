/*
 * Carries out the preview command: the options are read into listing inputs, an output format and
 * rename settings, the folder is listed into rows, the new names are computed into those same
 * rows, and the rows are printed. Every step that fails ends the command with its own exit status,
 * so the folder is listed only after the whole command line has been accepted. The change history
 * is not opened here.
 */
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ListingOptions.h"
#include "cli/RuleOptions.h"
#include "engine/Environment.h"
#include "engine/NewNamePass.h"
#include "listing/Listing.h"
#include "model/RenameSettings.h"

namespace velmor::cli {

namespace {

constexpr const char* kPreviewUsage =
    "Usage: velmor-cli preview [LISTING OPTIONS] [RULE OPTIONS] FOLDER\n"
    "\n"
    "Shows the new names the rule would give the files and folders of FOLDER (the current\n"
    "folder is \".\"), without renaming anything. FOLDER is listed as the window lists it\n"
    "(hidden entries left out unless --show-hidden), one line per entry in display order\n"
    "(by default by name: folders first, numbers inside names by value):\n"
    "  relative path TAB name TAB new name\n"
    "The relative path is empty in FOLDER itself and \"/sub/dir\" below it; the new name is\n"
    "empty when the name would not change. In every field \\ is written \\\\, a line feed\n"
    "\\n and a TAB \\t; other bytes as they are.\n"
    "\n";

}  // namespace

int RunPreview(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    int ended = 0;
    // When started comes back empty, ended holds the exit status to return.
    const std::optional<ParsedArgs> started =
        StartCommand({"preview",
                      {ListingOptionSpecs(), RuleOptionSpecs(), FormatOptionSpecs(true)},
                      {kPreviewUsage, kListingOptionsHelp, kRuleOptionsHelp, kFormatOptionsHelp}},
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
    RenameSettings settings;
    if (const std::string error = ApplyRuleOptions(parsed, settings); !error.empty()) {
        return ReportUsageError(err, error);
    }
    const engine::Environment environment = engine::SystemEnvironment();
    std::string folder;
    std::vector<FileEntry> rows;
    if (const int status = ListFolderOperand(parsed, "preview", inputs, environment, folder, rows,
                                             err, {.statusColumns = false});
        status != 0) {
        return status;
    }
    // A true result does not stop the preview. The rows are still computed and printed, and only
    // then does WritePreview turn it into kUsageStatus, so the call has to stand before the pass
    // but its result is used after it.
    const bool nothingToRun = ReportCommandFaults("preview", settings, environment, err);
    engine::UpdateNewNames(rows, settings, folder, environment);
    return WritePreview("preview", rows, nothingToRun, environment.scheme, format, out, err);
}

}  // namespace velmor::cli
