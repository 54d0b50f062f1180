// Renaming by hand: a name edited in place in the list or the tree, and the one-by-one window.
#include <QAction>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/dialogs/OneByOneRenameDialog.h"
#include "app/dialogs/UserDialogs.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/NameEditDelegate.h"
#include "app/foldertree/FolderNavigation.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/MainWindowHooks.h"
#include "engine/CaretPlace.h"
#include "execute/HandRenames.h"
#include "execute/HistorySession.h"
#include "execute/RenameTexts.h"
#include "platform/FolderHandle.h"
#include "platform/Paths.h"

namespace velmor::app {

namespace {

// Renames entries to names the user types, along three paths: a name edited in the list, a folder
// renamed in the tree, and a walk through the selected rows with a dialog for each.
// BuildHandRenaming wires the controls to these paths, and each path hands the rename itself to
// execute::HandRenames, which returns 0 or an error to be shown. The two list paths hold a
// HistoryChange while they rename and finish in RenamedRow, which brings the row and the preview
// up to date. The tree path records no history and corrects the stored folder paths instead.
// Between edits in the list, editStarted_, lastCaretPixels_ and caretOffset_ let Enter go on from
// one row to the next.
std::string FolderField(const FileEntry& row) {
    return row.relativePath + "/";
}

// What the user is told of a rename by hand that the system refused with error, after name.
// entryText, when given, speaks of the entry and its new name (taken, locked, a forbidden
// character) and stands for every cause but the system's own (a full disk, a quota, an I/O
// error), which is said as the system says it, after otherText.
QString RenameFailureText(const QString& name, int error, const char* entryText,
                          std::string_view otherText) {
    // Tested first, so that neither entryText nor the system's wording takes the place of this
    // message.
    if (error == EOPNOTSUPP) {
        return name + FixedText(execute::texts::kNoSafeRename);
    }
    if (!execute::texts::IsSystemCause(error) && entryText != nullptr) {
        return name + FixedText(entryText);
    }
    return name + FixedText(otherText) + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// The list, the tree and the three named actions must exist before this runs.
void MainWindow::BuildHandRenaming() {
    list_->setItemDelegateForColumn(
        FileListModel::Name,
        new NameEditDelegate(
            [this](int row, const QString& shown, const QString& text, int caret) {
                // The view closes the editor once this returns; the rename may show a message
                // and change the rows, so it waits until then (and does not come when the
                // window goes away first).
                QMetaObject::invokeMethod(
                    this,
                    [this, row, shown, text, caret] {
                        // Measured in the list's font, as the caret rule measures the names.
                        lastCaretPixels_ =
                            QFontMetrics(list_->font()).horizontalAdvance(text.left(caret));
                        // Rows listed anew meanwhile are other entries.
                        if (row < static_cast<int>(rows_.size()) &&
                            ToQString(rows_[row].name) == shown) {
                            RenameInPlace(row, text);
                        }
                    },
                    Qt::QueuedConnection);
            },
            list_));
    connect(list_, &FileListView::EditRequested, this, [this] { StartEditingFirstSelected(); });
    connect(list_, &FileListView::KeyReleased, this, &MainWindow::HandRenameKeyUp);
    // A mouse release with no editor open ends the run of edits, so the next Enter edits the
    // selected row itself and not the one after it.
    connect(list_, &FileListView::MouseReleased, this, [this] {
        if (!list_->Editing()) {
            editStarted_ = false;
        }
    });
    connect(tree_, &FolderTree::FolderRenameRequested, this, &MainWindow::RenameFolderInPlace);

    for (const char* name : {"M_Rename", "P_Rename"}) {
        QAction* action = findChild<QAction*>(QString::fromLatin1(name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this] { RenameOneByOne(); });
    }
    QAction* renameFolder = findChild<QAction*>(QStringLiteral("P_RenameFolder"));
    renameFolder->setEnabled(true);
}

// Goes by the flags in rows_ and gives the topmost selected row, which need not be the current
// one; nullopt when none is selected.
std::optional<int> MainWindow::FirstSelectedRow() const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void MainWindow::StartEditingFirstSelected() {
    if (const std::optional<int> row = FirstSelectedRow()) {
        StartEditing(*row);
    }
}

// row must be a valid index into rows_. The row becomes the only selected one, because
// HandRenameKeyUp counts on from the first selected row.
void MainWindow::StartEditing(int row) {
    const QModelIndex index = model_->index(row, FileListModel::Name);
    list_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
    list_->edit(index);
    editStarted_ = true;
    // Null when no editor was opened. The caret then needs no placing, and editStarted_ is set all
    // the same.
    auto* editor = qobject_cast<QLineEdit*>(list_->indexWidget(index));
    if (editor == nullptr || !settings_.moveCaret) {
        return;
    }
    // The setting is clamped before the cast, so a number outside 0 to 6 still gives one of the
    // expected modes. caretOffset_ is a width in pixels, taken over from the previous edit.
    const engine::CaretRule rule{
        static_cast<engine::CaretMode>(std::clamp(settings_.caretSet, 0, 6)), settings_.caretWord,
        settings_.caretCount, caretOffset_};
    const QFontMetrics metrics(list_->font());
    const std::string& name = rows_[row].name;
    // The rule works in bytes of the name, and the callback gives it the width of a prefix in the
    // list's font, the same font lastCaretPixels_ was measured in.
    const int bytes =
        engine::CaretBytes(name, rule, environment_.scheme, [&metrics](std::string_view prefix) {
            return metrics.horizontalAdvance(ToQString(prefix));
        });
    const std::size_t cut = engine::CaretCut(name, bytes, environment_.scheme);
    // The line edit counts QString units, not bytes. For the UTF-8 name "aéb" a cut after 3 bytes
    // leaves "aé", which is cursor position 2.
    editor->setCursorPosition(static_cast<int>(ToQString(name.substr(0, cut)).size()));
}

// Carries editing on from row to row. With 5 rows and row 2 selected, releasing Enter opens row 3
// if an edit was started before, or row 2 if not. With the last row selected nothing opens.
// Releasing any other key outside an editor ends the run.
void MainWindow::HandRenameKeyUp(int key) {
    if (list_->Editing()) {
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        editStarted_ = false;
        return;
    }
    const std::optional<int> selected = FirstSelectedRow();
    if (!selected || *selected + 1 >= static_cast<int>(rows_.size())) {
        return;
    }
    // Must come before StartEditing, which reads caretOffset_ to place the caret.
    caretOffset_ = lastCaretPixels_;
    StartEditing(editStarted_ ? *selected + 1 : *selected);
}

void MainWindow::RenameInPlace(int rowIndex, const QString& text) {
    // An emptied name is no name: with the extension added it would only hide the file.
    if (text.isEmpty() || platform::FolderHandle(listedFolder_).Fd() < 0) {
        return;
    }
    FileEntry& row = rows_[rowIndex];
    std::string newName = ToBytes(text);
    if (settings_.autoAddExt) {
        newName = execute::WithOldExtension(newName, row.name, environment_.scheme);
    }
    // Renaming an entry to its own name changes nothing, and the no-replace rename would refuse
    // it as a taken name.
    if (newName == row.name) {
        return;
    }
    int error = 0;
    bool historyFailed = false;
    {
        // The inner block closes the history change before any message is shown or the row is
        // updated. Within it, renames is destroyed before change, so the history it points to is
        // still held while it exists.
        const HistoryChange change(*this);
        if (!change) {
            return;
        }
        execute::HandRenames renames(listedFolder_, environment_.scheme, &history_->History(),
                                     &history_->SessionJournal(), clock_);
        error = renames.Rename(FolderField(row), row.name, newName);
        // Copied out because renames does not outlive the block.
        historyFailed = renames.HistoryFailed();
    }
    // Comes before the test of error: when the history failed, error belongs to the journal, and
    // the message below would blame the entry's name.
    if (historyFailed) {
        ShowHistoryError(execute::texts::kJournalFailed, error);
        return;
    }
    if (error != 0) {
        dialogs_->Show(RenameFailureText(ToQString(row.name), error, texts::kRenameInPlaceFailed,
                                         execute::texts::kRenameFailedBecause),
                       MessageIcon::Error);
        return;
    }
    RenamedRow(rowIndex, newName);
}

// Leaves the row where it is even if the new name would sort elsewhere, so row numbers held by
// RenameOneByOne stay good.
void MainWindow::RenamedRow(int rowIndex, const std::string& newName) {
    FileEntry& row = rows_[rowIndex];
    if (row.IsFolder()) {
        // Needs the old name, so it comes before row.name is overwritten. An entry with no
        // relative path lies directly in the listed folder.
        hooks_->RenameFolderNode(row.name, newName,
                                 row.relativePath.empty()
                                     ? listedFolder_
                                     : platform::JoinPath(listedFolder_, row.relativePath));
    }
    row.name = newName;
    model_->RowChanged(rowIndex);
    // The previewed new names are worked out from the current ones, so they are computed again.
    RunNewNamePass();
}

// Brings the tree and the navigation paths up to date but leaves listedFolder_ alone;
// RenameFolderInPlace corrects that itself.
void MainWindow::FolderRenamed(const std::string& oldName, const std::string& newName,
                               const std::string& parentFolder) {
    tree_->RenameFolderNode(oldName, newName, parentFolder);
    navigation_->FolderMoved(platform::JoinPath(parentFolder, oldName),
                             platform::JoinPath(parentFolder, newName));
}

void MainWindow::RenameFolderInPlace(const std::string& folder, const QString& newName) {
    const std::string parent = platform::ParentFolder(folder);
    const std::string oldName(platform::LastComponent(folder));
    const std::string name = ToBytes(newName);
    // Without a history and a journal the rename is not recorded, so no HistoryChange is taken
    // here.
    execute::HandRenames renames(parent, environment_.scheme, nullptr, nullptr, clock_);
    if (const int error = renames.Rename("/", oldName, name); error != 0) {
        dialogs_->Show(RenameFailureText(QString(), error, texts::kRenameFolderFailed,
                                         texts::kRenameFolderFailedBecause),
                       MessageIcon::Error);
        return;
    }
    const std::string newPath = platform::JoinPath(parent, name);
    FolderRenamed(oldName, name, parent);
    // The listed folder may be the renamed one or lie below it: with /a/b renamed to /a/d, a
    // listed /a/b/c becomes /a/d/c. lastPath needs the same, since RefreshAll opens it again.
    listedFolder_ = platform::MovedPath(listedFolder_, folder, newPath);
    settings_.lastPath = platform::MovedPath(settings_.lastPath, folder, newPath);
    ShowInPathBox(listedFolder_);
}

void MainWindow::RenameOneByOne() {
    if (platform::FolderHandle(listedFolder_).Fd() < 0) {
        return;
    }
    // The rows are gathered before the first dialog, so the walk and the total it shows stay
    // fixed.
    std::vector<int> selected;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) {
            selected.push_back(static_cast<int>(i));
        }
    }
    if (selected.empty()) {
        return;
    }
    // Held for the whole walk, dialogs included, unlike in RenameInPlace.
    const HistoryChange change(*this);
    if (!change) {
        return;
    }
    // The renames of one walk are one change: a single undo takes them all back.
    execute::HandRenames renames(listedFolder_, environment_.scheme, &history_->History(),
                                 &history_->SessionJournal(), clock_);
    const int count = static_cast<int>(selected.size());
    for (int k = 0; k < count; ++k) {
        const int rowIndex = selected[k];
        const std::string name = rows_[rowIndex].name;
        const OneByOneRenameDialog::Reply reply =
            oneByOneRenameDialog_->Ask(ToQString(name), k + 1, count);
        // Ends the walk but keeps the renames already made.
        if (reply.answer == OneByOneRenameDialog::Answer::AllSkip) {
            break;
        }
        const std::string typed = ToBytes(reply.input);
        if (reply.answer != OneByOneRenameDialog::Answer::Ok || typed.empty() || typed == name) {
            continue;
        }
        const std::string newName = execute::WithOldExtension(typed, name, environment_.scheme);
        // A second test is needed once the extension is back: "photo" typed for "photo.jpg"
        // differs from the old name, yet can become "photo.jpg" again. Here the extension is
        // restored whatever autoAddExt says.
        if (newName == name) {
            continue;
        }
        const int error = renames.Rename(FolderField(rows_[rowIndex]), name, newName);
        if (renames.HistoryFailed()) {
            // Every later rename of the walk would be refused the same way.
            ShowHistoryError(execute::texts::kJournalFailed, error);
            break;
        }
        // A taken name gets its own warning, which names the new name and not the old one. After
        // this or another refused rename the walk goes on with the next row.
        if (error == EEXIST) {
            dialogs_->Show(ToQString(newName) + FixedText(texts::kOneByOneTaken),
                           MessageIcon::Warning);
        } else if (error != 0) {
            dialogs_->Show(RenameFailureText(ToQString(name), error, nullptr,
                                             execute::texts::kRenameFailedBecause),
                           MessageIcon::Error);
        } else {
            RenamedRow(rowIndex, newName);
        }
    }
    // Reached however the loop ends, while change still holds the history.
    renames.Finish();
}

}  // namespace velmor::app
