// The list operations bound to the list's keys, its pop-up, the run menu and the tool bar.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

#include "app/QtText.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/ListOperations.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"

namespace velmor::app {

// Expects list_, model_, dialogs_ and the named actions and buttons to exist already: the pointers
// are handed on here, and findChild sees only children created earlier.
void MainWindow::BuildListOperations() {
    ListOperationsHooks hooks;
    hooks.refreshList = [this] { RefreshList(); };
    hooks.openFolder = [this](const std::string& folder) { return OpenFolder(folder); };
    hooks.runNewNamePass = [this] { RunNewNamePass(); };
    hooks.selectionChanged = [this](bool selected, bool unselected) {
        ListViewSelectItem(selected, unselected);
    };
    // Only queues the names and preview pass in idle_ instead of running it here. ApplyNameList
    // relies on this: it clears idle_ so that a queued pass cannot overwrite names it has just
    // written.
    hooks.idleNamesAndPreview = [this] { idle_.Set([this] { IdleNamesAndPreview(); }); };
    hooks.startEditing = [this] { StartEditingFirstSelected(); };
    hooks.pathBoxText = [this] { return PathBoxText(); };
    hooks.currentFolder = [this] { return tree_->SelectedPath(); };
    // Receives the addresses of rows_ and settings_, and its hooks capture this window, so it must
    // not be used after the window's members are gone. hooks is moved from here and must not be
    // read afterwards.
    listOperations_ =
        new ListOperations(&rows_, list_, model_, dialogs_, &settings_, std::move(hooks), this);
    ListOperations* operations = listOperations_;

    // Pairs an action's object name with the operation it triggers. Two names may share one
    // operation, as M_Del and P_DelFile do.
    const struct {
        const char* action;
        void (ListOperations::*operation)();
    } entries[] = {
        {"M_CCopy", &ListOperations::CopyNames},
        {"M_CCopyWithPath", &ListOperations::CopyRelativePaths},
        {"M_CFullCopy", &ListOperations::CopyFullPaths},
        {"M_Del", &ListOperations::DeleteSelectedFiles},
        {"P_DelFile", &ListOperations::DeleteSelectedFiles},
        {"P_RelateOpen", &ListOperations::OpenRow},
        {"P_Property", &ListOperations::ShowRowProperties},
        {"P_SelectSort", &ListOperations::MoveSelectionToTop},
        {"P_SelectSortLast", &ListOperations::MoveSelectionToBottom},
    };
    for (const auto& entry : entries) {
        // A name that matches no QAction is skipped without a message, so a misspelt entry shows
        // up only as an action that is neither enabled nor connected here.
        if (auto* action = findChild<QAction*>(QString::fromLatin1(entry.action))) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, operations, entry.operation);
        }
    }
    const struct {
        const char* button;
        void (ListOperations::*operation)();
    } buttons[] = {
        {"ToolButton_CCopy", &ListOperations::CopyNames},
        {"ToolButton_ListUp", &ListOperations::MoveSelectionUp},
        {"ToolButton_ListDown", &ListOperations::MoveSelectionDown},
    };
    for (const auto& entry : buttons) {
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(entry.button))) {
            button->setEnabled(true);
            // The operation takes no arguments, so Qt drops the checked flag that clicked carries.
            connect(button, &QToolButton::clicked, operations, entry.operation);
        }
    }

    // Refreshing and selecting all belong to the window itself; the list's other requests below go
    // straight to operations.
    connect(list_, &FileListView::RefreshRequested, this, [this] { RefreshList(); });
    connect(list_, &FileListView::SelectAllRequested, this, [this] { SelectAllRows(); });
    connect(list_, &FileListView::MoveUpRequested, operations, &ListOperations::MoveSelectionUp);
    connect(list_, &FileListView::MoveDownRequested, operations,
            &ListOperations::MoveSelectionDown);
    connect(list_, &FileListView::DeleteRequested, operations,
            &ListOperations::DeleteSelectedFiles);
    connect(list_, &FileListView::RowsDropped, operations, &ListOperations::DropRows);
    connect(list_, &QAbstractItemView::doubleClicked, operations, &ListOperations::DoubleClick);
}

}  // namespace velmor::app
