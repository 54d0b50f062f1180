#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

namespace velmor::engine {

/// Appends the command lines of text to lines. A single-byte "|" ends a command unless the
/// command so far holds one or two "/" (then it belongs to a regular expression); a command
/// still open when the text ends is dropped. Fails when text is empty or a command holds four
/// or more "/" before its "|" (lines may then hold part of the text).
bool SplitCommands(std::string_view text, std::vector<std::string>& lines, Scheme scheme);

/// A command of a text that does not run as written, to tell the user which one.
struct FaultyCommand {
    std::size_t number = 0;  ///< its 1-based place among the commands of the text
    std::string_view text;   ///< as written in text, with the "|"s it took in
    int slashes = 0;         ///< how many "/" it holds
};

/// The command that SplitCommands drops from text (it holds 1 or 2 "/"); nullopt when it drops
/// none or fails. Only the last command can be dropped, since an open command takes in every
/// later "|".
std::optional<FaultyCommand> FindDroppedCommand(std::string_view text, Scheme scheme);

/// The command that makes SplitCommands fail on a text that is not empty: the first one that
/// holds four or more "/"; nullopt when the text splits or is empty.
std::optional<FaultyCommand> FindOverfullCommand(std::string_view text, Scheme scheme);

/// name with every occurrence of every source of "src1>src2>…>target" replaced by target,
/// sources in order. The line must hold none of \ / : * ? < (the pass checks that).
std::string ApplyReplacementChain(std::string_view name, std::string_view line, Scheme scheme);

}  // namespace velmor::engine
