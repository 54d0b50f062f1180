/*
 * Reorders the rows of a list in place and builds the clipboard texts from it. The one-step moves
 * and the drop work alike: they fix an insertion index, pull the selected rows out with
 * TakeSelected and put them back as one block with InsertBlock. That index has to fit the
 * shortened list, not the original one. The three Copy functions share Lines and differ in the
 * callable that writes a row's text.
 */
#include "listing/RowOperations.h"

#include <algorithm>
#include <iterator>

#include "platform/Paths.h"

namespace velmor::listing {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsSelected(const FileEntry& row) {
    return row.selected;
}

// Takes the selected rows out, in order, and returns them; rows keeps the others.
std::vector<FileEntry> TakeSelected(std::vector<FileEntry>& rows) {
    std::vector<FileEntry> taken;
    std::vector<FileEntry> kept;
    kept.reserve(rows.size());
    // Rows are moved, not copied, so the vector holds moved-from entries until kept replaces it
    // below.
    for (FileEntry& row : rows) {
        (row.selected ? taken : kept).push_back(std::move(row));
    }
    rows = std::move(kept);
    return taken;
}

void InsertBlock(std::vector<FileEntry>& rows, std::size_t at, std::vector<FileEntry>& block) {
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at),
                std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
}

// lineOf appends a row's text without a line end, which is added here. With no rows the result is
// still the path box line.
template <typename LineOf>
std::string Lines(std::string_view pathBoxText, const std::vector<FileEntry>& rows, LineOf lineOf) {
    std::string text;
    text.append(pathBoxText).append(kLineEnd);
    for (const FileEntry& row : rows) {
        lineOf(row, text);
        text.append(kLineEnd);
    }
    return text;
}

}  // namespace

bool MoveSelectionUp(std::vector<FileEntry>& rows) {
    const auto first = std::find_if(rows.begin(), rows.end(), IsSelected);
    if (first == rows.end() || first == rows.begin()) {
        return false;
    }
    // Every row above the first selected one stays, so the target index holds after the take.
    const auto target = static_cast<std::size_t>(first - rows.begin()) - 1;
    // With C and E selected in A B C D E, target is 1, the kept rows are A B D and the result is A
    // C E B D.
    std::vector<FileEntry> block = TakeSelected(rows);
    InsertBlock(rows, target, block);
    return true;
}

bool MoveSelectionDown(std::vector<FileEntry>& rows) {
    const auto last = std::find_if(rows.rbegin(), rows.rend(), IsSelected);
    if (last == rows.rend() || last == rows.rbegin()) {
        return false;
    }
    // Turns the reverse iterator into an index. With B and D selected in A B C D E it is 3; the
    // block of two goes into A C E at 3 + 2 - 2 = 3, giving A C E B D with D at index 4.
    const auto lastIndex = static_cast<std::size_t>(rows.rend() - last) - 1;
    std::vector<FileEntry> block = TakeSelected(rows);
    // The block's last row lands at lastIndex + 1.
    InsertBlock(rows, lastIndex + 2 - block.size(), block);
    return true;
}

void MoveSelectionToTop(std::vector<FileEntry>& rows) {
    // The stable form is needed: plain std::partition would not keep the order within the two
    // parts.
    std::stable_partition(rows.begin(), rows.end(), IsSelected);
}

void MoveSelectionToBottom(std::vector<FileEntry>& rows) {
    std::stable_partition(rows.begin(), rows.end(),
                          [](const FileEntry& row) { return !row.selected; });
}

std::optional<std::size_t> DropAnchor(const std::vector<FileEntry>& rows,
                                      std::optional<std::size_t> rowUnderPointer) {
    if (!rowUnderPointer) {
        return std::nullopt;
    }
    for (std::size_t r = *rowUnderPointer; r < rows.size(); ++r) {
        if (!rows[r].selected) {
            return r;
        }
    }
    return std::nullopt;
}

void DropSelectedRows(std::vector<FileEntry>& rows, std::optional<std::size_t> anchor) {
    anchor = DropAnchor(rows, anchor);
    // The anchor is unselected, so its index among the kept rows is the count of unselected
    // rows above it.
    std::size_t at = 0;
    // With A and C selected in A B C D and C as the anchor, DropAnchor moves it to D (index 3).
    // One unselected row lies above, so at is 1 and the result is B A C D.
    if (anchor) {
        at = static_cast<std::size_t>(
            std::count_if(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(*anchor),
                          [](const FileEntry& row) { return !row.selected; }));
    }
    std::vector<FileEntry> block = TakeSelected(rows);
    // Without an anchor, rows.size() is read after the take, so it is the end of the kept rows.
    InsertBlock(rows, anchor ? at : rows.size(), block);
}

std::string FullPath(std::string_view folder, const FileEntry& row) {
    // The root's "/" comes with the relative path or the one before the name.
    const std::string_view base = platform::WithoutTrailingSlashes(folder);
    // Keeping the root's "/" would turn "/sub/b.txt" into "//sub/b.txt".
    std::string path(base == "/" ? std::string_view() : base);
    path.append(row.relativePath).append("/").append(row.name);
    return path;
}

std::string CopyNames(std::string_view pathBoxText, const std::vector<FileEntry>& rows) {
    return Lines(pathBoxText, rows,
                 [](const FileEntry& row, std::string& text) { text.append(row.name); });
}

std::string CopyRelativePaths(std::string_view pathBoxText, const std::vector<FileEntry>& rows) {
    return Lines(pathBoxText, rows, [](const FileEntry& row, std::string& text) {
        text.append(row.relativePath).append("/").append(row.name);
    });
}

std::string CopyFullPaths(std::string_view pathBoxText, const std::vector<FileEntry>& rows) {
    return Lines(pathBoxText, rows, [pathBoxText](const FileEntry& row, std::string& text) {
        text.append(FullPath(pathBoxText, row));
    });
}

}  // namespace velmor::listing
