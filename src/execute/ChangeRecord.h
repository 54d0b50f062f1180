#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The record of one rename run: what the undo command restores and the history file keeps.

namespace velmor::execute {

/// One renamed entry: its folder, relative to the record's header, and its three names.
struct ChangeLine {
    std::string folder;    ///< "/" for the header folder itself, else "/sub/dir/"
    std::string oldName;   ///< the name before the run
    std::string tempName;  ///< new name + the run's temporary suffix; "" for a direct rename
    std::string newName;   ///< the name the run gave

    friend bool operator==(const ChangeLine&, const ChangeLine&) = default;
};

/// One record (CList): the folder its lines are relative to, and the lines in run order.
struct CList {
    std::string header;
    std::vector<ChangeLine> lines;

    friend bool operator==(const CList&, const CList&) = default;
};

/// The path of name in folder field of a record whose header is header: header + folder +
/// name, a doubled "/" at a seam counting as one.
std::string RecordPath(std::string_view header, std::string_view folder, std::string_view name);

/// text with "\" written "\\", TAB "\t", CR "\r" and LF "\n", so that it fits in one field of a
/// history line; every other byte as it is.
std::string EscapeField(std::string_view text);

/// Appends EscapeField(text) to out.
void AppendEscaped(std::string& out, std::string_view text);

/// The reverse of EscapeField; a "\" before any other byte, or at the end, stands for itself.
std::string UnescapeField(std::string_view text);

/// The history line of line: its four fields escaped and joined by TAB.
std::string FormatChangeLine(const ChangeLine& line);

/// Appends FormatChangeLine(line) to out.
void AppendChangeLine(std::string& out, const ChangeLine& line);

/// A history line read back: the fields between its first three TABs, the new name being all
/// after the third; missing fields are empty.
ChangeLine ParseChangeLine(std::string_view text);

/// The stack of records, newest on top, with no size limit.
class ChangeHistory {
  public:
    bool Empty() const { return records_.empty(); }
    std::size_t Depth() const { return records_.size(); }
    /// The newest record; the history must not be empty.
    const CList& Top() const { return records_.back(); }
    CList& Top() { return records_.back(); }
    void Push(CList record) { records_.push_back(std::move(record)); }
    void Pop() { records_.pop_back(); }
    void Clear() { records_.clear(); }
    /// The records from the oldest (index 0) to the newest.
    const std::vector<CList>& Records() const { return records_; }

  private:
    std::vector<CList> records_;
};

/// The caption of the undo command: "戻す(" + depth + ")".
std::string UndoCaption(std::size_t depth);

/// The text CopyLastRecord puts on the clipboard: the top record's lines (header first), each
/// followed by CR LF; "" for an empty history.
std::string LastRecordText(const ChangeHistory& history);

}  // namespace velmor::execute
