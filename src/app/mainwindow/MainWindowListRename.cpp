// The list rename and the fixed list in the main window: the list button's pop-up, the list
// dialog and the list file, and the File menu's fixed-list entries.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <cstring>

#include "app/QtText.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/ListRenameDialog.h"
#include "app/dialogs/UserDialogs.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/mainwindow/MainWindow.h"
#include "app/renamepane/FixedListMenu.h"
#include "app/renamepane/RenamePane.h"
#include "execute/NameList.h"
#include "model/RuleCode.h"
#include "platform/DataFiles.h"
#include "platform/EntryChange.h"
#include "platform/Paths.h"

namespace velmor::app {

namespace {

constexpr const char* kTextInput = "テキスト入力";
constexpr const char* kFileInput = "ファイル読込";
constexpr const char* kOpenFileTitle = "ファイルオープン";
constexpr const char* kCannotReadList = "リストファイルを読み込めませんでした。";

}  // namespace

void MainWindow::BuildListRename() {
    auto* loadMenu = new QMenu(this);
    loadMenu->setObjectName(QStringLiteral("PMenu_ListLoad"));
    QAction* text = NewAction("P_ListText", kTextInput);
    connect(text, &QAction::triggered, this, [this] { ListRenameFromText(); });
    QAction* file = NewAction("P_ListFile", kFileInput);
    connect(file, &QAction::triggered, this, [this] { ListRenameFromFile(); });
    loadMenu->addAction(text);
    loadMenu->addAction(file);
    if (auto* button = pane_->findChild<QToolButton*>(QStringLiteral("SpeedButton_List"))) {
        connect(pane_, &RenamePane::ListRenameRequested, this, [loadMenu, button] {
            loadMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
        });
    }

    fixedList_ = new FixedListMenu(folders_.program, environment_.scheme, dialogs_, this);
    QAction* make = findChild<QAction*>(QStringLiteral("M_SListMake"));
    QAction* edit = findChild<QAction*>(QStringLiteral("M_SListEdit"));
    QAction* reload = findChild<QAction*>(QStringLiteral("M_SListReload"));
    make->setEnabled(true);
    reload->setEnabled(true);
    connect(make, &QAction::triggered, fixedList_, &FixedListMenu::Create);
    connect(reload, &QAction::triggered, fixedList_, &FixedListMenu::Load);
    // Editing waits for a list to edit.
    connect(edit, &QAction::triggered, fixedList_, &FixedListMenu::Edit);
    connect(fixedList_, &FixedListMenu::Loaded, edit, [edit] { edit->setEnabled(true); });
    connect(fixedList_, &FixedListMenu::Loaded, aboutDialog_,
            [this] { aboutDialog_->SetFixedListLoaded(true); });
}

void MainWindow::ListRenameFromText() {
    ListRenameDialog& dialog = *listRenameDialog_;
    dialog.SetRows(rows_, environment_.scheme);
    dialog.SetReadsClipboard(settings_.listRenameFromClipboard);
    if (settings_.listRenameFromClipboard) {
        dialog.SetText(QApplication::clipboard()->text());
    }
    dialog.PlaceOver(frameGeometry());
    if (dialog.exec() == QDialog::Accepted) {
        ApplyNameList(ToBytes(dialog.Text()));
    }
    dialog.SetText({});
    settings_.listRenameFromClipboard = dialog.ReadsClipboard();
}

void MainWindow::ListRenameFromFile() {
    const std::string& folder =
        platform::CanEnterFolder(settings_.listPath) ? settings_.listPath : folders_.program;
    const std::optional<std::string> file =
        dialogs_->ChooseFileToOpen(FixedText(kOpenFileTitle), folder);
    if (!file || rows_.empty()) {
        return;
    }
    settings_.listPath = platform::ParentFolder(*file);
    std::string text;
    if (const int error = platform::ReadWholeFile(*file, text); error != 0) {
        dialogs_->Show(FixedText(kCannotReadList) + QStringLiteral("\n\n") + ToQString(*file) +
                           QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(error)),
                       MessageIcon::Error);
        return;
    }
    ApplyNameList(text);
}

void MainWindow::ApplyNameList(std::string_view text) {
    // The column shows the list's names and no others: rows the list does not name keep their
    // names, as with velmor-cli's --list, instead of taking the pane's rule or an earlier list.
    pane_->SelectRule(RuleCode::NameList);
    list_->SelectAllSilently();
    ClearSelectedNewNames();
    execute::ApplyNameList(rows_, execute::ParseNameList(text), environment_.scheme);
    // A pass left pending by the selection would overwrite the names just written.
    idle_.Clear();
    model_->NewNamesChanged();
    ShowCounts();
}

}  // namespace velmor::app
