#pragma once

#include <string>

// Deleting to the desktop's trash can, so that the file manager can put the entry back.

namespace velmor::platform {

/// Moves path (a file, a link, or a folder with everything in it) into the trash: the home
/// trash ($XDG_DATA_HOME/Trash) when path lies on its device, otherwise the trash at the top of
/// path's own mount ($topdir/.Trash/$uid when an administrator prepared $topdir/.Trash, else
/// $topdir/.Trash-$uid, made on demand). The entry keeps its name unless the trash holds one
/// already ("name.2", "name.3", ...). Returns 0, or the errno of the failing step; on failure
/// path is left where it was.
[[nodiscard]] int MoveToTrash(const std::string& path);

}  // namespace velmor::platform
