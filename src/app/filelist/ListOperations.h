#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "model/FileEntry.h"

namespace velmor::app {

struct AppSettings;
class FileListModel;
class FileListView;
class UserDialogs;

/// What the list operations need from the window. pathBoxText is required; an empty other hook
/// is skipped (currentFolder falls back to the path box).
struct ListOperationsHooks {
    std::function<void()> refreshList;                   ///< RefreshList
    std::function<bool(const std::string&)> openFolder;  ///< OpenFolder of a folder that exists
    std::function<void()> runNewNamePass;                ///< UpdateNewNames, at once
    std::function<void(bool, bool)> selectionChanged;    ///< the list's selection handling
    std::function<void()> idleNamesAndPreview;           ///< IdleAction := IdleNamesAndPreview
    std::function<void()> startEditing;                  ///< in-place editing of the first row
    std::function<std::string()> pathBoxText;            ///< Edit_FullPath's text
    std::function<std::string()> currentFolder;          ///< the selected tree node's path
};

/// The operations on the rows of the file list other than renaming: reordering, copying the list
/// to the clipboard, opening, deleting to the trash, properties, double-click and drop. Rows are
/// changed in place and announced to the model, whose reset re-selects the view from the flags.
class ListOperations : public QObject {
    Q_OBJECT
  public:
    ListOperations(std::vector<FileEntry>* rows, FileListView* view, FileListModel* model,
                   UserDialogs* dialogs, const AppSettings* settings, ListOperationsHooks hooks,
                   QObject* parent = nullptr);

    void MoveSelectionUp();
    void MoveSelectionDown();
    void MoveSelectionToTop();
    void MoveSelectionToBottom();
    /// The selected rows go just above anchorRow, or to the end when it is negative; then the
    /// new-name pass runs.
    void DropRows(int anchorRow);

    void CopyNames();
    void CopyRelativePaths();
    void CopyFullPaths();

    /// Opens the first selected row's file with its associated application.
    void OpenRow();
    /// The file manager's properties of the first selected row, or a small window of our own
    /// when no file manager answers. Failures are not reported.
    void ShowRowProperties();
    /// Asks, then moves every selected row's file or folder to the trash and lists again.
    void DeleteSelectedFiles();
    /// The list's double-click: opens a folder row, starts editing, or opens the file.
    void DoubleClick();

    /// The properties window of our own last shown, while it is open (tests).
    QDialog* PropertiesWindow() const { return propertiesWindow_; }

  private:
    const FileEntry* FirstSelectedRow() const;
    std::string Folder() const;
    /// After a move: the view follows the rows.
    void RowsReordered();
    bool ShowPropertiesByFileManager(const std::string& path);
    void ShowOwnProperties(const FileEntry& row, const std::string& folder);

    std::vector<FileEntry>* rows_;
    FileListView* view_;
    FileListModel* model_;
    UserDialogs* dialogs_;
    const AppSettings* settings_;
    ListOperationsHooks hooks_;
    QPointer<QDialog> propertiesWindow_;
};

}  // namespace velmor::app
