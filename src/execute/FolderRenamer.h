#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/FolderHandle.h"

namespace velmor::execute {

/// Renames entries in the folders of a record, never replacing an entry. A folder is named by
/// the record's header (the listed folder; a symbolic link there is followed) and a folder field
/// below it ("/" or "/sub/dir/"), and is opened from the header down without following a symbolic
/// link, so that nothing outside the listed tree is touched even when a subfolder is swapped for a
/// link meanwhile. Each folder is opened once and kept open; when a folder is renamed, the open
/// folders at or below its old and new names are dropped, so that later names are looked up by
/// their text again (callers name an entry below a folder their run renamed by the folder's
/// name of the moment, RecordMoves::FolderNow).
class FolderRenamer {
  public:
    FolderRenamer() = default;
    /// Renames in folders, whose top the caller has opened already (TreeFolders::Open).
    explicit FolderRenamer(platform::TreeFolders folders) : folders_(std::move(folders)) {}

    /// Renames oldName to newName in folder below top; 0 or the errno (ENOTDIR when a folder on
    /// the way is a symbolic link, EINVAL for a name holding "/").
    [[nodiscard]] int Rename(const std::string& top, std::string_view folder, const char* oldName,
                             const char* newName);
    /// Whether an entry named name (without "/") exists in folder below top (a dangling link
    /// counts). There is no limit on the length of the whole path.
    bool Exists(const std::string& top, std::string_view folder, const char* name);
    /// Whether name in folder below top is a folder itself (not a link to one).
    bool IsFolder(const std::string& top, std::string_view folder, const char* name);

  private:
    platform::TreeFolders folders_;
};

}  // namespace velmor::execute
