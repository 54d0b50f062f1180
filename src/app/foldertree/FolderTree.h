#pragma once

#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "listing/NaturalOrder.h"
#include "listing/ShareList.h"
#include "platform/Mounts.h"

// The folder tree: the desktop as root, the documents folder, "Networks" (the shares of
// _netdrive.txt) and "Drives" (the mounted drives) below it, and the subfolders of each node
// read when it is expanded or opened (until then it shows that it may be expanded).

namespace velmor::app {

class UserDialogs;

/// The record of one node: its folder, whether its subfolders have been read, and whether it
/// may be renamed in place. The nodes hold the index of their record.
struct FolderNode {
    std::string path;  ///< "NULL" for the two group nodes; a share's local (GVfs) folder
    bool listed = false;
    bool renamable = true;
};

/// The fixed places the tree starts from.
struct TreePlaces {
    std::string desktop;
    std::string documents;
    std::string startPath;
};

/// What connecting a share gave: the local folder it can be read through, or nothing, with
/// cancelled telling a connection the user stopped from one that failed.
struct ShareConnection {
    std::optional<std::string> folder;
    bool cancelled = false;
};

class FolderTree : public QTreeWidget {  // objectName "TreeView"
    Q_OBJECT
  public:
    using ShareConnector = std::function<ShareConnection(const listing::Share&)>;
    using DriveSource = std::function<std::vector<platform::Drive>()>;

    explicit FolderTree(UserDialogs* dialogs, QWidget* parent = nullptr);

    /// Also gives the existing nodes their icons again (the start folder's icon moves).
    void SetPlaces(const TreePlaces& places);
    /// The folder holding _netdrive.txt; read by the next BuildTree.
    void SetProgramFolder(const std::string& folder);
    /// Which drives "Drives" shows: 0 all, 1 all but remote, 2 all but removable and CD-ROM,
    /// 3 fixed only (the default), any other none. Taken by the next BuildTree.
    void SetSearchDrives(int searchDrives);
    /// Replace where drives come from (default: the system's mount table) and how shares are
    /// connected (default: none can be).
    void SetDriveSource(DriveSource source);
    void SetShareConnector(ShareConnector connector);

    /// Clears and rebuilds every node: root, documents, "Networks" with the listed shares,
    /// "Drives" with the shown drives, the desktop's subfolders; nothing deeper is read.
    void BuildTree();
    /// Makes the node of folder the selected node, which announces FolderChanging unless it
    /// already was the selected node; a folder reached through a symbolic link is selected under
    /// its real path. A folder without a node on its way is not opened (message and false). Paths
    /// starting with
    /// "//" or two backslashes name a share ("//server/share/..."), connected on demand; a drive
    /// not shown yet gets its node. A folder that does not exist gives the message
    /// "展開出来ないディレクトリ " + path and false; a share that cannot be connected
    /// "Network Connection Error\n\n" + share and false; one the user stopped connecting only
    /// false.
    bool OpenFolder(const std::string& folder);
    /// The path of the selected node; empty when none.
    std::string SelectedPath() const;
    /// A folder was renamed on disk: the node of oldName in the folder parentFolder (the one
    /// below the selected node when the folder is shown twice) is now newName, and its parent's
    /// children are sorted again.
    void RenameFolderNode(const std::string& oldName, const std::string& newName,
                          const std::string& parentFolder);
    void ExpandSelected();
    /// Scrolls the selected node into view, vertically only: the labels stay in view from their
    /// left edge (the horizontal scroll goes back to 0). Until the user scrolls the tree, it
    /// keeps doing so whenever the tree changes size, so the selection is still in view once the
    /// window has its final size.
    void ShowSelected();
    /// Asks whether the selected folder goes to the trash and moves it there. Returns the
    /// folder to open afterwards (the deleted one's parent) once the user agreed, whatever the
    /// move's outcome; nothing for a refused question and for nodes that are no plain folder
    /// (root, documents, groups, drives, shares).
    std::optional<std::string> DeleteSelectedFolder();
    /// Opens the label editor of the selected node when it is a plain folder; false otherwise.
    /// An accepted edit puts the old label back and announces FolderRenameRequested; the
    /// window renames on disk and reports the new name through RenameFolderNode.
    bool StartRenameFolder();
    /// Shows the selected folder in the desktop's file manager; nothing for a group node.
    void ShowSelectedInFileManager() const;
    const std::vector<FolderNode>& Records() const { return records_; }

  signals:
    /// TreeViewChanging: a node became the selected one; the window lists its folder (the
    /// bytes of its path, which need not be valid text).
    void FolderChanging(const std::string& path);
    /// The user edited the label of folder's node to newName (F2 or StartRenameFolder).
    void FolderRenameRequested(const std::string& folder, const QString& newName);
    /// F5 on the tree: the window rebuilds the tree and reopens its folder.
    void RefreshRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct ShareNode {
        std::string share;  ///< "//server/share"
        QTreeWidgetItem* node;
    };

    QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const QString& text, std::string path,
                             bool listed, bool renamable);
    void ListSubfolders(QTreeWidgetItem* node);
    void SortChildren(QTreeWidgetItem* node);
    void Expanding(QTreeWidgetItem* node);
    void EditFinished(QTreeWidgetItem* node, int column);
    FolderNode& RecordOf(const QTreeWidgetItem* node);
    const FolderNode& RecordOf(const QTreeWidgetItem* node) const;
    void SetFolderIcon(QTreeWidgetItem* node);
    /// The style's icon, made once: each QStyle::standardIcon call renders its pictures anew,
    /// and a node holding its own copy of them costs far more than its folder's name.
    const QIcon& StandardIcon(QStyle::StandardPixmap pixmap);
    bool IsDriveOrShare(const QTreeWidgetItem* node) const;
    bool IsShown(platform::DriveType type) const;
    QTreeWidgetItem* AddDriveNode(const platform::Drive& drive);
    QTreeWidgetItem* AddShareNode(const listing::Share& share);
    QTreeWidgetItem* ShareStart(const std::string& folder, std::string& rest);
    QTreeWidgetItem* StartingNode(const std::string& folder, std::string& rest);
    /// Selects the node of rest below node; false, selecting nothing, when a component of rest
    /// has no node (a symbolic link, or a folder the tree cannot read).
    bool SelectAlong(QTreeWidgetItem* node, const std::string& rest);
    /// The child of node whose folder is path; null when it has none.
    QTreeWidgetItem* ChildAt(QTreeWidgetItem* node, const std::string& path) const;

    UserDialogs* dialogs_;
    /// The natural order of children, opened once rather than for every folder read.
    listing::NameCollator collator_;
    TreePlaces places_;
    std::string programFolder_;
    int searchDrives_ = 3;
    DriveSource driveSource_;
    ShareConnector shareConnector_;
    std::vector<FolderNode> records_;
    std::vector<platform::Drive> mounts_;
    std::vector<ShareNode> shares_;
    std::map<QStyle::StandardPixmap, QIcon> icons_;
    QTreeWidgetItem* networks_ = nullptr;
    QTreeWidgetItem* drives_ = nullptr;
    QTreeWidgetItem* documents_ = nullptr;
    QTreeWidgetItem* editing_ = nullptr;  ///< the node whose label editor is open
    bool followSelected_ = false;         ///< ShowSelected again on resize: not scrolled since
};

}  // namespace velmor::app
