#pragma once

#include <QString>

// The entry "Velmor" in the folder menus of the desktop's file managers: Dolphin's service menu,
// the scripts of Nautilus and Caja, a Nemo action and a Thunar custom action, each starting the
// program with the folder's path as its first argument. None of them claims the folder type,
// so the program that opens folders stays the user's file manager. The files are written and
// removed at once, outside the settings store.

namespace velmor::app {

/// Whether the association exists: its mark, FolderAssociationPath(), is there.
bool FolderAssociationExists();

/// What went wrong with one of the association's files: 0, or the errno and the file.
struct AssociationError {
    int error = 0;
    QString path;
    explicit operator bool() const { return error != 0; }
};

/// What the user is told when error stopped a change of the association: the file and why.
QString AssociationFailureText(const AssociationError& error);

/// Writes Dolphin's service menu, and the entry of each other file manager whose program is on
/// the PATH: each starts programPath with the folder. A program path that holds "%" is started
/// through a link to it, "velmor" in the data folder, since the file managers' command lines
/// give "%" a meaning of their own. A program path that no entry can hold (a line break or
/// another control character, or a "%" where the data folder's path holds one too) is refused
/// with EINVAL; a Thunar uca.xml that cannot be read as one, also with EINVAL, and left as it
/// is. On an error nothing of the association stays.
AssociationError AddFolderAssociation(const QString& programPath);

/// Removes what AddFolderAssociation writes, for every file manager (a missing file is no
/// error), and from a Thunar uca.xml only the association's action.
AssociationError RemoveFolderAssociation();

}  // namespace velmor::app
