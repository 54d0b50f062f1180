#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

/// The rows by name, ignoring letter case (AppendCaseKey): the first row in list order that
/// carries a name, whatever its folder. Holds no reference to the rows.
class NameIndex {
  public:
    NameIndex(const std::vector<FileEntry>& rows, engine::Scheme scheme);
    /// The index of the first row named name; nothing for an empty name or none.
    std::optional<std::size_t> Find(std::string_view name) const;

  private:
    engine::Scheme scheme_;
    std::unordered_map<std::string, std::size_t> firstRow_;
};

/// What a list would do before it is applied: how many pairs find a row, and the pairs that
/// find none, in order.
struct NameListCheck {
    std::size_t matched = 0;
    std::vector<NamePair> unmatched;
};
NameListCheck CheckNameList(const NameIndex& index, const std::vector<NamePair>& pairs);

/// ApplyNameList: selects every row, then for each pair in order gives the first row (in list
/// order, whatever its folder) whose name equals the pair's old name ignoring letter case
/// (NameIndex) the pair's new name as it stands, even when empty or equal to the name. A
/// later pair for the same row wins. Returns the number of pairs that found a row.
std::size_t ApplyNameList(std::vector<FileEntry>& rows, const std::vector<NamePair>& pairs,
                          engine::Scheme scheme);

}  // namespace velmor::execute
