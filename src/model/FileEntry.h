#pragma once

#include <string>

namespace velmor {

/// One row of the file list, fields in column order. Texts are byte strings in the system's
/// multibyte scheme, exactly as the file system gave them.
struct FileEntry {
    std::string name;          ///< bare name, no folder
    std::string newName;       ///< empty while the name would not change, or an error text
    std::string size;          ///< size column text
    std::string relativePath;  ///< "" in the listed folder, else "/sub/dir" (no trailing "/")
    std::string type;          ///< type column text
    std::string modified;      ///< modified-time column text
    std::string attributes;    ///< "DRHAS" letters, "-" for each absent one
    int icon = 0;
    bool selected = false;
    bool focused = false;

    /// A folder row is one whose attributes text begins with "D" (either case).
    bool IsFolder() const {
        return !attributes.empty() && (attributes[0] == 'D' || attributes[0] == 'd');
    }
};

}  // namespace velmor
