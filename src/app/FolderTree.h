#pragma once

#include <QTreeWidget>
#include <string>
#include <vector>

// The folder tree: the desktop as root, the documents folder, "Networks" and "Drives" below it,
// and the subfolders of each node read one level ahead of what is expanded.

namespace velmor::app {

class UserDialogs;

/// The record of one node: its folder, whether its subfolders have been read, and whether it
/// may be renamed in place. The nodes hold the index of their record.
struct Tree {
    std::string path;  ///< "NULL" for the two group nodes
    bool listed = false;
    bool renamable = true;
};

/// The fixed places the tree starts from.
struct TreePlaces {
    std::string desktop;
    std::string documents;
    std::string startPath;
};

class FolderTree : public QTreeWidget {  // objectName "TreeView"
    Q_OBJECT
  public:
    FolderTree(UserDialogs* dialogs, QWidget* parent = nullptr);

    void SetPlaces(const TreePlaces& places);
    /// Clears and rebuilds every node: root, documents, "Networks", "Drives" with the root file
    /// system, the desktop's subfolders; one level read ahead.
    void BuildTree();
    /// Makes the node of folder the selected node (the deepest existing node on its way), which
    /// announces FolderChanging unless it already was the selected node. A folder that does not
    /// exist gives the message "展開出来ないディレクトリ " + path and false.
    bool OpenFolder(const std::string& folder);
    /// The path of the selected node; empty when none.
    std::string SelectedPath() const;
    /// A folder was renamed on disk: the node under parent ("0": the selected node) named
    /// oldName is now newName, and the selected node's children are sorted again.
    void RenameFolderNode(const std::string& oldName, const std::string& newName,
                          const std::string& parent);
    void ExpandSelected();
    const std::vector<Tree>& Records() const { return records_; }

  signals:
    /// TreeViewChanging: a node became the selected one; the window lists its folder.
    void FolderChanging(const QString& path);

  private:
    QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const QString& text, std::string path,
                             bool listed, bool renamable);
    void ListSubfolders(QTreeWidgetItem* node);
    void SortChildren(QTreeWidgetItem* node);
    void Expanding(QTreeWidgetItem* node);
    Tree& RecordOf(const QTreeWidgetItem* node);
    const Tree& RecordOf(const QTreeWidgetItem* node) const;
    void SetFolderIcon(QTreeWidgetItem* node);
    QTreeWidgetItem* StartingNode(const std::string& folder, std::string& rest);

    UserDialogs* dialogs_;
    TreePlaces places_;
    std::vector<Tree> records_;
    QTreeWidgetItem* drives_ = nullptr;
    QTreeWidgetItem* documents_ = nullptr;
};

}  // namespace velmor::app
