#pragma once

#include <string>
#include <string_view>

#include "model/CompactText.h"

namespace velmor {

/// One row of the file list, fields in column order. Texts are byte strings in the system's
/// multibyte scheme, exactly as the file system gave them. A list may hold hundreds of
/// thousands of rows, so its texts other than the name and the folder are CompactTexts, which hold
/// a text of up to 23 bytes in the row itself.
struct FileEntry {
    std::string name;          ///< bare name, no folder
    CompactText newName;       ///< empty while the name would not change, or an error text
    CompactText size;          ///< size column text
    std::string relativePath;  ///< "" in the listed folder, else "/sub/dir" (no trailing "/")
    CompactText type;          ///< type column text
    CompactText modified;      ///< modified-time column text
    CompactText attributes;    ///< "DRHAS" letters, "-" for each absent one
    int icon = 0;
    bool selected = false;
    bool focused = false;

    /// A folder row is one whose attributes text begins with "D" (either case).
    bool IsFolder() const {
        return !attributes.empty() && (attributes[0] == 'D' || attributes[0] == 'd');
    }
};

/// The list's columns, in the order they are shown.
enum class Column { Name, NewName, Size, RelativePath, Type, Modified, Attributes };

/// The text row shows in column.
inline std::string_view ColumnText(const FileEntry& row, Column column) {
    switch (column) {
        case Column::Name:
            return row.name;
        case Column::NewName:
            return row.newName;
        case Column::Size:
            return row.size;
        case Column::RelativePath:
            return row.relativePath;
        case Column::Type:
            return row.type;
        case Column::Modified:
            return row.modified;
        case Column::Attributes:
            return row.attributes;
    }
    return {};
}

}  // namespace velmor
