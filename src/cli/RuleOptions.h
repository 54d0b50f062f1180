#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Output.h"
#include "engine/Environment.h"
#include "engine/Text.h"
#include "model/FileEntry.h"
#include "model/RenameSettings.h"

namespace velmor::cli {

/// The options that set the rule settings, shared by the commands that compute new names.
std::span<const OptionSpec> RuleOptionSpecs();

/// The help lines of the rule options, one option a line, defaults included.
extern const char* const kRuleOptionsHelp;

/// Sets the fields of settings from the rule options in parsed, leaving the others at their
/// values; returns a one-line error for the first bad value, or "" when all are good.
std::string ApplyRuleOptions(const ParsedArgs& parsed, RenameSettings& settings);

/// Reports, one line each on err ("velmor-cli: COMMAND: command N 'TEXT' what: why"), the
/// commands of the command text of settings that do not run as written: one with four or more
/// "/" (then no command runs), a line the regular-expression library rejects (it changes
/// nothing) and the dropped one. True when the text leaves nothing to run.
bool ReportCommandFaults(std::string_view command, const RenameSettings& settings,
                         const engine::Environment& environment, std::FILE* err);

/// The error text that a faulty command text put into the new-name cells (the first selected
/// row's), or "" when they show none.
std::string_view CommandTextError(const std::vector<FileEntry>& rows);

/// Writes the preview lines of rows (relative path, name, new name) and returns the exit
/// status: that of WriteRows when the output failed; kUsageStatus when nothingToRun, or when
/// the cells show a command-text error (then named in one line on err); otherwise 0.
int WritePreview(std::string_view command, const std::vector<FileEntry>& rows, bool nothingToRun,
                 engine::Scheme scheme, Format format, std::FILE* out, std::FILE* err);

}  // namespace velmor::cli
