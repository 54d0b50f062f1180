#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"
#include "model/FileEntry.h"

namespace velmor::execute {

/// One line of a list rename: the name to find and the name to give.
struct NamePair {
    std::string oldName;
    std::string newName;
};

/// The pairs of a list-rename text, in order. A line ends at LF (a CR before it is dropped);
/// lines beginning with "//" and lines that hold only spaces and control characters are
/// skipped. The old name is the text before the first TAB and the new name all after it (later
/// TABs included), neither trimmed; a line without a TAB has an empty old name.
std::vector<NamePair> ParseNameList(std::string_view text);

/// ApplyNameList: selects every row, then for each pair in order gives the first row (in list
/// order, whatever its folder) whose name equals the pair's old name ignoring letter case
/// (AppendCaseKey) the pair's new name as it stands, even when empty or equal to the name. A
/// later pair for the same row wins. Returns the number of pairs that found a row.
std::size_t ApplyNameList(std::vector<FileEntry>& rows, const std::vector<NamePair>& pairs,
                          engine::Scheme scheme);

}  // namespace velmor::execute
