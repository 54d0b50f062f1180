#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Environment.h"
#include "model/RenameSettings.h"

namespace velmor::engine {

/// What every rule application of one pass shares.
struct RuleContext {
    const RenameSettings& settings;
    std::string_view listedFolder;  ///< the listed folder, no trailing "/" (except "/")
    const Environment& environment;
};

/// The new name of one row under ruleCode; the current name when the rule has nothing to do.
/// folder is the row's folder followed by "/"; number is the row's sequence number; width the
/// zero-filled width of sequence numbers. Reads the disk only for the date rule.
std::string ApplyBasicRule(const RuleContext& context, std::string_view folder,
                           std::string_view name, int width, bool isFolder, RuleCode ruleCode,
                           std::int64_t number);

}  // namespace velmor::engine
