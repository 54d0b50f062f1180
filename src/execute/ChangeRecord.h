#pragma once

#include <cstddef>
#include <functional>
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

/// Whether record can be undone as it stands: its header an absolute path without a NUL byte,
/// every folder field "/" or "/" followed by folder names each ending in "/", every old and new
/// name one an entry can have (IsAcceptableNewName), every temporary name empty or such a name.
/// Velmor records no other; a history file damaged or written by another program may hold
/// anything, and a name cut at its NUL byte or a path taken from the current folder would rename
/// what the record does not name.
bool IsSoundRecord(const CList& record);

/// The path of name in folder field of a record whose header is header: header + folder +
/// name, a doubled "/" at a seam counting as one.
std::string RecordPath(std::string_view header, std::string_view folder, std::string_view name);

/// The path of the folder that folder field folder names in a record whose header is header:
/// RecordPath without the trailing "/" (but for the root).
std::string RecordFolderPath(std::string_view header, std::string_view folder);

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

/// Where a record of the history file starts, or kNotStored for one held in memory only.
inline constexpr long long kNotStored = -1;

/// Reads the record stored at offset of the history file, and the offset of the record under
/// it (kNotStored for the oldest); 0 or an errno.
using RecordFetch = std::function<int(long long offset, CList& record, long long& below)>;

/// The stack of records, newest on top, with no size limit. Only its newest records are held in
/// memory: those pushed since it was read, and the top one that was read; the ones under them
/// stay in the history file and are read one at a time when they come to the top.
class ChangeHistory {
  public:
    bool Empty() const { return Depth() == 0; }
    std::size_t Depth() const { return beneath_ + records_.size(); }
    /// The newest record; the history must not be empty. A stored record that has come to the
    /// top is read here; one that cannot be read stands as a record without lines.
    const CList& Top() const;
    CList& Top();
    /// The errno of the stored record at the top when it could not be read (it then stands as a
    /// record without lines; the history must not be empty); 0 when the top record is whole.
    int TopReadError() const;
    void Push(CList record);
    void Pop();
    void Clear();
    /// Calls visit with each record from the newest to the oldest, reading the stored ones one
    /// at a time; 0, or the errno of a record that could not be read.
    int Visit(const std::function<void(const CList&)>& visit) const;

    /// Starts from the history file: count records in it, the newest at top (none when count
    /// is 0), read through fetch.
    void Open(std::size_t count, long long top, RecordFetch fetch);
    /// The records held in memory, the oldest first, and where each is stored.
    const std::vector<CList>& Held() const { return records_; }
    const std::vector<long long>& HeldOffsets() const { return offsets_; }
    /// Whether a record pushed since the last Stored is held.
    bool HoldsUnstored() const;
    /// The offset of the newest record under the held ones; kNotStored when there is none.
    long long BeneathTop() const { return beneathTop_; }
    /// The held records were written at offsets (one each); all but the newest leave memory.
    void Stored(const std::vector<long long>& offsets);

  private:
    // Brings the newest stored record into memory when none is held.
    void FetchTop() const;

    mutable std::vector<CList> records_;
    mutable std::vector<long long> offsets_;
    mutable std::size_t beneath_ = 0;
    mutable long long beneathTop_ = kNotStored;
    mutable int bottomReadError_ = 0;  // of records_[0], which was read and could not be
    RecordFetch fetch_;
};

/// The caption of the undo command: "戻す(" + depth + ")".
std::string UndoCaption(std::size_t depth);

/// record as the history shows it: its header, then its lines, each followed by CR LF.
std::string RecordText(const CList& record);

/// The text CopyLastRecord puts on the clipboard: the top record's lines (header first), each
/// followed by CR LF; "" for an empty history.
std::string LastRecordText(const ChangeHistory& history);

}  // namespace velmor::execute
