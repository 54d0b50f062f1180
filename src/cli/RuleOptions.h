#pragma once

#include <span>
#include <string>

#include "cli/CliOptions.h"
#include "model/RenameSettings.h"

namespace velmor::cli {

/// The options that set the rule settings, shared by the commands that compute new names.
std::span<const OptionSpec> RuleOptionSpecs();

/// The help lines of the rule options, one option a line, defaults included.
extern const char* const kRuleOptionsHelp;

/// Sets the fields of settings from the rule options in parsed, leaving the others at their
/// values; returns a one-line error for the first bad value, or "" when all are good.
std::string ApplyRuleOptions(const ParsedArgs& parsed, RenameSettings& settings);

}  // namespace velmor::cli
