#pragma once

#include <string>

#include "platform/FolderHandle.h"

// Renaming an entry within its folder without ever replacing another entry. Errors are values:
// 0 on success, otherwise the errno of the step that failed.

namespace velmor::platform {

/// Renames oldName to newName, both bare names in the folder that folderFd refers to (an open
/// descriptor of the folder, O_PATH is enough, or AT_FDCWD for paths). Fails with EEXIST when
/// newName exists, so nothing is ever overwritten: the check and the rename are one step of the
/// kernel (renameat2 with RENAME_NOREPLACE). Where the file system or kernel lacks that flag
/// (EINVAL or ENOSYS), a file (anything but a folder) is renamed by RenameByLink, and a folder
/// onto an empty folder made under newName just before: making it fails when newName is taken,
/// and a rename replaces only an empty folder, so an entry made meanwhile by another process is
/// never lost (the rename fails instead).
[[nodiscard]] int RenameNoReplace(int folderFd, const char* oldName, const char* newName);

/// The same for two paths (relative paths are taken from the current folder).
[[nodiscard]] int RenameNoReplace(const std::string& oldPath, const std::string& newPath);

/// The fallback for files: a hard link under newName (which fails when newName exists), then the
/// removal of oldName. A crash between the two leaves the file under both names. Where the file
/// system has no hard links either (EPERM, EOPNOTSUPP, EMLINK), there is no way to rename a file
/// without a moment in which a file made under newName by another process would be replaced:
/// the rename is refused with EOPNOTSUPP. Only a case-only change on a case-insensitive file
/// system (newName finds oldName's own entry) is still renamed, in place.
[[nodiscard]] int RenameByLink(int folderFd, const char* oldName, const char* newName);

}  // namespace velmor::platform
