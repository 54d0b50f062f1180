#pragma once

#include <string_view>
#include <vector>

#include "engine/Environment.h"
#include "model/FileEntry.h"
#include "model/RenameSettings.h"

namespace velmor::engine {

/// Recomputes the new-name cells of the selected rows in display order: empty where the name
/// would not change, otherwise the new bare name. Rows that are not selected keep their cells.
/// With commands enabled the command text replaces the rule: a text SplitCommands rejects
/// changes no cell, and one whose every command was dropped leaves every selected cell empty.
/// listedFolder has no trailing "/" (except the root "/").
void UpdateNewNames(std::vector<FileEntry>& rows, const RenameSettings& settings,
                    std::string_view listedFolder, const Environment& environment);

}  // namespace velmor::engine
