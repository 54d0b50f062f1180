#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Text.h"

// The names a rename may give: what a folder entry can be called, and the temporary names of a
// run that goes in two phases.

namespace velmor::execute {

/// The longest name a folder entry can have, in bytes (NAME_MAX of the Linux file systems).
inline constexpr std::size_t kMaxNameBytes = 255;

/// Whether an entry can be given name as it stands: not empty, not "." or "..", no "/" and no NUL
/// byte, at most kMaxNameBytes bytes. A name that fails would move the entry to another folder,
/// be cut short by the system, or be refused by it.
bool IsAcceptableNewName(std::string_view name);

/// The temporary name of line index of a two-phase run: newName + suffix; where that would be
/// longer than kMaxNameBytes, newName cut at a character boundary of scheme, then "~", index and
/// suffix, so that it fits and the lines of one run still differ.
std::string TemporaryName(std::string_view newName, std::string_view suffix, std::size_t index,
                          engine::Scheme scheme);

}  // namespace velmor::execute
