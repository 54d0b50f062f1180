// The handlers of the main window: listing and the filter, the selection and the live preview,
// execute and undo.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "app/ActForm.h"
#include "app/ActFormHooks.h"
#include "app/ActFormTexts.h"
#include "app/ErrForm.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/FolderTree.h"
#include "app/QtText.h"
#include "app/RenamePane.h"
#include "app/RetForm.h"
#include "app/SearchForm.h"
#include "app/StatusLine.h"
#include "app/UserDialogs.h"
#include "engine/CommandChain.h"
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

// Hands the folder to the tree and returns its answer; rows_ and listedFolder_ are not set here,
// because filling them is the work of ListFolder.
bool ActForm::OpenFolder(const std::string& folder) {
    return tree_->OpenFolder(folder);
}

// RefreshAll calls this before BuildTree, so that the tree is built from the current places and
// drive setting.
void ActForm::PrepareTree() {
    tree_->SetPlaces({folders_.desktop, folders_.documents, settings_.startPath});
    tree_->SetProgramFolder(folders_.program);
    tree_->SetSearchDrives(settings_.searchDrives);
}

void ActForm::PushBackHistory(const std::string&) {
    // The back and forward menus come with the folder history; this is where it records.
}

void ActForm::TreeViewChanging(const QString& path) {
    // recordHistory_ works for one change only: whoever clears it keeps the next folder change out
    // of the history, and it is set again right after. The push comes before lastPath is
    // overwritten below, as it records the folder being left.
    if (recordHistory_) {
        PushBackHistory(settings_.lastPath);
    }
    recordHistory_ = true;
    // Fast mode is assumed until the listing reports its own mode, so selecting the first row
    // inside ListFolder starts no immediate name pass. If the listing fails, fast mode stays on.
    fastMode_ = true;
    const std::string folder = ToBytes(path);
    ListFolder(folder);
    settings_.lastPath = folder;
    ShowCounts();
}

// Gathers the filter panel, the settings and the one-time flags into one request, fills rows_ and
// brings the window in line with it. Returns false if the listing gave no outcome; the listed
// folder, path box, title and fast mode then keep their values. A cancelled listing still returns
// true and shows the rows found so far, but without selecting the first.
bool ActForm::ListFolder(const std::string& folder) {
    cancel_ = false;
    listing::ListingInputs inputs;
    inputs.patternMode = radioChoice_->isChecked();
    inputs.filterText = ToBytes(editExt_->text());
    inputs.hideHiddenAndSystem = checkAttr_->isChecked();
    inputs.subfolders = checkLowDir_->isChecked();
    inputs.showFolders = settings_.showFolder;
    inputs.sizeInBytes = settings_.fileSizeByte;
    inputs.timeWithSeconds = settings_.timeSecond;
    inputs.modes = settings_.modes;
    inputs.flexModeLimit = settings_.flexModeLimit;
    inputs.sortKey = sortKey_;
    inputs.filterOnce = filterOnce_;
    inputs.subfoldersOnce = subfoldersOnce_;
    // Only a search through subfolders gets the search window and a progress callback; a listing
    // of one folder runs without either.
    const bool searching = inputs.subfolders || inputs.subfoldersOnce;

    listing::ListingServices services;
    services.scheme = environment_.scheme;
    services.regex = environment_.regex.get();
    services.types = typeNamer_.get();
    services.collator = collator_.get();
    services.cancel = &cancel_;
    if (searching) {
        // The search window and the listing share the one flag cancel_, which is how a cancel
        // pressed in the window reaches the running listing.
        searchForm_->Begin(&cancel_);
        services.progress = [this](const listing::ListingProgress& progress) {
            searchForm_->ShowFolder(ToQString(progress.folder));
            searchForm_->SetCount(progress.rowsFound);
            statusLine_->ProcessEvents();
        };
    }
    // Pending events run in the progress callback, after the listing has cleared the cancel
    // flag, so a cancel pressed from then on counts.
    const auto outcome = listing::ListFolder(folder, inputs, services, rows_);
    if (searching) {
        searchForm_->End();
    }
    if (!outcome) {
        return false;
    }
    listedFolder_ = folder;
    editFullPath_->setText(ToQString(folder));
    if (!outcome->cancelled && !rows_.empty()) {
        // The flags are set in the row before ListRowsChanged, which builds the view's selection
        // from them.
        rows_.front().selected = true;
        rows_.front().focused = true;
    }
    ListRowsChanged();
    if (!outcome->cancelled && !rows_.empty()) {
        ListViewSelectItem(true, false);
    }
    // Taken over only after the first row was handled, so that step still used the earlier mode.
    // The handlers that follow, and the title, use the mode this listing chose.
    fastMode_ = outcome->fastMode;
    setWindowTitle(Tr(fastMode_ ? texts::kTitleFast : texts::kTitle));
    if (pane_->AutoSelect()) {
        SelectAllRows();
        list_->setFocus();
    }
    return true;
}

void ActForm::ListRowsChanged() {
    // The order matters: a model reset empties the view's selection, so it has to be rebuilt from
    // the rows' selected flags afterwards.
    model_->Reset();
    list_->SyncSelectionFromRows();
}

void ActForm::RefreshList() {
    // Lists the folder selected in the tree, which need not be listedFolder_ if the last listing
    // failed. With nothing selected only the counts are renewed.
    const std::string folder = tree_->SelectedPath();
    if (!folder.empty()) {
        ListFolder(folder);
    }
    ShowCounts();
}

void ActForm::RefreshAll() {
    statusLine_->ShowText(Tr(texts::kTreeMaking), StatusLine::AlertRed());
    PrepareTree();
    // While the tree is rebuilt its signals are held back, so selection changes on the way do not
    // reach the window's handlers.
    const QSignalBlocker quiet(tree_);
    tree_->BuildTree();
    statusLine_->ShowText({}, palette().color(QPalette::WindowText));
    // The blocker would last to the end of the method; signals must be on again before OpenFolder,
    // so that the folder change is announced.
    tree_->blockSignals(false);
    OpenFolder(settings_.lastPath);
    tree_->ExpandSelected();
}

void ActForm::ShowCounts() {
    statusLine_->ShowCounts(rows_.size(), list_->SelectedCount());
}

// The one source of rename settings for both the preview and ExecuteCommand, so both work from the
// same values. The increment and sameCleared come from the stored settings and replace what the
// pane returned; the command text is passed on even when commands are off.
RenameSettings ActForm::CurrentRenameSettings() const {
    RenameSettings settings = pane_->Settings();
    settings.increment = settings_.rename.increment;
    settings.sameCleared = settings_.rename.sameCleared;
    settings.commandsEnabled = checkCommands_->isChecked();
    settings.commandText = ToBytes(boxCommands_->currentText());
    return settings;
}

void ActForm::RunNewNamePass() {
    // With no rows the status line and droppedCommandShown_ also stay as they are.
    if (rows_.empty()) {
        return;
    }
    RenameSettings settings = CurrentRenameSettings();
    engine::UpdateNewNames(rows_, settings, listedFolder_, environment_);
    model_->NewNamesChanged();
    const std::optional<engine::DroppedCommand> dropped =
        settings.commandsEnabled
            ? engine::FindDroppedCommand(settings.commandText, environment_.scheme)
            : std::nullopt;
    // The counts follow the selection on both paths; the notice of a dropped command takes their
    // place until the text is mended.
    if (!dropped) {
        ShowCounts();
    }
    droppedCommandShown_ = dropped.has_value();
    if (dropped) {
        statusLine_->ShowText(Tr(texts::kCommandDropped)
                                  .arg(QString::number(dropped->number), ToQString(dropped->text),
                                       QString::number(dropped->slashes)),
                              StatusLine::AlertRed());
    }
}

void ActForm::RuleSelected(int) {
    // A rule chosen by hand, or by the program, turns the command chain off.
    {
        // Blocked so that clearing the box does not set off its own handler; the inner scope ends
        // the blocking before the single pass below.
        const QSignalBlocker quiet(checkCommands_);
        checkCommands_->setChecked(false);
    }
    RunNewNamePass();
}

// Outside fast mode, newly selected rows get their names at once and the preview waits for idle
// time. In fast mode the pass is left to the key or mouse release.
void ActForm::ListViewSelectItem(bool rowsBecameSelected, bool rowsBecameUnselected) {
    if (rowsBecameSelected) {
        if (!fastMode_) {
            RunNewNamePass();
        }
        idle_.Set([this] { IdlePreview(); });
    }
    if (rowsBecameUnselected) {
        // Rows that left the selection are redrawn first. The rows still selected then need a new
        // pass: at once while the left button is held, otherwise when idle. With no row left
        // selected, or in fast mode, no pass is started here.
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

void ActForm::ListViewKeyUp(int) {
    // Makes up for the pass that ListViewSelectItem leaves out in fast mode.
    if (fastMode_) {
        RunNewNamePass();
    }
}

void ActForm::ListViewMouseUp(Qt::MouseButton button) {
    // The right button runs the pass in either mode. The preview below is then made directly and
    // does not wait for idle time.
    if (fastMode_ || button == Qt::RightButton) {
        RunNewNamePass();
    }
    IdlePreview();
}

void ActForm::ListViewColumnClick(int column) {
    sortKey_ = listing::NextSortKey(sortKey_, column);
    // Whole entries are sorted, so each row takes its selected flag along and ListRowsChanged can
    // restore the selection in the new order. The names are computed again later because the order
    // of the rows has changed.
    listing::SortList(rows_, sortKey_, *collator_);
    list_->SetSortIndicator(sortKey_);
    ListRowsChanged();
    idle_.Set([this] { IdleNamesAndPreview(); });
}

void ActForm::SelectAllRows() {
    // The rows are selected silently, so the names and the preview have to be asked for here.
    idle_.Set([this] { IdleNamesAndPreview(); });
    list_->SelectAllSilently();
}

void ActForm::ExecuteCommand() {
    if (list_->SelectedCount() == 0) {
        return;
    }
    // The history must be open before anything is renamed; if it cannot be, the files stay
    // untouched. From here on the path must reach EndHistoryChange.
    if (!BeginHistoryChange()) {
        return;
    }
    RenameSettings settings = CurrentRenameSettings();
    const std::int32_t startBefore = settings.start;

    // The context holds pointers to the local settings and to members, so it is good only for the
    // duration of the call below.
    execute::RenameContext context;
    context.rows = &rows_;
    context.settings = &settings;
    context.keepSequenceNumber = pane_->SaveStartValue();
    context.listedFolder = listedFolder_;
    context.environment = &environment_;
    context.history = &history_->History();
    context.journal = &history_->SessionJournal();
    context.messages = dialogs_;
    context.status = statusLine_;
    context.collisions = errForm_;
    context.window = hooks_.get();
    context.changeTimestamps = [this] { ChangeTimestamps(); };
    context.changeAttributes = [this] { ChangeAttributes(); };
    execute::ExecuteCommand(context);
    EndHistoryChange();

    // The run works on a copy of the settings and may change its start value. Only that number
    // goes back to the pane: if start was 1 and comes back as 4, the pane shows 4 and keeps its
    // other fields.
    if (settings.start != startBefore) {
        RenameSettings shown = pane_->Settings();
        shown.start = settings.start;
        pane_->ShowSettings(shown);
    }
    ListRowsChanged();
    ShowCounts();
}

void ActForm::ChangeTimestamps() {
    // The step is given as hours, minutes, seconds, in that order. The target points at rows_
    // itself, so changes made through it are seen when ExecuteCommand resets the list afterwards.
    const execute::TimestampStep step{settings_.offsetTimeHour, settings_.offsetTimeMin,
                                      settings_.offsetTimeSec};
    const execute::EntryChangeTarget target{listedFolder_,       &rows_,  sortKey_, collator_.get(),
                                            environment_.scheme, dialogs_};
    execute::ChangeTimestamps(ToBytes(pane_->TimestampText()), step, settings_.timeSecond, target);
}

void ActForm::ChangeAttributes() {
    const execute::EntryChangeTarget target{listedFolder_,       &rows_,  sortKey_, collator_.get(),
                                            environment_.scheme, dialogs_};
    execute::ChangeAttributes(pane_->AttributeSwitchStates(), target);
}

void ActForm::UndoLastChange() {
    // Brackets the undo with Begin and End as ExecuteCommand does. No rows are handed over and the
    // list is not reset here; the window is reached through the hooks.
    if (!BeginHistoryChange()) {
        return;
    }
    execute::UndoContext context;
    context.history = &history_->History();
    context.journal = &history_->SessionJournal();
    context.messages = dialogs_;
    context.status = statusLine_;
    context.confirmation = retForm_;
    context.window = hooks_.get();
    context.scheme = environment_.scheme;
    execute::UndoLastChange(context);
    EndHistoryChange();
}

void ActForm::CopyLastRecord() {
    // Reading also goes through Begin and End. If the history is busy, fails to load or is empty,
    // the clipboard keeps its content.
    if (!BeginHistoryChange()) {
        return;
    }
    if (!History().Empty()) {
        QApplication::clipboard()->setText(ToQString(execute::LastRecordText(History())));
    }
    EndHistoryChange();
}

void ActForm::SetUndoCaption() {
    undoButton_->setText(Tr(execute::UndoCaption(History().Depth())));
}

// True obliges the caller to finish with EndHistoryChange; false means the user has been told why,
// and the caller must stop without calling it. A busy history is only a warning, while any other
// error is shown with its cause. Recovered records give a notice and do not stop the change.
bool ActForm::BeginHistoryChange() {
    const int error = history_->Begin();
    if (error == EWOULDBLOCK) {
        dialogs_->Show(Tr(texts::kHistoryBusy), MessageIcon::Warning);
        return false;
    }
    if (error != 0) {
        ShowHistoryError(texts::kHistoryLoadFailed, error);
        return false;
    }
    if (history_->Recovered() != 0) {
        dialogs_->Show(QString::number(history_->Recovered()) + Tr(texts::kHistoryRecovered),
                       MessageIcon::Information);
    }
    return true;
}

void ActForm::EndHistoryChange() {
    if (const int error = history_->End(); error != 0) {
        ShowHistoryError(texts::kHistorySaveFailed, error);
    }
    // The caption is renewed even if saving failed, as it follows the depth of the history in
    // memory.
    SetUndoCaption();
}

void ActForm::ShowHistoryError(const char* text, int error) {
    // An empty folder name stands for a path that is not absolute; the error number is then left
    // out. Otherwise the folder and the system's message are shown on two lines.
    const QString where = history_->Folder().empty()
                              ? Tr(texts::kHistoryFolderNotAbsolute)
                              : ToQString(history_->Folder()) + QStringLiteral("\n") +
                                    QString::fromLocal8Bit(std::strerror(error));
    dialogs_->Show(Tr(text) + QStringLiteral("\n\n") + where, MessageIcon::Error);
}

void ActForm::HandleDroppedFiles(const QList<QUrl>& urls) {
    activateWindow();
    raise();
    // Only the first dropped item counts, and one that is not a local file has no effect beyond
    // raising the window.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    const std::string item = ToBytes(urls.first().toLocalFile());
    // An item that cannot be entered is treated like a file: for /data/photos/a.jpg the folder
    // /data/photos is opened and the row a.jpg looked up in it.
    const bool isFolder = platform::CanEnterFolder(item);
    const std::string folder =
        isFolder ? listing::AbsoluteFolderPath(item) : platform::ParentFolder(item);
    // If the path box already shows this folder, it is not listed again and the rows selected
    // before stay selected beside the dropped one.
    if (ToQString(folder) != editFullPath_->text()) {
        OpenFolder(folder);
        editFullPath_->setText(ToQString(folder));
        // The listing selects its first row by itself; that is taken back, with the new name, so
        // that only the dropped item ends up selected.
        if (!rows_.empty() && rows_.front().selected) {
            rows_.front().selected = false;
            rows_.front().newName.clear();
            list_->SyncSelectionFromRows();
        }
    }
    if (isFolder) {
        SelectAllRows();
    } else {
        const QString name = ToQString(platform::LastComponent(item));
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // Stops at the first match. If no row has the name, for instance because the filter
            // hides it, the selection is left alone.
            if (ToQString(rows_[i].name).compare(name, Qt::CaseInsensitive) == 0) {
                rows_[i].selected = true;
                list_->SyncSelectionFromRows();
                ListViewSelectItem(true, false);
                break;
            }
        }
    }
    list_->setFocus();
}

void ActForm::OpenPathBox() {
    std::string path = ToBytes(editFullPath_->text());
    // A relative path is read from the listed folder, the one the box showed.
    if (!path.empty() && path.front() != '/' && path.front() != '\\' && !listedFolder_.empty()) {
        // With /data/photos listed, typing 2009 leads to /data/photos/2009. Text starting with a
        // slash or backslash, and an empty box, go to OpenFolder unchanged.
        path = listing::AbsoluteFolderPath(platform::JoinPath(listedFolder_, path));
    }
    OpenFolder(path);
}

void ActForm::P_UpFolderClick() {
    const std::string folder = tree_->SelectedPath();
    // The length test covers both no selection and the root "/", neither of which has a folder
    // above it.
    if (folder.size() <= 1 || folder == "NULL") {
        dialogs_->Show(Tr(texts::kCannotOpen), MessageIcon::Warning);
        return;
    }
    const std::string parent = platform::ParentFolder(folder);
    if (platform::CanEnterFolder(parent)) {
        OpenFolder(parent);
    } else {
        dialogs_->Show(Tr(texts::kCannotOpen) + ToQString(parent), MessageIcon::Warning);
    }
}

// The filter panel: each control lists the selected folder again as it is set.

void ActForm::ListFilteredIfChosen() {
    // With no folder selected, neither the list nor the counts change.
    if (!tree_->SelectedPath().empty()) {
        ListFolder(tree_->SelectedPath());
        ShowCounts();
    }
}

void ActForm::RButton_AllClick() {
    ListFilteredIfChosen();
}

void ActForm::RButton_ChoiceClick() {
    // Choosing the pattern mode with an empty filter keeps the present list until there is
    // something to filter by.
    if (!editExt_->text().isEmpty()) {
        ListFilteredIfChosen();
    }
}

void ActForm::Edit_ExtChange() {
    // Typing lists again only while the shown list is shorter than the limit, so long lists do not
    // slow each keystroke. A negative limit is raised to 0 before the cast, which would otherwise
    // turn it into a huge number; with 0 typing never lists.
    if (radioChoice_->isChecked() &&
        rows_.size() < static_cast<std::size_t>(std::max(0, settings_.flexModeLimit))) {
        RButton_ChoiceClick();
    }
}

void ActForm::SpeedButton2Click() {
    // The flag is up for this one listing: ListFolder copies it into its inputs, and it is lowered
    // before any other listing can start from here.
    filterOnce_ = true;
    ListFilteredIfChosen();
    filterOnce_ = false;
}

void ActForm::CheckBox_LowDirClick(bool checked) {
    // alartLower records that the warning has been shown, so ticking the box again does not repeat
    // it. The listing follows in any case, also when the box is cleared.
    if (checked && !settings_.alartLower) {
        dialogs_->Show(Tr(texts::kLowDirWarning), MessageIcon::Warning);
        settings_.alartLower = true;
    }
    ListFilteredIfChosen();
}

void ActForm::SpeedButton_OneLowDirClick() {
    // Works like filterOnce_, for one listing. ListFolder treats it as a search, so the search
    // window appears though the check box stays unticked.
    subfoldersOnce_ = true;
    ListFilteredIfChosen();
    subfoldersOnce_ = false;
}

void ActForm::SpeedButton_ShowFolderClick() {
    settings_.showFolder = !settings_.showFolder;
    SyncMenuChecks();
    ListFilteredIfChosen();
}

void ActForm::M_SizeClick() {
    // The form of the size is an input of the listing, so the folder has to be read again for the
    // column to change.
    settings_.fileSizeByte = !settings_.fileSizeByte;
    SyncMenuChecks();
    RefreshList();
}

void ActForm::M_TimeClick() {
    settings_.timeSecond = !settings_.timeSecond;
    SyncMenuChecks();
    RefreshList();
}

void ActForm::ToolButton_RefreshClick() {
    // The button's caption is itself the stored mode, written by SetRefreshMode: the list caption
    // renews only the list, any other text rebuilds the whole tree.
    if (refreshButton_->text() == Tr(texts::kRefreshList)) {
        RefreshList();
    } else {
        RefreshAll();
    }
}

void ActForm::SetRefreshMode(const QString& caption) {
    refreshButton_->setText(caption);
}

void ActForm::ToggleRegion(QWidget* region, QAction* entry) {
    // isHidden tells whether the region itself was hidden, while isVisible would also be false
    // when only the window around it is not showing.
    region->setVisible(region->isHidden());
    entry->setChecked(!region->isHidden());
}

void ActForm::SetListFontHeight(int height) {
    settings_.listFontSize = height;
    list_->SetFontHeight(height);
    QFont font = tree_->font();
    // The list takes the height with its sign, but a pixel size must be positive: -12 becomes 12
    // for the tree.
    font.setPixelSize(std::abs(height));
    tree_->setFont(font);
}

namespace {

// True when key is the shortcut of one of window's enabled commands and watched is one of its
// controls.
bool IsCommandShortcut(const QWidget& window, const QObject* watched, const QKeyEvent& key) {
    // Controls of other windows, such as dialogs, keep their keys, and so do objects that are not
    // widgets. A disabled command does not claim its key either.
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

bool ActForm::eventFilter(QObject* watched, QEvent* event) {
    // A text box claims keys such as Ctrl+Z for its own editing. The keys the menus show for
    // the window's commands reach those commands from every control, as the menus promise; the
    // boxes keep every other key.
    if (event->type() == QEvent::ShortcutOverride &&
        IsCommandShortcut(*this, watched, *static_cast<QKeyEvent*>(event))) {
        // Ignoring the event and ending it here keeps the text box from accepting it, so Qt goes
        // on to look for a matching shortcut.
        event->ignore();
        return true;
    }
    // Ctrl+Enter or Shift+Enter in the command box executes; the key never reaches the box.
    if (watched == boxCommands_->lineEdit() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool modified = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (enter && modified) {
            // Both press and release are swallowed, but only the release executes, and not one
            // produced by auto-repeat, so holding the keys down runs the command once.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                ExecuteCommand();
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace velmor::app
