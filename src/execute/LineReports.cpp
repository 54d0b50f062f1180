/*
 * Collects what happened to each line during a run or undo and turns it into one report per line
 * at the end. Moved and Failed only take notes; Send judges by the final places first and uses the
 * notes to explain lines that missed the goal. It has to run before RecordMoves::TakeRemaining,
 * which takes the lines away.
 */
#include "execute/LineReports.h"

namespace velmor::execute {

LineReports::LineReports(EntryReportSink* sink, std::size_t lines)
    : sink_(sink), moved_(sink != nullptr ? lines : 0, false) {}

void LineReports::Moved(std::size_t index) {
    if (sink_ != nullptr) {
        moved_[index] = true;
    }
}

void LineReports::Failed(std::size_t index, int error, const std::string& message) {
    if (sink_ != nullptr) {
        failures_.try_emplace(index, Failure{error, message});
    }
}

void LineReports::Send(const RecordMoves& moves, Place goal, EntryStatus reached) const {
    if (sink_ == nullptr) {
        return;
    }
    const CList& record = moves.Record();
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const ChangeLine& line = record.lines[i];
        const Place place = moves.Places()[i];
        EntryReport report;
        report.folder = record.header;
        // The folder field ends with "/"; a report's relative path does not.
        report.relativePath = std::string_view(line.folder)
                                  .substr(0, line.folder.empty() ? 0 : line.folder.size() - 1);
        report.oldName = line.oldName;
        report.temporaryName = line.tempName;
        report.newName = line.newName;
        const auto failure = failures_.find(i);
        // Names are compared, not places: a line without a temporary name that is at Temp already
        // has its new name and so counts as having reached New. This test comes before the failure
        // lookup, so a line that failed once but ended at the goal is still reported as reached.
        if (NameAt(line, place) == NameAt(line, goal)) {
            report.status = reached;
        } else if (failure != failures_.end()) {
            report.status = EntryStatus::Failed;
            report.error = failure->second.error;
            report.message = failure->second.message;
        } else if (place == Place::Temp && !line.tempName.empty()) {
            report.status = EntryStatus::Stranded;
        } else {
            report.status = moved_[i] ? EntryStatus::RolledBack : EntryStatus::Skipped;
        }
        sink_->EntryDone(report);
    }
}

}  // namespace velmor::execute
