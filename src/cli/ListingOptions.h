#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Output.h"
#include "engine/Environment.h"
#include "engine/Text.h"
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

/// What a command reads of its listing besides the rows' names, folders and DOS letters; each
/// field as the listing's services have it.
struct ListingUse {
    bool statusColumns = true;
    std::vector<listing::UnlistedFile>* unlistedFiles = nullptr;
};

/// The folder operand of command listed as the window lists it, in display order, with every
/// row selected. On success
/// folder is the absolute folder path and the result is 0; otherwise one line has gone to err
/// and the result is the exit status.
int ListFolderOperand(const ParsedArgs& parsed, std::string_view command,
                      const listing::ListingInputs& inputs, const engine::Environment& environment,
                      std::string& folder, std::vector<FileEntry>& rows, std::FILE* err,
                      const ListingUse& use = {});

/// Writes the texts of the given columns of each row. As Text one line per row, TAB-separated,
/// each so that the line still reads as one row ("\" becomes "\\", a line feed "\n" and a TAB
/// "\t"; other bytes as they are; characters are read in scheme: the second byte of a Shift-JIS
/// character is never escaped); as Null each text as it is, ended by a NUL; as Json one object a
/// row, keyed by the columns' names (name, new_name, size, relative_path, type, modified,
/// attributes), new_name null when it is empty. Returns what Output::Finish returns.
int WriteRows(const std::vector<FileEntry>& rows, std::initializer_list<Column> columns,
              engine::Scheme scheme, Format format, std::FILE* out, std::FILE* err);

}  // namespace velmor::cli
