#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/RuleOptions.h"
#include "engine/Environment.h"
#include "engine/NewNamePass.h"
#include "listing/FolderScan.h"
#include "listing/NaturalOrder.h"
#include "model/RenameSettings.h"
#include "platform/FileSystem.h"

namespace velmor::cli {

namespace {

constexpr const char* kPreviewUsage =
    "Usage: velmor-cli preview [--recursive] [RULE OPTIONS] FOLDER\n"
    "\n"
    "Shows the new names the rule would give the files and folders of FOLDER (the current\n"
    "folder is \".\"), without renaming anything. Hidden entries are left out. One line per\n"
    "entry, in name order (folders first, numbers inside names by value):\n"
    "  relative path TAB name TAB new name\n"
    "The relative path is empty in FOLDER itself and \"/sub/dir\" below it; the new name is\n"
    "empty when the name would not change.\n"
    "\n"
    "Options:\n"
    "  --recursive          also list every subfolder, depth first\n";

std::vector<OptionSpec> PreviewSpecs() {
    std::vector<OptionSpec> specs{{"--help", false}, {"--recursive", false}};
    const auto rules = RuleOptionSpecs();
    specs.insert(specs.end(), rules.begin(), rules.end());
    return specs;
}

// Writes the rows in one go per chunk; names are passed on byte for byte.
bool WriteRows(const std::vector<FileEntry>& rows, std::FILE* out) {
    std::string buffer;
    buffer.reserve(1 << 16);
    for (const FileEntry& row : rows) {
        if (!row.selected) {
            continue;
        }
        buffer += row.relativePath;
        buffer += '\t';
        buffer += row.name;
        buffer += '\t';
        buffer += row.newName;
        buffer += '\n';
        if (buffer.size() >= (1 << 16)) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) {
                return false;
            }
            buffer.clear();
        }
    }
    if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) {
        return false;
    }
    return std::fflush(out) == 0;
}

}  // namespace

int RunPreview(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    const std::vector<OptionSpec> specs = PreviewSpecs();
    const ParsedArgs parsed = ParseArgs(args, specs);
    if (!parsed.error.empty()) {
        return ReportUsageError(err, parsed.error + " (see velmor-cli preview --help)");
    }
    if (parsed.Has("--help")) {
        std::fputs(kPreviewUsage, out);
        std::fputs(kRuleOptionsHelp, out);
        return 0;
    }
    RenameSettings settings;
    if (const std::string error = ApplyRuleOptions(parsed, settings); !error.empty()) {
        return ReportUsageError(err, error);
    }
    if (parsed.operands.empty()) {
        return ReportUsageError(err, "preview: no folder given (see velmor-cli preview --help)");
    }
    if (parsed.operands.size() > 1) {
        return ReportUsageError(
            err, "preview: one folder only, not also '" + OneLine(parsed.operands[1]) + "'");
    }

    const std::string folder = listing::AbsoluteFolderPath(parsed.operands[0]);
    auto rows = listing::ScanFolder(folder, parsed.Has("--recursive"));
    if (!rows) {
        const std::string shown = "'" + OneLine(parsed.operands[0]) + "'";
        return ReportUsageError(err, platform::EntryExists(folder)
                                         ? "cannot read the folder " + shown
                                         : "no such folder " + shown);
    }
    const engine::Environment environment = engine::SystemEnvironment();
    listing::SortByName(*rows, listing::NameCollator(environment.scheme));
    for (FileEntry& row : *rows) {
        row.selected = true;
    }
    engine::UpdateNewNames(*rows, settings, folder, environment);

    if (!WriteRows(*rows, out)) {
        std::fputs("velmor-cli: cannot write the output\n", err);
        return kOutputFailedStatus;
    }
    return 0;
}

}  // namespace velmor::cli
