#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "execute/EntryReport.h"
#include "execute/Journal.h"

namespace velmor::execute {

/// The outcomes of the lines of one rename run or undo, told to an EntryReportSink at its end.
/// Without a sink it keeps nothing.
class LineReports {
  public:
    LineReports(EntryReportSink* sink, std::size_t lines);

    /// Line index has moved at least once.
    void Moved(std::size_t index);
    /// Line index failed with error (0: no system call failed) and message; the first counts.
    void Failed(std::size_t index, int error, const std::string& message);

    /// Tells the sink where each line of moves ended: at its name at goal, reached; otherwise
    /// failed, stranded under its temporary name, rolled back after moving, or skipped.
    void Send(const RecordMoves& moves, Place goal, EntryStatus reached) const;

  private:
    struct Failure {
        int error = 0;
        std::string message;
    };

    EntryReportSink* sink_;
    std::vector<bool> moved_;
    std::unordered_map<std::size_t, Failure> failures_;
};

}  // namespace velmor::execute
