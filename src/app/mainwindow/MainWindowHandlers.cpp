// The handlers of the main window: listing and the filter, the selection and the live preview,
// execute and undo.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "app/MainWindowTexts.h"
#include "app/QtText.h"
#include "app/dialogs/DuplicateDialog.h"
#include "app/dialogs/UndoConfirmDialog.h"
#include "app/dialogs/UserDialogs.h"
#include "app/filelist/FileListModel.h"
#include "app/filelist/FileListView.h"
#include "app/filelist/FilterPanel.h"
#include "app/filelist/ListingController.h"
#include "app/foldertree/FolderNavigation.h"
#include "app/foldertree/FolderTree.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/MainWindowHooks.h"
#include "app/mainwindow/StatusLine.h"
#include "app/renamepane/RenamePane.h"
#include "engine/CommandChain.h"
#include "engine/LocaleText.h"
#include "engine/NewNamePass.h"
#include "execute/EntryChanges.h"
#include "execute/HistorySession.h"
#include "execute/RenameRun.h"
#include "execute/Undo.h"
#include "listing/Listing.h"
#include "listing/NaturalOrder.h"
#include "platform/EntryChange.h"
#include "platform/Paths.h"

namespace velmor::app {

bool MainWindow::OpenFolder(const std::string& folder) {
    return tree_->OpenFolder(folder);
}

void MainWindow::MakeTree() {
    statusLine_->ShowText(FixedText(texts::kTreeMaking), StatusLine::AlertRed());
    // Painted now: building lets no events through.
    statusLine_->repaint();
    RefreshFolderIcons();
    tree_->SetProgramFolder(folders_.program);
    tree_->SetSearchDrives(settings_.searchDrives);
    tree_->BuildTree();
    statusLine_->ShowText({}, palette().color(QPalette::WindowText));
}

void MainWindow::TreeViewChanging(const std::string& folder) {
    if (recordHistory_) {
        navigation_->Push(settings_.lastPath);
    }
    recordHistory_ = true;
    fastMode_ = true;
    ListFolder(folder);
    settings_.lastPath = folder;
    ShowCounts();
}

void MainWindow::ListFolder(const std::string& folder) {
    listing::ListingInputs inputs;
    filterPanel_->SetFilter(inputs);
    inputs.showFolders = settings_.showFolder;
    inputs.sizeInBytes = settings_.fileSizeByte;
    inputs.timeWithSeconds = settings_.timeSecond;
    inputs.modes = settings_.modes;
    inputs.flexModeLimit = settings_.flexModeLimit;
    inputs.sortKey = sortKey_;
    listing::ListingServices services;
    services.scheme = environment_.scheme;
    services.regex = environment_.regex.get();
    services.types = typeNamer_.get();
    services.collator = collator_.get();
    listing_->ListFolder(folder, std::move(inputs), std::move(services));
}

void MainWindow::FirstListedRowsShown(const std::string& folder) {
    listedFolder_ = folder;
    ShowInPathBox(folder);
    // The rows come in the order the scan finds them; the sorted list brings the arrow back.
    list_->ClearSortIndicator();
    ListRowsChanged();
    list_->FitNameColumns();
    ShowCounts();
}

void MainWindow::NoteFilesChanged() {
    listing_->NoteFilesChanged();
}

void MainWindow::ShowListedRows(const std::string& folder, const listing::ListingOutcome& outcome) {
    listedFolder_ = folder;
    ShowInPathBox(folder);
    if (!outcome.cancelled && !rows_.empty()) {
        rows_.front().selected = true;
        rows_.front().focused = true;
    }
    // Listed rows come in the order of the sort key, whatever order the user had made.
    list_->SetSortIndicator(sortKey_);
    ListRowsChanged();
    list_->FitNameColumns();
    if (!outcome.cancelled && !rows_.empty()) {
        ListViewSelectItem(true, false);
    }
    fastMode_ = outcome.fastMode;
    setWindowTitle(FixedText(fastMode_ ? texts::kTitleFast : texts::kTitle));
    if (pane_->AutoSelect()) {
        SelectAllRows();
        list_->setFocus();
    }
    ShowCounts();
}

bool MainWindow::Listing() const {
    return listing_->Listing();
}

void MainWindow::ListRowsChanged() {
    model_->Reset();
    list_->SyncSelectionFromRows();
}

void MainWindow::RefreshList() {
    const std::string folder = tree_->SelectedPath();
    if (!folder.empty()) {
        ListFolder(folder);
    }
    ShowCounts();
}

void MainWindow::RefreshAll() {
    {
        const QSignalBlocker quiet(tree_);
        MakeTree();
    }
    OpenFolder(settings_.lastPath);
    tree_->ExpandSelected();
}

void MainWindow::ShowCounts() {
    statusLine_->ShowCounts(rows_.size(), list_->SelectedCount());
}

RenameSettings MainWindow::CurrentRenameSettings() const {
    RenameSettings settings = pane_->Settings();
    settings.increment = settings_.rename.increment;
    settings.sameCleared = settings_.rename.sameCleared;
    settings.commandsEnabled = checkCommands_->isChecked();
    settings.commandText = ToBytes(boxCommands_->currentText());
    return settings;
}

MainWindow::CommandNotice MainWindow::CheckCommandText(const RenameSettings& settings) const {
    if (!settings.commandsEnabled) {
        return {};
    }
    const std::string& text = settings.commandText;
    const engine::Scheme scheme = environment_.scheme;
    if (const auto overfull = engine::FindOverfullCommand(text, scheme)) {
        return {FixedText(texts::kCommandOverfull)
                        .arg(QString::number(overfull->number), ToQString(overfull->text),
                             QString::number(overfull->slashes)) +
                    FixedText(texts::kCommandHeld),
                true};
    }
    if (const auto rejected = engine::FindRejectedCommand(text, environment_)) {
        return {FixedText(texts::kCommandRejected)
                        .arg(QString::number(rejected->number), ToQString(rejected->text),
                             FixedText(rejected->reason)) +
                    FixedText(texts::kCommandHeld),
                true};
    }
    if (const auto dropped = engine::FindDroppedCommand(text, scheme)) {
        return {FixedText(texts::kCommandDropped)
                    .arg(QString::number(dropped->number), ToQString(dropped->text),
                         QString::number(dropped->slashes)),
                false};
    }
    return {};
}

void MainWindow::ShowCountsOrNotice(const CommandNotice& notice) {
    if (notice.text.isEmpty()) {
        ShowCounts();
    } else {
        statusLine_->ShowText(notice.text, StatusLine::AlertRed());
    }
}

void MainWindow::RunNewNamePass() {
    if (rows_.empty()) {
        return;
    }
    const RenameSettings settings = CurrentRenameSettings();
    const CommandNotice notice = CheckCommandText(settings);
    if (notice.holds) {
        // The cells keep what the chain last gave, so that a slip while editing a command does
        // not blank the preview; the pane's rule never shows through in their place.
        if (!chainNamesShown_) {
            ClearSelectedNewNames();
        }
    } else if (settings.commandsEnabled && settings.commandText.empty()) {
        // An empty chain changes no name; the engine would leave the pane's names standing.
        ClearSelectedNewNames();
        chainNamesShown_ = true;
    } else {
        engine::UpdateNewNames(rows_, settings, listedFolder_, environment_);
        chainNamesShown_ = settings.commandsEnabled;
    }
    model_->NewNamesChanged();
    // The counts follow the selection on both paths; a notice about the command text takes
    // their place until the text is mended.
    ShowCountsOrNotice(notice);
}

void MainWindow::ClearSelectedNewNames() {
    for (FileEntry& row : rows_) {
        if (row.selected) {
            row.newName.clear();
        }
    }
}

bool MainWindow::AnySelectedNewName() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const FileEntry& row) { return row.selected && !row.newName.empty(); });
}

void MainWindow::RuleSelected() {
    // A rule chosen by hand, or by the program, turns the command chain off.
    {
        const QSignalBlocker quiet(checkCommands_);
        checkCommands_->setChecked(false);
    }
    RunNewNamePass();
}

void MainWindow::ListViewSelectItem(bool rowsBecameSelected, bool rowsBecameUnselected) {
    if (rowsBecameSelected) {
        if (!fastMode_) {
            RunNewNamePass();
        }
        idle_.Set([this] { IdlePreview(); });
    }
    if (rowsBecameUnselected) {
        model_->NewNamesChanged();
        if (list_->SelectedCount() > 0 && !fastMode_) {
            if (QApplication::mouseButtons().testFlag(Qt::LeftButton)) {
                RunNewNamePass();
            } else {
                idle_.Set([this] { IdleNamesAndPreview(); });
            }
        }
    }
}

void MainWindow::ListViewKeyUp(int) {
    if (fastMode_) {
        RunNewNamePass();
    }
}

void MainWindow::ListViewMouseUp(Qt::MouseButton button) {
    if (fastMode_ || button == Qt::RightButton) {
        RunNewNamePass();
    }
    IdlePreview();
}

void MainWindow::ListViewColumnClick(int column) {
    sortKey_ = listing::NextSortKey(sortKey_, column);
    listing::SortList(rows_, sortKey_, *collator_);
    list_->SetSortIndicator(sortKey_);
    ListRowsChanged();
    list_->FitNameColumns();
    idle_.Set([this] { IdleNamesAndPreview(); });
}

void MainWindow::SelectAllRows() {
    idle_.Set([this] { IdleNamesAndPreview(); });
    list_->SelectAllSilently();
}

void MainWindow::ExecuteCommand() {
    if (list_->SelectedCount() == 0) {
        return;
    }
    RenameSettings settings = CurrentRenameSettings();
    // The cells do not show what a command text that cannot run would give: rename nothing.
    const CommandNotice notice = CheckCommandText(settings);
    if (notice.holds) {
        ShowCountsOrNotice(notice);
        return;
    }
    const std::int32_t startBefore = settings.start;
    bool namesShown = false;
    execute::RunResult result;
    {
        const HistoryChange change(*this);
        if (!change) {
            return;
        }
        namesShown = AnySelectedNewName();
        execute::RenameRequest request;
        request.rows = &rows_;
        request.settings = &settings;
        request.keepSequenceNumber = pane_->SaveStartValue();
        request.listedFolder = listedFolder_;
        request.journal = &history_->SessionJournal();
        request.timestamps = execute::TimestampRule{
            ToBytes(pane_->TimestampText()),
            {settings_.offsetTimeHour, settings_.offsetTimeMin, settings_.offsetTimeSec},
            settings_.timeSecond};
        request.attributes = pane_->AttributeSwitchStates();
        request.sortKey = sortKey_;
        result = execute::ExecuteCommand(renameServices_, request);
        // The cells follow what the run changed: the names, the order, a grown start.
        if (result.outcome != execute::RunOutcome::NothingSelected &&
            result.outcome != execute::RunOutcome::FormatError) {
            engine::UpdateNewNames(rows_, settings, request.listedFolder, environment_);
        }
    }

    if (settings.start != startBefore) {
        RenameSettings shown = pane_->Settings();
        shown.start = settings.start;
        pane_->ShowSettings(shown);
    }
    if (result.resorted) {
        list_->SetSortIndicator(sortKey_);
    }
    ListRowsChanged();
    // In fast mode the cells may still be empty at the first press: the run then only computed
    // the names, which must not pass for a rename that found nothing to do.
    if (!namesShown && result.outcome == execute::RunOutcome::Renamed && result.renamed == 0 &&
        result.failed == 0 && AnySelectedNewName()) {
        statusLine_->ShowText(FixedText(texts::kNamesComputed), StatusLine::NoticeBlue());
    } else {
        ShowCountsOrNotice(notice);
    }
}

void MainWindow::UndoLastChange() {
    const HistoryChange change(*this);
    if (!change) {
        return;
    }
    execute::UndoContext context;
    context.history = &history_->History();
    context.journal = &history_->SessionJournal();
    context.messages = dialogs_;
    context.status = statusLine_;
    context.confirmation = undoConfirmDialog_;
    context.window = hooks_.get();
    context.scheme = environment_.scheme;
    execute::UndoLastChange(context);
}

void MainWindow::CopyLastRecord() {
    const HistoryChange change(*this);
    if (change && !History().Empty()) {
        QApplication::clipboard()->setText(ToQString(execute::LastRecordText(History())));
    }
}

void MainWindow::SetUndoCaption() {
    undoButton_->setText(FixedText(execute::UndoCaption(History().Depth())));
}

bool MainWindow::BeginHistoryChange() {
    // The change at start-up only records what a stopped Velmor left.
    if (started_) {
        NoteFilesChanged();
    }
    const int error = history_->Begin();
    if (error == EWOULDBLOCK) {
        dialogs_->Show(FixedText(texts::kHistoryBusy), MessageIcon::Warning);
        return false;
    }
    if (error != 0) {
        ShowHistoryError(texts::kHistoryLoadFailed, error);
        return false;
    }
    if (history_->Recovered() != 0) {
        dialogs_->Show(QString::number(history_->Recovered()) + FixedText(texts::kHistoryRecovered),
                       MessageIcon::Information);
    }
    return true;
}

void MainWindow::EndHistoryChange() {
    if (const int error = history_->End(); error != 0) {
        ShowHistoryError(texts::kHistorySaveFailed, error);
    }
    SetUndoCaption();
}

void MainWindow::ShowHistoryError(std::string_view text, int error) {
    const QString reason = error == execute::kHistoryDamaged
                               ? FixedText(texts::kHistoryDamaged)
                               : QString::fromLocal8Bit(std::strerror(error));
    const QString where = history_->Folder().empty()
                              ? FixedText(texts::kHistoryFolderNotAbsolute)
                              : ToQString(history_->Folder()) + QStringLiteral("\n") + reason;
    dialogs_->Show(FixedText(text) + QStringLiteral("\n\n") + where, MessageIcon::Error);
}

void MainWindow::HandleDroppedFiles(const QList<QUrl>& urls) {
    activateWindow();
    raise();
    const std::optional<std::string> dropped =
        urls.isEmpty() ? std::nullopt : LocalPathOf(urls.first());
    if (!dropped) {
        return;
    }
    const std::string& item = *dropped;
    const bool isFolder = platform::CanEnterFolder(item);
    const std::string folder =
        isFolder ? listing::AbsoluteFolderPath(item) : platform::ParentFolder(item);
    const bool opened = folder != PathBoxText();
    if (opened && !OpenFolder(folder)) {
        return;
    }
    // The entry is selected among all the folder's rows, once they are there.
    listing_->RunWhenListed([this, opened, isFolder, folder, item] {
        if (opened) {
            ShowInPathBox(folder);
            if (!rows_.empty() && rows_.front().selected) {
                rows_.front().selected = false;
                rows_.front().newName.clear();
                list_->SyncSelectionFromRows();
            }
        }
        if (isFolder) {
            SelectAllRows();
        } else {
            // Lower-cased as bytes: two names that differ only in bytes that are no text must
            // not look alike.
            const std::string name =
                engine::LowerText(std::string(platform::LastComponent(item)), environment_.scheme);
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                if (engine::LowerText(rows_[i].name, environment_.scheme) == name) {
                    rows_[i].selected = true;
                    list_->SyncSelectionFromRows();
                    ListViewSelectItem(true, false);
                    break;
                }
            }
        }
        list_->setFocus();
    });
}

void MainWindow::ShowInPathBox(const std::string& folder) {
    pathBoxFolder_ = folder;
    editFullPath_->setText(ToQString(folder));
}

std::string MainWindow::PathBoxText() const {
    return BytesOf(editFullPath_->text(), pathBoxFolder_);
}

void MainWindow::OpenPathBox() {
    std::string path = PathBoxText();
    // A relative path is read from the listed folder, the one the box showed.
    if (!path.empty() && path.front() != '/' && path.front() != '\\' && !listedFolder_.empty()) {
        path = listing::AbsoluteFolderPath(platform::JoinPath(listedFolder_, path));
    }
    OpenFolder(path);
}

void MainWindow::P_UpFolderClick() {
    const std::string folder = tree_->SelectedPath();
    if (folder.size() <= 1 || folder == "NULL") {
        dialogs_->Show(FixedText(texts::kCannotOpen), MessageIcon::Warning);
        return;
    }
    const std::string parent = platform::ParentFolder(folder);
    if (platform::CanEnterFolder(parent)) {
        OpenFolder(parent);
    } else {
        dialogs_->Show(FixedText(texts::kCannotOpen) + ToQString(parent), MessageIcon::Warning);
    }
}

// The filter panel: each control lists the selected folder again as it is set.

void MainWindow::ListFilteredIfChosen() {
    if (!tree_->SelectedPath().empty()) {
        ListFolder(tree_->SelectedPath());
        ShowCounts();
    }
}

void MainWindow::ConnectFilterPanel() {
    connect(filterPanel_, &FilterPanel::ListRequested, this, [this] { ListFilteredIfChosen(); });
    // A short list follows the pattern as it is typed; a long one waits for Enter.
    connect(filterPanel_, &FilterPanel::PatternEdited, this, [this] {
        if (rows_.size() < static_cast<std::size_t>(std::max(0, settings_.flexModeLimit))) {
            ListFilteredIfChosen();
        }
    });
    connect(filterPanel_, &FilterPanel::SubfolderSearchTicked, this, [this] {
        if (!settings_.subfolderWarningShown) {
            dialogs_->Show(FixedText(texts::kLowDirWarning), MessageIcon::Warning);
            settings_.subfolderWarningShown = true;
        }
    });
    connect(filterPanel_, &FilterPanel::FolderRowsClicked, this,
            [this] { SpeedButton_ShowFolderClick(); });
}

void MainWindow::SpeedButton_ShowFolderClick() {
    settings_.showFolder = !settings_.showFolder;
    SyncMenuChecks();
    ListFilteredIfChosen();
}

void MainWindow::M_SizeClick() {
    settings_.fileSizeByte = !settings_.fileSizeByte;
    SyncMenuChecks();
    RefreshList();
}

void MainWindow::M_TimeClick() {
    settings_.timeSecond = !settings_.timeSecond;
    SyncMenuChecks();
    RefreshList();
}

void MainWindow::OpenHelpPage(std::string_view page) const {
    HelpPages(options_.helpFolders, options_.openUrl).Open(page);
}

void MainWindow::ToolButton_RefreshClick() {
    if (refreshButton_->text() == FixedText(texts::kRefreshList)) {
        RefreshList();
    } else {
        RefreshAll();
    }
}

void MainWindow::SetRefreshMode(const QString& caption) {
    refreshButton_->setText(caption);
}

void MainWindow::ToggleRegion(QWidget* region, QAction* entry) {
    region->setVisible(region->isHidden());
    entry->setChecked(!region->isHidden());
}

void MainWindow::SetListFontHeight(int height) {
    settings_.listFontSize = height;
    list_->SetFontHeight(height);
    QFont font = tree_->font();
    font.setPixelSize(std::abs(height));
    tree_->setFont(font);
}

namespace {

// True when key is the shortcut of one of window's enabled commands and watched is one of its
// controls.
bool IsCommandShortcut(const QWidget& window, const QObject* watched, const QKeyEvent& key) {
    const auto* control = qobject_cast<const QWidget*>(watched);
    if (control == nullptr || control->window() != &window) {
        return false;
    }
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction*> actions = window.findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&pressed](const QAction* action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A text box claims keys such as Ctrl+Z for its own editing. The keys the menus show for
    // the window's commands reach those commands from every control, as the menus promise; the
    // boxes keep every other key.
    if (event->type() == QEvent::ShortcutOverride &&
        IsCommandShortcut(*this, watched, *static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // Ctrl+Enter or Shift+Enter in the command box executes; the key never reaches the box.
    // The keys go to the focused combo box first, which hands them on to its line edit.
    if (watched == boxCommands_ || watched == boxCommands_->lineEdit()) {
        switch (commandKey_.Handle(*event)) {
            case ExecuteKey::Outcome::NotMine:
                break;
            case ExecuteKey::Outcome::Swallow:
                return true;
            case ExecuteKey::Outcome::Execute:
                ExecuteCommand();
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace velmor::app
