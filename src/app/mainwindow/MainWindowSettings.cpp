// The settings window of the main window: opening it on a page, and applying what it edited.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <utility>

#include "app/QtText.h"
#include "app/filelist/FileListModel.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/renamepane/RenamePane.h"
#include "app/settings/SettingsDialog.h"

namespace velmor::app {

void MainWindow::BuildSettingsWindow() {
    settingsDialog_ = new SettingsDialog(*dialogs_, QCoreApplication::applicationFilePath(),
                                         folders_.desktop, this);
    // The page tabs of the rename pane and of this window go on top when the manifest file is
    // there.
    const bool tabsAtTop =
        QFile::exists(ToQString(folders_.program) + QStringLiteral("/velmor.EXE.manifest"));
    pane_->SetTabsAtTop(tabsAtTop);
    settingsDialog_->SetTabsAtTop(tabsAtTop);
    for (const auto& [name, page] :
         {std::pair{"M_Custmize", ""}, std::pair{"P_CaretCustom", "Caret"},
          std::pair{"P_Preview", "Preview"}}) {
        auto* action = findChild<QAction*>(QString::fromLatin1(name));
        action->setEnabled(true);
        const QString pageName = QString::fromLatin1(page);
        connect(action, &QAction::triggered, this, [this, pageName] {
            if (!pageName.isEmpty()) {
                settingsDialog_->ShowPage(pageName);
            }
            M_CustmizeClick();
        });
    }
}

void MainWindow::RefreshFolderIcons() {
    tree_->SetPlaces({folders_.desktop, folders_.documents, settings_.startPath});
}

void MainWindow::M_CustmizeClick() {
    settingsDialog_->Fill(settings_);
    if (settingsDialog_->exec() != QDialog::Accepted) {
        return;
    }
    const AppSettings edited = settingsDialog_->Edited(settings_);
    // Each change brings only its own rebuild, in this order; what nothing changed, nothing redoes.
    if (edited.startPath != settings_.startPath) {
        settings_.startPath = edited.startPath;
        RefreshFolderIcons();
    }
    if (edited.searchDrives != settings_.searchDrives) {
        settings_.searchDrives = edited.searchDrives;
        RefreshAll();
    }
    if (edited.modes != settings_.modes) {
        settings_.modes = edited.modes;
        RefreshList();
    }
    if (edited.showFolder != settings_.showFolder) {
        settings_.showFolder = edited.showFolder;
        SyncMenuChecks();
        ListFilteredIfChosen();
    }
    // The rest as edited; the folder shown last stays as the refreshes above left it.
    settings_ = settingsDialog_->Edited(settings_);
    model_->SetShowFileIcons(settings_.showFileIcon);
    LoadPlugins();
    SyncMenuChecks();
    RefreshPreview();
    // Kept at once, so that a crash or a kill later in the session loses none of it.
    SaveSettings();
}

}  // namespace velmor::app
