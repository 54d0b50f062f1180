#pragma once

#include <string>
#include <string_view>

#include "engine/Macro.h"
#include "engine/NewNamePass.h"
#include "model/FileEntry.h"

// What a rename run asks of each row, in the run, its collision check and its overlap plan.

namespace velmor::execute {

/// Whether newName is one of the error texts that the new-name pass leaves in a cell.
inline bool IsErrorText(std::string_view newName) {
    return newName == engine::kReplacementFormatError || newName == engine::kMacroFormatError;
}

/// A row whose new name the run applies.
inline bool HasNewName(const FileEntry& row) {
    return row.selected && !row.newName.empty() && !IsErrorText(row.newName);
}

/// The folder field of row in a record: its relative path + "/".
inline std::string FolderText(const FileEntry& row) {
    return row.relativePath + "/";
}

}  // namespace velmor::execute
