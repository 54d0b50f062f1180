#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FileEntry.h"

// Reordering and copying the rows of the file list. Rows move whole, with every column and
// their selected and focused flags; the selection is FileEntry::selected.

namespace velmor::listing {

/// Moves the selected rows, in their order, into one block starting one position above the
/// first selected row. False (rows unchanged) when no row is selected or the top row is.
bool MoveSelectionUp(std::vector<FileEntry>& rows);

/// Moves the selected rows, in their order, into one block ending one position below the last
/// selected row. False (rows unchanged) when no row is selected or the bottom row is.
bool MoveSelectionDown(std::vector<FileEntry>& rows);

/// Selected rows above all others; the order inside both parts is kept.
void MoveSelectionToTop(std::vector<FileEntry>& rows);
/// Selected rows below all others; the order inside both parts is kept.
void MoveSelectionToBottom(std::vector<FileEntry>& rows);

/// Where dropped rows go: the row under the pointer, or when that row is selected the first
/// unselected row below it. None when there is no such row or no row under the pointer.
std::optional<std::size_t> DropAnchor(const std::vector<FileEntry>& rows,
                                      std::optional<std::size_t> rowUnderPointer);

/// Moves the selected rows, in their order, to just above anchor (an index before the move),
/// or to the end of the list when there is no anchor. A selected anchor is first replaced as
/// DropAnchor does.
void DropSelectedRows(std::vector<FileEntry>& rows, std::optional<std::size_t> anchor);

/// The full path of a row: folder without its trailing "/", the row's relative path, "/" and
/// the name ("/a.txt" for a row of the root folder).
std::string FullPath(std::string_view folder, const FileEntry& row);

/// The clipboard texts of the whole list, in display order: first the path box text, then one
/// line per row, every line ended by CR LF. Names: the bare name; relative paths: relative
/// path + "/" + name ("/sub/b.txt"); full paths: as FullPath with folder = pathBoxText.
std::string CopyNames(std::string_view pathBoxText, const std::vector<FileEntry>& rows);
std::string CopyRelativePaths(std::string_view pathBoxText, const std::vector<FileEntry>& rows);
std::string CopyFullPaths(std::string_view pathBoxText, const std::vector<FileEntry>& rows);

}  // namespace velmor::listing
