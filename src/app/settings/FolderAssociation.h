#pragma once

#include <QString>

// The entry "Velmor" in the folder menus of the desktop's file managers. Freedesktop file managers
// take it from a desktop entry for folders (inode/directory) in the user's applications folder,
// Dolphin's context menu from a KDE service menu; both start the program with the folder's path
// as its first argument. The files are written and removed at once, outside the settings store.

namespace velmor::app {

/// The KDE service menu of the association: $XDG_DATA_HOME/kio/servicemenus/velmor-folder.desktop
/// (beside the applications folder of FolderAssociationPath()).
QString ServiceMenuPath();

/// Whether the association's desktop entry exists.
bool FolderAssociationExists();

/// What went wrong with one of the association's files: 0, or the errno and the file.
struct AssociationError {
    int error = 0;
    QString path;
    explicit operator bool() const { return error != 0; }
};

/// What the user is told when error stopped a change of the association: the file and why.
QString AssociationFailureText(const AssociationError& error);

/// Writes the desktop entry and the service menu, each starting programPath with the folder, and
/// refreshes the desktop database. A program path that holds "%" is started through a link to
/// it, "velmor" in the data folder, since GLib-based file managers drop an entry whose program
/// path holds one. A program path that a desktop entry cannot hold (a line break or another
/// control character, or a "%" where the data folder's path holds one too) is refused with
/// EINVAL.
AssociationError AddFolderAssociation(const QString& programPath);

/// Removes both files and the link (a missing one is no error) and refreshes the desktop
/// database.
AssociationError RemoveFolderAssociation();

}  // namespace velmor::app
