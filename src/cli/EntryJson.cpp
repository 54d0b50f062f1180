/*
 * Turns the report on each entry that a command acted on into one line of JSON. EntryDone builds
 * the object field by field, with keys that depend on valueKey_, and appends it to the buffer of
 * the shared Output.
 */
#include "cli/EntryJson.h"

#include <cstring>
#include <string>

#include "cli/Json.h"

namespace velmor::cli {

namespace {

std::string_view StatusText(execute::EntryStatus status) {
    using execute::EntryStatus;
    // With no default case, a compiler that warns about unhandled enumerators points here when a
    // status is added.
    switch (status) {
        case EntryStatus::Renamed:
            return "renamed";
        case EntryStatus::Restored:
            return "restored";
        case EntryStatus::Stamped:
            return "stamped";
        case EntryStatus::Changed:
            return "changed";
        case EntryStatus::Failed:
            return "failed";
        case EntryStatus::RolledBack:
            return "rolled_back";
        case EntryStatus::Stranded:
            return "stranded";
        case EntryStatus::Skipped:
            return "skipped";
    }
    return "failed";
}

}  // namespace

void JsonEntries::EntryDone(const execute::EntryReport& report) {
    JsonObject object(scheme_);
    object.Text("folder", report.folder).Text("relative_path", report.relativePath);
    if (valueKey_.empty()) {
        object.Text("old_name", report.oldName)
            .TextOrNull("temporary_name", report.temporaryName)
            .Text("new_name", report.newName);
    } else {
        // These commands keep the entry's name, so oldName is the only one shown. An empty value
        // becomes null.
        object.Text("name", report.oldName).TextOrNull(valueKey_, report.value);
    }
    // The system's words say more to a program than the message written for a person, which
    // repeats the name and is in the window's language.
    object.Text("status", StatusText(report.status))
        .TextOrNull("error", report.error != 0 ? std::string_view(std::strerror(report.error))
                                               : report.message)
        .AppendLine(output_.Buffer());
    // Usually writes nothing yet: lines gather until the buffer reaches its chunk size or Finish
    // is called.
    output_.Flush();
}

}  // namespace velmor::cli
