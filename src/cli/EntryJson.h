#pragma once

#include <string_view>

#include "cli/Output.h"
#include "engine/Text.h"
#include "execute/EntryReport.h"

namespace velmor::cli {

/// What --json makes of the commands that change files: one object a line per entry the command
/// acted on, appended to an Output. Its keys: folder, relative_path; for a rename or an undo
/// old_name, temporary_name (null: none) and new_name; for stamp and attrib name and the one
/// value key (null after a failure); then status and error: the system's text for the failure,
/// else its message, null when none.
class JsonEntries final : public execute::EntryReportSink {
  public:
    /// valueKey: "modified" or "attributes" for stamp and attrib; empty for a rename or an undo.
    JsonEntries(Output& output, engine::Scheme scheme, std::string_view valueKey = {})
        : output_(output), scheme_(scheme), valueKey_(valueKey) {}

    void EntryDone(const execute::EntryReport& report) override;

  private:
    Output& output_;
    engine::Scheme scheme_;
    std::string_view valueKey_;
};

}  // namespace velmor::cli
