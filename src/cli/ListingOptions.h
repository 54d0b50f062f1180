#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "engine/Environment.h"
#include "listing/Listing.h"
#include "model/FileEntry.h"

namespace velmor::cli {

/// The options that choose what a folder listing shows, shared by the commands that list.
std::span<const OptionSpec> ListingOptionSpecs();

/// The help lines of the listing options, one option a line.
extern const char* const kListingOptionsHelp;

/// Sets the fields of inputs from the listing options in parsed; returns a one-line error for
/// the first bad value, or "" when all are good.
std::string ApplyListingOptions(const ParsedArgs& parsed, listing::ListingInputs& inputs);

/// The folder operand of command listed as the window lists it, in display order. On success
/// folder is the absolute folder path and the result is 0; otherwise one line has gone to err
/// and the result is the exit status.
int ListFolderOperand(const ParsedArgs& parsed, std::string_view command,
                      const listing::ListingInputs& inputs, const engine::Environment& environment,
                      std::string& folder, std::vector<FileEntry>& rows, std::FILE* err);

/// Appends text so that a line of TAB-separated fields still reads as one row: "\" becomes
/// "\\", a line feed "\n" and a TAB "\t"; every other byte is written as it is.
void AppendField(std::string& out, std::string_view text);

/// Writes out the lines of a command in large pieces.
class LineWriter {
  public:
    explicit LineWriter(std::FILE* out) : out_(out) { buffer_.reserve(kChunk); }
    /// The line being built; call EndLine() when it is complete.
    std::string& Line() { return buffer_; }
    void EndLine();
    /// Writes what is left and flushes; false when anything could not be written.
    bool Finish();

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::FILE* out_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace velmor::cli
