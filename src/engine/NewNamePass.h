#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

/// A command line that the regular-expression library rejects; the pass runs it as a line that
/// changes nothing.
struct RejectedCommand {
    std::size_t number = 0;  ///< its 1-based place among the commands of the text
    std::string text;        ///< the line
    std::string reason;      ///< the library's message (RegexLibrary::Rejection)
};

/// The first command line of text that the pass would run as a regular expression and that the
/// library rejects; nullopt when there is none, when text does not split, or without the library.
std::optional<RejectedCommand> FindRejectedCommand(std::string_view text,
                                                   const Environment& environment);

}  // namespace velmor::engine
