#pragma once

#include <string_view>

// What became of each entry a command acted on, for a caller that shows it entry by entry
// (velmor-cli --json); the messages tell the user the same in words.

namespace velmor::execute {

enum class EntryStatus {
    Renamed,     ///< has its new name
    Restored,    ///< an undo gave it its old name back
    Stamped,     ///< the timestamp rule set its last-write time
    Changed,     ///< the attribute rule set its attributes
    Failed,      ///< the change failed: error and message say why; the entry kept its name
    RolledBack,  ///< renamed, then given its old name back when a later rename of its run failed
    Stranded,    ///< left under its temporary name: the history keeps it for an undo
    Skipped,     ///< not tried: the run ended before it (a stop, a journal that broke)
};

/// One entry's outcome. The views hold until EntryDone returns.
struct EntryReport {
    EntryStatus status = EntryStatus::Failed;
    std::string_view folder;         ///< the listed folder (a record's header)
    std::string_view relativePath;   ///< "" in folder itself, "/sub/dir" below it
    std::string_view oldName;        ///< the name before the command
    std::string_view temporaryName;  ///< a two-phase rename's; empty: none
    std::string_view newName;  ///< the name meant; for the timestamp and attribute rules, oldName
    /// What the entry shows now for the rule that changed it: its modified text (timestamps) or
    /// its attributes text; empty for a rename or a failure.
    std::string_view value;
    int error = 0;             ///< the errno of a failed system call; 0: none
    std::string_view message;  ///< the error message shown for the entry; empty: none
};

/// Learns each entry's outcome, once per entry, in the order the command settles them.
class EntryReportSink {
  public:
    virtual ~EntryReportSink() = default;
    virtual void EntryDone(const EntryReport& report) = 0;
};

}  // namespace velmor::execute
