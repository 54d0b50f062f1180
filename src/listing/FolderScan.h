#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/FileEntry.h"

namespace velmor::listing {

/// The rows of a folder as the window lists it by default, in scan order (not sorted): hidden
/// entries (names starting with ".") are left out and folders appear as rows ("D----", files
/// "-----"). With subfolders the scan is depth first: a folder's own entries, then each of its
/// non-hidden subfolders in turn, recursively, their rows carrying the relative path
/// ("/sub/dir"); a subfolder that cannot be read is skipped. A symbolic link is a row of its
/// own and never followed. nullopt when folder itself cannot be read.
std::optional<std::vector<FileEntry>> ScanFolder(const std::string& folder, bool subfolders);

/// path made absolute against the current folder, without "." and ".." components, doubled
/// separators or a trailing "/" (the root stays "/"). Lexical: symbolic links are kept.
std::string AbsoluteFolderPath(const std::string& path);

}  // namespace velmor::listing
